// The removal of the packing library's staging folders when a signal ends an unpacking, on POSIX
// systems.
#include "platform/UnpackSignalCleanup.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvane {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSignalCount = int(std::size(kSignals));

// The pipe's write end, for the handler: a lock-free atomic is safe to read in a signal handler.
std::atomic<int> g_signalPipe{-1};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void onSignal(int number)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    const int fd = g_signalPipe.load();
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

// Removes name (a folder with everything in it, or a file) below the folder parent, never
// following a link. The library may still create entries in it meanwhile: it is cleared again
// until the folder itself can go.
void removeTreeAt(int parent, const char* name)
{
    for (int pass = 0; pass < 50; ++pass) {
        if (::unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT)
            return;
        if (errno == ENOTDIR) {
            ::unlinkat(parent, name, 0);
            return;
        }
        const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            ::unlinkat(parent, name, 0); // a link that bears the name
            return;
        }
        DIR* dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            return;
        }
        while (const dirent* entry = ::readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            struct stat st {};
            if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
                removeTreeAt(::dirfd(dir), entry->d_name);
            else
                ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
        ::closedir(dir);
    }
}

// Removes this process's temporaries of the library (".ostrand-<pid>-....tmp") in outputDir.
void removeStagingFolders(const QByteArray& outputDir)
{
    const std::string prefix = ".ostrand-" + std::to_string(::getpid()) + "-";
    const int folder = ::open(outputDir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    for (int pass = 0; pass < 50; ++pass) {
        // A listing of its own each pass (an open file of its own, so it starts at the beginning).
        const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
        if (!dir) {
            if (listing >= 0)
                ::close(listing);
            break;
        }
        std::vector<std::string> ours;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > prefix.size() + 4 && name.compare(0, prefix.size(), prefix) == 0 &&
                name.compare(name.size() - 4, 4, ".tmp") == 0)
                ours.push_back(name);
        }
        ::closedir(dir);
        if (ours.empty())
            break;
        for (const std::string& name : ours)
            removeTreeAt(folder, name.c_str());
    }
    ::close(folder);
}

// What all objects share: the output folders being unpacked into, the handlers they replaced,
// and the pipe with its watcher thread, made once and kept for the life of the process.
struct Watch {
    std::mutex lifecycle; // installing and restoring the handlers
    std::mutex folders;   // outputDirs, also for the watcher
    std::vector<QByteArray> outputDirs;
    int users = 0;
    struct sigaction previous[kSignalCount] = {};
    bool installed[kSignalCount] = {};
    bool watching = false;
};

Watch& watch()
{
    // Never destroyed: the watcher may still read it while the process ends.
    static Watch* const w = new Watch;
    return *w;
}

void runWatcher(int readEnd)
{
    // The signals go to the other threads, whose handlers write into the pipe.
    sigset_t blocked;
    sigemptyset(&blocked);
    for (const int number : kSignals)
        sigaddset(&blocked, number);
    pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
    for (;;) {
        unsigned char number = 0;
        const ssize_t n = ::read(readEnd, &number, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        std::vector<QByteArray> dirs;
        {
            const std::lock_guard lock(watch().folders);
            dirs = watch().outputDirs;
        }
        for (const QByteArray& dir : dirs)
            removeStagingFolders(dir);
        ::_exit(128 + number);
    }
}

// The pipe and the watcher, once; false when the system gave neither.
bool startWatching(Watch& w)
{
    if (w.watching)
        return true;
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    // The handler must never block on a full pipe.
    ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    try {
        std::thread(runWatcher, fds[0]).detach();
    } catch (...) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    g_signalPipe = fds[1];
    w.watching = true;
    return true;
}

} // namespace

UnpackSignalCleanup::UnpackSignalCleanup(const QString& outputDir) : m_outputDir(QFile::encodeName(outputDir))
{
    Watch& w = watch();
    const std::lock_guard life(w.lifecycle);
    {
        const std::lock_guard lock(w.folders);
        w.outputDirs.push_back(m_outputDir);
    }
    if (w.users++ > 0 || !startWatching(w))
        return;
    for (int i = 0; i < kSignalCount; ++i) {
        w.installed[i] = false;
        struct sigaction current {};
        if (::sigaction(kSignals[i], nullptr, &current) != 0)
            continue;
        // An ignored signal stays ignored: whoever started the process wants it to run on.
        if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN)
            continue;
        struct sigaction mine {};
        mine.sa_handler = onSignal;
        sigemptyset(&mine.sa_mask);
        mine.sa_flags = SA_RESTART;
        w.installed[i] = ::sigaction(kSignals[i], &mine, &w.previous[i]) == 0;
    }
}

UnpackSignalCleanup::~UnpackSignalCleanup()
{
    Watch& w = watch();
    const std::lock_guard life(w.lifecycle);
    if (--w.users == 0) {
        for (int i = 0; i < kSignalCount; ++i) {
            if (w.installed[i])
                ::sigaction(kSignals[i], &w.previous[i], nullptr);
            w.installed[i] = false;
        }
    }
    // After the handlers: a signal that came meanwhile still finds the folder to clean.
    const std::lock_guard lock(w.folders);
    for (auto it = w.outputDirs.begin(); it != w.outputDirs.end(); ++it) {
        if (*it == m_outputDir) {
            w.outputDirs.erase(it);
            break;
        }
    }
}

} // namespace tolvane
