// Files only their owner may read, atomic replacement and the kinds of directory entries, on
// Windows: a new file takes the permissions (ACL) of its folder, so private and shared files are
// written alike, and every entry that is not a directory is a file.
#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace tolvane::fs {

struct AtomicFile::Impl {
    QSaveFile file;
};

AtomicFile::AtomicFile(QString target, Access) : d(std::make_unique<Impl>())
{
    d->file.setFileName(target);
}

AtomicFile::~AtomicFile()
{
    cancel();
}

bool AtomicFile::open(int* err)
{
    errno = 0;
    if (d->file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return true;
    if (err)
        *err = errno != 0 ? errno : EIO;
    return false;
}

QFileDevice& AtomicFile::device()
{
    return d->file;
}

bool AtomicFile::commit(int* err)
{
    errno = 0;
    if (d->file.commit())
        return true;
    if (err)
        *err = errno != 0 ? errno : EIO;
    return false;
}

void AtomicFile::cancel()
{
    d->file.cancelWriting();
}

bool makeDir(const QString& path, Access)
{
    return QDir().mkdir(path);
}

bool renameNoReplace(const QString& from, const QString& to, int* err)
{
    // MoveFileEx without MOVEFILE_REPLACE_EXISTING, which QDir::rename uses here, never replaces.
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink()) {
        if (err)
            *err = EEXIST;
        return false;
    }
    if (QDir().rename(from, to))
        return true;
    if (err)
        *err = QFileInfo::exists(to) ? EEXIST : EACCES;
    return false;
}

bool restrictToOwner(const QString&)
{
    return true;
}

int accessByOthers(const QString&)
{
    return 0;
}

EntryKind entryKind(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return EntryKind::Missing;
    if (info.isDir())
        return EntryKind::Directory;
    return info.isFile() ? EntryKind::Regular : EntryKind::Other;
}

qint64 regularFileSize(const QString& path)
{
    return entryKind(path) == EntryKind::Regular ? QFileInfo(path).size() : -1;
}

QList<QByteArray> undecodableNames(const QString&, const QString&)
{
    return {};
}

bool openRegularFile(const QString& path, QFile& file, QString* error)
{
    if (const EntryKind kind = entryKind(path); kind != EntryKind::Regular && kind != EntryKind::Missing) {
        if (error)
            *error = notRegularText(kind);
        return false;
    }
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace tolvane::fs
