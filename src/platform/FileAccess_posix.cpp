// Files only their owner may read, atomic replacement and the kinds of directory entries, on
// POSIX systems.
#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <dirent.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvane::fs {

namespace {

constexpr mode_t kPrivateFileMode = S_IRUSR | S_IWUSR;
constexpr mode_t kPrivateDirMode = S_IRWXU;

int lastError()
{
    return errno != 0 ? errno : EIO;
}

void setErr(int* err, int value)
{
    if (err)
        *err = value;
}

// The file a link points to, so that replacing it keeps the link (as QSaveFile does).
QString resolvedTarget(const QString& target)
{
    const QFileInfo info(target);
    if (!info.isSymLink())
        return target;
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

EntryKind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return EntryKind::Regular;
    if (S_ISDIR(mode))
        return EntryKind::Directory;
    if (S_ISFIFO(mode))
        return EntryKind::Fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return EntryKind::Device;
    if (S_ISSOCK(mode))
        return EntryKind::Socket;
    return EntryKind::Other;
}

QString randomLetters(int count)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString letters;
    for (int i = 0; i < count; ++i)
        letters += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
    return letters;
}

} // namespace

struct AtomicFile::Impl {
    // The entry that commit() replaces: for Private files the file a link points to, for Shared
    // ones the name itself.
    QString target;
    Access access;
    QFile temporary;
    QString temporaryPath;

    // Creates the temporary (O_EXCL, never through a link) with the given name and mode.
    int createTemporary(const QString& path, mode_t mode)
    {
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0)
            temporaryPath = path;
        return fd;
    }

    void removeTemporary()
    {
        if (temporaryPath.isEmpty())
            return;
        temporary.close();
        ::unlink(QFile::encodeName(temporaryPath).constData());
        temporaryPath.clear();
    }
};

AtomicFile::AtomicFile(QString target, Access access) : d(std::make_unique<Impl>())
{
    d->access = access;
    d->target = access == Access::Private ? resolvedTarget(target) : std::move(target);
}

AtomicFile::~AtomicFile()
{
    cancel();
}

bool AtomicFile::open(int* err)
{
    errno = 0;
    const QByteArray target = QFile::encodeName(d->target);
    struct stat existing {};
    const bool exists = ::lstat(target.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        setErr(err, EISDIR);
        return false;
    }
    // As QSaveFile: a file that may not be written is not replaced either. A link (a Shared
    // target) is no file of its own and is replaced as a name.
    if (exists && S_ISREG(existing.st_mode) && ::access(target.constData(), W_OK) != 0) {
        setErr(err, EACCES);
        return false;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        int fd = -1;
        if (d->access == Access::Private) {
            // The name does not end in ".key", so a load running meanwhile never takes it for a
            // key file.
            fd = d->createTemporary(d->target + u'.' + randomLetters(6), kPrivateFileMode);
            // The umask can only narrow the mode given to open(); this makes it exactly 0600 (a
            // file system without permissions refuses, and keeps what it has).
            if (fd >= 0)
                ::fchmod(fd, kPrivateFileMode);
        } else {
            // Hidden and short, so that it fits where a long name just fits; the umask's mode for
            // a new file, the replaced file's own mode otherwise.
            fd = d->createTemporary(QFileInfo(d->target).path() + QStringLiteral("/.tolvane-") +
                                        randomLetters(12) + QStringLiteral(".tmp"),
                                    0666);
            if (fd >= 0 && exists && S_ISREG(existing.st_mode))
                ::fchmod(fd, existing.st_mode & 07777);
        }
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            setErr(err, lastError());
            return false;
        }
        if (!d->temporary.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                               QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            d->removeTemporary();
            setErr(err, EIO);
            return false;
        }
        return true;
    }
    setErr(err, EEXIST);
    return false;
}

QFileDevice& AtomicFile::device()
{
    return d->temporary;
}

bool AtomicFile::commit(int* err)
{
    errno = 0;
    if (d->temporaryPath.isEmpty()) {
        setErr(err, EBADF);
        return false;
    }
    const int fd = d->temporary.handle();
    if (::fsync(fd) != 0) {
        setErr(err, lastError());
        d->removeTemporary();
        return false;
    }
    d->temporary.close();
    // rename() replaces the entry itself: a link of a Shared target's name is replaced, never
    // followed.
    if (::rename(QFile::encodeName(d->temporaryPath).constData(), QFile::encodeName(d->target).constData()) !=
        0) {
        setErr(err, lastError());
        d->removeTemporary();
        return false;
    }
    d->temporaryPath.clear();
    return true;
}

void AtomicFile::cancel()
{
    d->removeTemporary();
}

bool makeDir(const QString& path, Access access)
{
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), access == Access::Private ? kPrivateDirMode : 0777) != 0)
        return false;
    // As for files: exactly 0700 also under a umask that would narrow it further.
    if (access == Access::Private)
        ::chmod(name.constData(), kPrivateDirMode);
    return true;
}

bool renameNoReplace(const QString& from, const QString& to, int* err)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) {
        setErr(err, lastError());
        return false;
    }
#endif
    // A file system without the flag: rename() would replace an empty folder or a file, so what is
    // there is tested first (another process can come between, rarely).
    struct stat st {};
    if (::lstat(target.constData(), &st) == 0) {
        setErr(err, EEXIST);
        return false;
    }
    if (::rename(source.constData(), target.constData()) != 0) {
        setErr(err, lastError());
        return false;
    }
    return true;
}

bool restrictToOwner(const QString& path)
{
    return ::chmod(QFile::encodeName(path).constData(), kPrivateFileMode) == 0;
}

int accessByOthers(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    const int mode = int(st.st_mode & 07777);
    return (mode & (S_IRWXG | S_IRWXO)) != 0 ? mode : 0;
}

EntryKind entryKind(const QString& path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return EntryKind::Missing;
    return kindOf(st.st_mode);
}

qint64 regularFileSize(const QString& path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return qint64(st.st_size);
}

QList<QByteArray> undecodableNames(const QString& dir, const QString& pattern)
{
    QList<QByteArray> names;
    DIR* d = ::opendir(QFile::encodeName(dir).constData());
    if (!d)
        return names;
    while (const dirent* entry = ::readdir(d)) {
        const QByteArray raw(entry->d_name);
        if (raw == "." || raw == "..")
            continue;
        // Exactly the names that do not survive decoding; the others are listed as text.
        const QString decoded = QFile::decodeName(raw);
        if (QFile::encodeName(decoded) != raw && QDir::match(pattern, decoded))
            names << raw;
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

bool openRegularFile(const QString& path, QFile& file, QString* error)
{
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = systemErrorText(lastError());
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (error)
            *error = notRegularText(kindOf(st.st_mode));
        return false;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (error)
            *error = systemErrorText(EIO);
        return false;
    }
    return true;
}

} // namespace tolvane::fs
