// Command-line driver for the packing library, for the benchmark and for tests that need the
// library inside a process of its own (for example under strace).
//
//   ostrand-bench pack ARCHIVEBASE PASSPHRASE PATH...
//   ostrand-bench unpack ARCHIVE OUTDIR PASSPHRASE

#include "Ostrandcore.h"

#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// The arguments in UTF-8, as the library takes paths on every platform: Windows hands main() its
// arguments in the ANSI code page, which cannot hold every name (nor every pass phrase).
std::vector<std::string> utf8Arguments(int argc, char** argv)
{
#ifdef _WIN32
    (void)argv;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 0; wide && i < count; ++i) {
        const int n = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string arg(n > 0 ? static_cast<std::size_t>(n - 1) : 0, '\0');
        if (n > 1)
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), n, nullptr, nullptr);
        args.push_back(std::move(arg));
    }
    LocalFree(wide);
    if (static_cast<int>(args.size()) == argc)
        return args;
#endif
    return std::vector<std::string>(argv, argv + argc);
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args = utf8Arguments(argc, argv);
    const char* result = nullptr;
    if (argc >= 5 && args[1] == "pack") {
        std::string list;
        for (int i = 4; i < argc; ++i) {
            if (!list.empty())
                list += ';';
            list += args[i];
        }
        result = Pack(nullptr, list.c_str(), args[2].c_str(), args[3].c_str());
    } else if (argc == 5 && args[1] == "unpack") {
        result = UnPack(args[2].c_str(), args[3].c_str(), args[4].c_str());
    } else {
        std::fprintf(stderr,
                     "usage: %s pack ARCHIVEBASE PASSPHRASE PATH...\n"
                     "       %s unpack ARCHIVE OUTDIR PASSPHRASE\n",
                     argv[0], argv[0]);
        return 2;
    }
    if (result && *result) {
        std::fprintf(stderr, "%s\n", result);
        return 1;
    }
    return 0;
}
