// The file layer on POSIX systems: paths are the system's bytes, as the caller passed them.
#include "FileIo.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ostrand::io {

namespace {

int fd(const File& file)
{
    return static_cast<int>(file.native());
}

// The mode keeps the permission, setuid, setgid and sticky bits and drops the type bits: an
// st_mode of 0100644 gives 0644. Device and inode become the FileId, so two paths to one file
// compare equal.
void fill(const struct ::stat& st, FileInfo& info)
{
    info.exists = true;
    info.isDirectory = S_ISDIR(st.st_mode);
    info.isRegular = S_ISREG(st.st_mode);
    info.size = st.st_size;
    info.mtime = st.st_mtime;
    info.mode = st.st_mode & 07777;
    info.id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// The link test only ever matches for modes from lstat or fstatat with AT_SYMLINK_NOFOLLOW; a
// followed stat never reports a link.
DirEntry::Type typeOfMode(mode_t mode)
{
    if (S_ISLNK(mode))
        return DirEntry::Type::Link;
    if (S_ISDIR(mode))
        return DirEntry::Type::Directory;
    if (S_ISREG(mode))
        return DirEntry::Type::File;
    return DirEntry::Type::Other;
}

// Opens path itself, never what a link there leads to, for its lock.
int openForLock(const std::string& path, File& file)
{
    // O_NOFOLLOW makes the open fail (ELOOP) when the last component is a symbolic link, so no
    // lock lands on a link's target. O_RDONLY also opens directories, which is how a held folder
    // gets locked, and O_NONBLOCK keeps a FIFO from stalling the open.
    const int opened = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    if (opened < 0)
        return errno;
    file = File(opened);
    return 0;
}

int lockExclusive(const File& file)
{
    for (;;) {
        // LOCK_NB returns EWOULDBLOCK at once while another open file holds the lock; only an
        // interrupted call is tried again.
        if (::flock(fd(file), LOCK_EX | LOCK_NB) == 0)
            return 0;
        if (errno != EINTR)
            return errno;
    }
}

} // namespace

int File::close()
{
    int rc = 0;
    // An interrupted close counts as done and is not repeated; m_native is reset in every case, so
    // the destructor never closes the descriptor a second time.
    if (m_native != kNone && ::close(static_cast<int>(m_native)) != 0 && errno != EINTR)
        rc = errno;
    m_native = kNone;
    return rc;
}

int stat(const std::string& path, FileInfo& info)
{
    // Resetting first means a missing path leaves every field at zero with exists false; other
    // failures such as EACCES or ENOTDIR are returned.
    info = FileInfo{};
    struct ::stat st;
    if (::stat(path.c_str(), &st) != 0)
        return (errno == ENOENT) ? 0 : errno;
    fill(st, info);
    return 0;
}

int fstat(const File& file, FileInfo& info)
{
    info = FileInfo{};
    struct ::stat st;
    if (::fstat(fd(file), &st) != 0)
        return errno;
    fill(st, info);
    return 0;
}

int typeOf(const std::string& path, DirEntry::Type& type)
{
    struct ::stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return errno;
    type = typeOfMode(st.st_mode);
    return 0;
}

int openRead(const std::string& path, File& file)
{
    // O_NONBLOCK keeps the open of a FIFO without a writer from hanging, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    const int opened = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (opened < 0)
        return errno;
    file = File(opened);
    return 0;
}

int createNew(const std::string& path, File& file)
{
    // O_CREAT with O_EXCL fails with EEXIST when anything, a dangling link included, has the name.
    // The umask trims 0666.
    const int opened = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (opened < 0)
        return errno;
    file = File(opened);
    // Where the file system has no flock, the process id in the name still protects it.
    lockExclusive(file);
    return 0;
}

int read(const File& file, void* buffer, std::size_t n, std::size_t& got)
{
    got = 0;
    for (;;) {
        // One call, which may return fewer than n bytes; only EINTR is retried.
        ssize_t r = ::read(fd(file), buffer, n);
        if (r >= 0) {
            got = static_cast<std::size_t>(r);
            return 0;
        }
        if (errno != EINTR)
            return errno;
    }
}

int readAt(const File& file, void* buffer, std::size_t n, std::int64_t offset, std::size_t& got)
{
    got = 0;
    auto* p = static_cast<char*>(buffer);
    // pread leaves the file position alone. Short reads are continued: n = 100 at offset 1000 with
    // 60 bytes returned goes on with 40 bytes at 1060, and stops early only when pread returns 0.
    while (got < n) {
        ssize_t r =
            ::pread(fd(file), p + got, n - got, static_cast<off_t>(offset + static_cast<std::int64_t>(got)));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (r == 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    return 0;
}

int writeAll(const File& file, const void* data, std::size_t n)
{
    auto* p = static_cast<const char*>(data);
    while (n > 0) {
        ssize_t w = ::write(fd(file), p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // A write of zero bytes would loop forever, so it is reported as a full disk.
        if (w == 0)
            return ENOSPC;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return 0;
}

int sync(const File& file)
{
    return ::fsync(fd(file)) == 0 ? 0 : errno;
}

int renameAndClose(File& file, const std::string& from, const std::string& to)
{
    // close() reports write errors that some file systems (NFS) only find then.
    if (int rc = file.close())
        return rc;
    // rename replaces an existing file at to in one step.
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int removeFile(const std::string& path)
{
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

int makeDirectory(const std::string& path, unsigned mode)
{
    return ::mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0 ? 0 : errno;
}

int removeDirectory(const std::string& path)
{
    return ::rmdir(path.c_str()) == 0 ? 0 : errno;
}

int renameNoReplace(const std::string& from, const std::string& to)
{
#if defined(__linux__)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL comes from file systems without the no-replace flag, ENOSYS from systems without the
    // call; both fall back to the check below.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
#endif
    // File systems without an atomic no-replace rename: check, then rename. The callers move
    // entries out of their own staging folder into a folder they were given empty.
    struct ::stat st;
    // lstat, so that a dangling link at to also counts as taken.
    if (::lstat(to.c_str(), &st) == 0)
        return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int removeLink(const std::string& path)
{
    return removeFile(path);
}

int listDirectory(const std::string& dir, std::vector<DirEntry>& entries)
{
    entries.clear();
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    if (dirFd < 0)
        return errno;
    // Once fdopendir succeeds, closedir closes dirFd as well; only when it fails is dirFd closed
    // here.
    std::unique_ptr<DIR, int (*)(DIR*)> stream(::fdopendir(dirFd), ::closedir);
    if (!stream) {
        const int rc = errno;
        ::close(dirFd);
        return rc;
    }
    for (;;) {
        // errno is cleared so that a null from readdir tells the end of the listing (0) from a
        // failure.
        errno = 0;
        const dirent* d = ::readdir(stream.get());
        if (!d)
            return errno;
        const std::string name = d->d_name;
        if (name == "." || name == "..")
            continue;
        DirEntry entry;
        entry.name = name;
        struct ::stat st;
        // dirFd stays valid inside the stream, so fstatat looks the name up in the same folder; if
        // it fails the entry is still listed, with type Other.
        if (::fstatat(dirFd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
            entry.type = typeOfMode(st.st_mode);
        entries.push_back(std::move(entry));
    }
}

int absolute(const std::string& path, std::string& full)
{
    if (isAbsolute(path)) {
        full = path;
        return 0;
    }
    // getcwd with a null buffer allocates one of the needed size, freed through std::free.
    std::unique_ptr<char, void (*)(void*)> cwd(::getcwd(nullptr, 0), std::free);
    if (!cwd)
        return errno;
    full = join(cwd.get(), path);
    return 0;
}

int resolve(const std::string& path, std::string& resolved)
{
    std::unique_ptr<char, void (*)(void*)> real(::realpath(path.c_str(), nullptr), std::free);
    if (!real)
        return errno;
    resolved = real.get();
    return 0;
}

int makeHeldDirectory(const std::string& path, File& holder)
{
    // 0700 keeps other users out; a failed lock is ignored, as the comment below explains.
    if (::mkdir(path.c_str(), 0700) != 0)
        return errno;
    // Where the lock cannot be taken, the process id in the name still protects the folder.
    if (openForLock(path, holder) == 0)
        lockExclusive(holder);
    return 0;
}

bool isHolderName(const std::string&, const std::string&)
{
    // Here the folder itself carries the lock, so no listed name is a lock file.
    return false;
}

// The directory flag is unneeded because openForLock opens folders and files alike; EWOULDBLOCK
// means a holder's lock is still in place.
int claimUnheld(const std::string& path, bool, File& claim)
{
    if (int rc = openForLock(path, claim))
        return rc;
    return lockExclusive(claim);
}

bool processIdKeepsTemporary(long pid)
{
    // Signal 0 only probes: EPERM means the process exists under another user and still counts as
    // live, only ESRCH means gone. Ids of 0 or below are left out because kill would address
    // process groups instead.
    return pid == processId() || (pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH));
}

long processId()
{
    return static_cast<long>(::getpid());
}

bool isSeparator(char c)
{
    return c == '/';
}

bool isAbsolute(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}

std::string fromCaller(const std::string& text)
{
    return text;
}

} // namespace ostrand::io
