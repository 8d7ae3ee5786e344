// Files only their owner may read, atomic replacement and the kinds of directory entries, on
// POSIX systems.
#include "platform/FileSystem.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>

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

} // namespace

struct AtomicFile::Impl {
    QString target;
    Access access;
    // Shared: Qt's own atomic file. Private: a temporary created 0600 by hand, since QSaveFile
    // creates a new file with the umask's permissions and copies a replaced file's ones.
    QSaveFile shared;
    QFile temporary;
    QString temporaryPath;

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
    d->target = std::move(target);
    d->access = access;
    d->shared.setFileName(d->target);
}

AtomicFile::~AtomicFile()
{
    cancel();
}

bool AtomicFile::open(int* err)
{
    errno = 0;
    if (d->access == Access::Shared) {
        if (d->shared.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return true;
        setErr(err, lastError());
        return false;
    }
    const QString target = resolvedTarget(d->target);
    const QFileInfo existing(target);
    if (existing.isDir()) {
        setErr(err, EISDIR);
        return false;
    }
    // As QSaveFile: a file that may not be written is not replaced either.
    if (existing.exists() && !existing.isWritable()) {
        setErr(err, EACCES);
        return false;
    }
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString suffix;
        for (int i = 0; i < 6; ++i)
            suffix += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
        // The name does not end in ".key", so a load running meanwhile never takes it for a key file.
        const QString path = target + u'.' + suffix;
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kPrivateFileMode);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            setErr(err, lastError());
            return false;
        }
        // The umask can only narrow the mode given to open(); this makes it exactly 0600 (a file
        // system without permissions refuses, and keeps what it has).
        ::fchmod(fd, kPrivateFileMode);
        d->temporaryPath = path;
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
    if (d->access == Access::Shared)
        return d->shared;
    return d->temporary;
}

bool AtomicFile::commit(int* err)
{
    errno = 0;
    if (d->access == Access::Shared) {
        if (d->shared.commit())
            return true;
        setErr(err, lastError());
        return false;
    }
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
    if (::rename(QFile::encodeName(d->temporaryPath).constData(),
                 QFile::encodeName(resolvedTarget(d->target)).constData()) != 0) {
        setErr(err, lastError());
        d->removeTemporary();
        return false;
    }
    d->temporaryPath.clear();
    return true;
}

void AtomicFile::cancel()
{
    if (d->access == Access::Shared)
        d->shared.cancelWriting();
    else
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
    if (S_ISREG(st.st_mode))
        return EntryKind::Regular;
    if (S_ISDIR(st.st_mode))
        return EntryKind::Directory;
    if (S_ISFIFO(st.st_mode))
        return EntryKind::Fifo;
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return EntryKind::Device;
    if (S_ISSOCK(st.st_mode))
        return EntryKind::Socket;
    return EntryKind::Other;
}

qint64 regularFileSize(const QString& path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return qint64(st.st_size);
}

bool readRegularFile(const QString& path, qint64 maxBytes, QByteArray& data, QString* error)
{
    data.clear();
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
            *error = systemErrorText(EINVAL);
        return false;
    }
    data.resize(maxBytes);
    qint64 done = 0;
    while (done < maxBytes) {
        const ssize_t n = ::read(fd, data.data() + done, size_t(maxBytes - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int err = lastError();
            ::close(fd);
            data.clear();
            if (error)
                *error = systemErrorText(err);
            return false;
        }
        if (n == 0)
            break;
        done += n;
    }
    ::close(fd);
    data.resize(done);
    return true;
}

} // namespace tolvane::fs
