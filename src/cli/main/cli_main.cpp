#include "cli/Cli.h"

#include <QCoreApplication>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
#ifdef Q_OS_WIN
    // The arguments exactly as given (UTF-16); the console shows our UTF-8 output as such.
    const UINT codePage = GetConsoleOutputCP();
    SetConsoleOutputCP(CP_UTF8);
    const int code = tolvane::cli::run(QCoreApplication::arguments());
    if (codePage)
        SetConsoleOutputCP(codePage);
    return code;
#else
    // The arguments as bytes: QCoreApplication::arguments() would replace what does not decode.
    return tolvane::cli::run(argc, argv);
#endif
}
