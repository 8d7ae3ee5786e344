// Files only their owner may read, atomic replacement and the kinds of directory entries, on
// Windows: a new file takes the permissions (ACL) of its folder, so private and shared files are
// written alike, and every entry that is not a directory is a file.
#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <cerrno>

#include <io.h>
#include <windows.h>

namespace tolvane::fs {

namespace {

int errnoOf(DWORD code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    default:
        return EIO;
    }
}

const wchar_t* wide(const QString& path)
{
    return reinterpret_cast<const wchar_t*>(path.utf16());
}

} // namespace

struct AtomicFile::Impl {
    QString target;
    QFile temporary;

    void removeTemporary()
    {
        if (temporary.fileName().isEmpty())
            return;
        temporary.close();
        temporary.remove();
        temporary.setFileName(QString());
    }
};

AtomicFile::AtomicFile(QString target, Access) : d(std::make_unique<Impl>())
{
    d->target = QDir::toNativeSeparators(target);
}

AtomicFile::~AtomicFile()
{
    cancel();
}

bool AtomicFile::open(int* err)
{
    const QFileInfo existing(d->target);
    if (existing.isDir()) {
        if (err)
            *err = EISDIR;
        return false;
    }
    if (existing.isFile() && !existing.isWritable()) {
        if (err)
            *err = EACCES;
        return false;
    }
    // Hidden and short beside the target, so that it fits where a long name just fits; its name
    // does not end in ".key", so a load running meanwhile never takes it for a key file.
    for (int attempt = 0; attempt < 100; ++attempt) {
        d->temporary.setFileName(QDir::toNativeSeparators(
            existing.path() + QStringLiteral("/.tolvane-") +
            QString::number(QRandomGenerator::global()->generate64(), 36) + QStringLiteral(".tmp")));
        if (d->temporary.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            return true;
        if (d->temporary.exists())
            continue;
        d->temporary.setFileName(QString());
        if (err)
            *err = errnoOf(GetLastError());
        return false;
    }
    d->temporary.setFileName(QString());
    if (err)
        *err = EEXIST;
    return false;
}

QFileDevice& AtomicFile::device()
{
    return d->temporary;
}

bool AtomicFile::commit(int* err)
{
    if (!d->temporary.isOpen()) {
        if (err)
            *err = EBADF;
        return false;
    }
    if (!FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(d->temporary.handle())))) {
        if (err)
            *err = errnoOf(GetLastError());
        d->removeTemporary();
        return false;
    }
    d->temporary.close();
    // Another process that reads the file holds it open for a moment, and Windows refuses to
    // replace an open file: try again for a while before giving up.
    DWORD code = ERROR_SUCCESS;
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (MoveFileExW(wide(d->temporary.fileName()), wide(d->target),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            d->temporary.setFileName(QString());
            return true;
        }
        code = GetLastError();
        if (code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION && code != ERROR_LOCK_VIOLATION)
            break;
        QThread::msleep(10);
    }
    if (err)
        *err = errnoOf(code);
    d->removeTemporary();
    return false;
}

void AtomicFile::cancel()
{
    d->removeTemporary();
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
