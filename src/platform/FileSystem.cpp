/*
 * Holds the path helpers, listings and file operations shared by every platform. Paths are split
 * purely by string, treating '/' and the native separator alike. Every write goes through
 * AtomicFile in the same order (open, writeFully on device(), commit), so the target changes only
 * once the data is complete. Failures arrive as errno values and are turned into German text by
 * systemErrorText, or raised as FileError by makeDirOrRaise and makeTemporaryDir.
 */
#include "platform/FileSystem.h"

#include "platform/FileError.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#endif
#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

namespace tolvane::fs {

QChar separator()
{
    return QDir::separator();
}

static bool isSeparator(QChar c)
{
    // '/' counts on every platform as well as the native separator, so on Windows both '/' and '\'
    // split a path.
    return c == u'/' || c == separator();
}

QString withSeparator(const QString& path)
{
    // For example, "C:\data" becomes "C:\data\"; an empty path stays empty rather than becoming a
    // root.
    if (path.isEmpty() || isSeparator(path.back()))
        return path;
    return path + separator();
}

QString fileName(const QString& path)
{
    // Scans from the end, so "a/b/c.txt" gives "c.txt" and a path ending in a separator gives an
    // empty name; without any separator the whole path is the name.
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (isSeparator(path.at(i)))
            return path.mid(i + 1);
    }
    return path;
}

QString directoryOf(const QString& path)
{
    // "a/b/c.txt" gives "a/b/" with the separator kept, so it can be prefixed directly; a bare
    // name gives an empty string, not ".".
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (isSeparator(path.at(i)))
            return path.left(i + 1);
    }
    return {};
}

bool fileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // Anything that exists and is not a directory counts, including FIFOs, devices and sockets.
    return info.exists() && !info.isDir();
}

bool dirExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

void sortNames(QStringList& names)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The sort is stable, so names that the case-insensitive collator treats as equal keep the
    // order the listing produced.
    std::stable_sort(names.begin(), names.end(),
                     [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
}

QStringList listNames(const QString& dir, const QString& pattern)
{
    if (!dirExists(dir))
        return {};
    QDir d(dir);
    // Without QDir::CaseSensitive the name filters ignore letter case, as Windows does.
    const QStringList names =
        d.entryList(QStringList{pattern},
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    // The listing is requested unsorted and sorted here, so its order is exactly the one sortNames
    // gives everywhere else.
    QStringList sorted = names;
    sortNames(sorted);
    return sorted;
}

static void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

bool writeFileAtomically(const QString& path, const QByteArray& data, Access access, QString* error)
{
    // On any early return the AtomicFile destructor cancels, removing the temporary and leaving
    // the target untouched.
    AtomicFile out(path, access);
    int err = 0;
    // Short-circuiting stops at the first failing step, so err holds that step's errno.
    if (!out.open(&err) || !writeFully(out.device(), data.constData(), data.size(), &err) ||
        !out.commit(&err)) {
        setError(error, systemErrorText(err));
        return false;
    }
    return true;
}

QString notRegularText(EntryKind kind)
{
    const auto text = [](const char* what) {
        return QStringLiteral("Das ist keine gewöhnliche Datei, sondern %1.").arg(QString::fromUtf8(what));
    };
    switch (kind) {
    case EntryKind::Directory:
        return text("ein Verzeichnis");
    case EntryKind::Fifo:
        return text("eine benannte Pipe (FIFO)");
    case EntryKind::Device:
        return text("eine Gerätedatei");
    case EntryKind::Socket:
        return text("ein Socket");
    default:
        return text("ein Eintrag unbekannter Art");
    }
}

bool readRegularFile(const QString& path, qint64 maxBytes, QByteArray& data, QString* error)
{
    data.clear();
    QFile file;
    if (!openRegularFile(path, file, error))
        return false;
    // Returns at most maxBytes; a longer file is cut off without any error.
    data = file.read(maxBytes);
    if (file.error() != QFileDevice::NoError) {
        setError(error, file.errorString());
        // Cleared so that a failed read never hands back partial data.
        data.clear();
        return false;
    }
    return true;
}

bool copyFile(const QString& source, const QString& target, bool replace, QString* error, Access access)
{
    // Checked before any work, and again just before commit because the target may appear while
    // the copy runs.
    if (!replace && QFileInfo::exists(target)) {
        setError(error, systemErrorText(EEXIST));
        return false;
    }
    QFile in;
    if (!openRegularFile(source, in, error))
        return false;
    AtomicFile atomic(target, access);
    int err = 0;
    if (!atomic.open(&err)) {
        setError(error, systemErrorText(err));
        return false;
    }
    QFileDevice& out = atomic.device();
#ifdef Q_OS_LINUX
    // The kernel copies without the data passing through this process (and shares blocks where
    // the file system can). Where it cannot, the loop below copies what is left.
    for (;;) {
        // Up to 1 GiB per call; the loop repeats until the kernel reports 0 at the end of the
        // source.
        const ssize_t n = ::copy_file_range(in.handle(), nullptr, out.handle(), nullptr, 1 << 30, 0);
        if (n > 0)
            continue;
        if (n == 0)
            break;
        // These errors mean the kernel cannot copy between these two files, so the plain loop
        // takes over; any other error aborts the copy.
        if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EBADF)
            break;
        setError(error, systemErrorText(errno));
        return false;
    }
    // copy_file_range moved the file offsets on; the read loop goes on from there.
    in.seek(::lseek(in.handle(), 0, SEEK_CUR));
    out.seek(::lseek(out.handle(), 0, SEEK_CUR));
#endif
    // 64 KiB per read; a negative count is a read error, 0 the end of the file.
    char buffer[65536];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) {
            setError(error, in.errorString());
            return false;
        }
        if (n == 0)
            break;
        if (!writeFully(out, buffer, n, &err)) {
            setError(error, systemErrorText(err));
            return false;
        }
    }
    if (!replace && QFileInfo::exists(target)) {
        setError(error, systemErrorText(EEXIST));
        return false;
    }
    if (!atomic.commit(&err)) {
        setError(error, systemErrorText(err));
        return false;
    }
    return true;
}

bool writeFully(QIODevice& out, const char* data, qint64 size, int* err)
{
    qint64 done = 0;
    while (done < size) {
        // Reset so that an errno left by an earlier call is not reported; a write that fails
        // without setting errno reports EIO.
        errno = 0;
        const qint64 n = out.write(data + done, size - done);
        // A write of 0 bytes is also treated as a failure, so the loop cannot spin forever.
        if (n <= 0) {
            if (err)
                *err = errno != 0 ? errno : EIO;
            return false;
        }
        done += n;
    }
    return true;
}

bool moveFile(const QString& source, const QString& target, QString* error)
{
    // The target is checked first, so an existing target gives EEXIST even when the source is
    // missing.
    if (QFileInfo::exists(target)) {
        setError(error, systemErrorText(EEXIST));
        return false;
    }
    if (!QFileInfo::exists(source)) {
        setError(error, systemErrorText(ENOENT));
        return false;
    }
    QFile file(source);
    // QFile::rename refuses when a file with the new name exists.
    if (!file.rename(target)) {
        setError(error, file.errorString());
        return false;
    }
    return true;
}

bool deleteFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.remove()) {
        // Tells a missing file (ENOENT text) apart from a refusal of an existing one.
        setError(error, QFileInfo::exists(path) ? file.errorString() : systemErrorText(ENOENT));
        return false;
    }
    return true;
}

bool removeTree(const QString& path)
{
    return QDir(path).removeRecursively();
}

QString makeTemporaryDir(const QString& dir)
{
    // The name is appended directly to dir, which must end with a separator. Only a failure whose
    // path exists (a name clash) is retried; after 101 tries, or on any other failure, the
    // FileError is rethrown.
    for (int attempt = 0;; ++attempt) {
        const QString path = dir + QStringLiteral(".tolvane-") +
                             QString::number(QRandomGenerator::global()->generate64(), 36) +
                             QStringLiteral(".tmp");
        try {
            makeDirOrRaise(path);
            return path;
        } catch (const FileError&) {
            if (attempt >= 100 || !QFileInfo::exists(path))
                throw;
        }
    }
}

void makeDirOrRaise(const QString& path, Access access)
{
#ifdef Q_OS_WIN
    // Straight to the system, whose code tells "exists" (183) from "denied" (5): the codes the
    // messages are made for. QDir::mkdir leaves errno alone there. A folder takes its parent's
    // permissions on Windows, whatever access asks for.
    Q_UNUSED(access);
    // Null security attributes give the folder its parent's inherited permissions.
    if (CreateDirectoryW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()), nullptr))
        return;
    const DWORD code = GetLastError();
    // A full disk maps to FileError::DiskFull; every other system code is passed on unchanged.
    throw FileError(code == ERROR_DISK_FULL ? int(FileError::DiskFull) : int(code));
#else
    // makeDir goes straight to the system, whose code tells "exists" from "denied".
    errno = 0;
    if (makeDir(path, access))
        return;
    const int err = errno;
    throw FileError(err != 0 ? FileError::codeFromErrno(err) : int(FileError::AccessDenied));
#endif
}

bool makePath(const QString& path)
{
    return QDir().mkpath(path);
}

bool sameFile(const QString& a, const QString& b)
{
#ifndef Q_OS_WIN
    struct stat sa {};
    struct stat sb {};
    const QByteArray ea = QFile::encodeName(a);
    const QByteArray eb = QFile::encodeName(b);
    // The path comparison is used only when either stat fails, for example for a file that does
    // not exist yet.
    if (::stat(ea.constData(), &sa) == 0 && ::stat(eb.constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(b).absoluteFilePath());
#else
    // The volume and the file index name a file, also through a hard link or another drive letter.
    const auto identity = [](const QString& path, BY_HANDLE_FILE_INFORMATION& info) {
        // Access 0 opens only for reading attributes, the sharing flags keep a file held open
        // elsewhere from blocking it, and FILE_FLAG_BACKUP_SEMANTICS lets the call open
        // directories as well.
        const HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                                     0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        const bool ok = GetFileInformationByHandle(h, &info);
        CloseHandle(h);
        return ok;
    };
    BY_HANDLE_FILE_INFORMATION ia{};
    BY_HANDLE_FILE_INFORMATION ib{};
    if (identity(a, ia) && identity(b, ib))
        return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
               ia.nFileIndexLow == ib.nFileIndexLow;
    // The comparison ignores letter case, as Windows file names do.
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath())
               .compare(QDir::cleanPath(QFileInfo(b).absoluteFilePath()), Qt::CaseInsensitive) == 0;
#endif
}

QString systemErrorText(int err)
{
    switch (err) {
    case ENOENT:
        return QStringLiteral("Das System kann die angegebene Datei nicht finden.");
    case ENOTDIR:
        return QStringLiteral("Das System kann den angegebenen Pfad nicht finden.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Zugriff verweigert.");
    case EEXIST:
        return QStringLiteral("Die Datei existiert bereits.");
    case EISDIR:
        return QStringLiteral("Der angegebene Pfad ist ein Verzeichnis.");
    case EFBIG:
        return QStringLiteral("Die Datei ist zu groß für den Datenträger.");
    case ENOSPC:
        return QStringLiteral("Auf dem Datenträger ist nicht genügend Speicherplatz vorhanden.");
    case EROFS:
        return QStringLiteral("Der Datenträger ist schreibgeschützt.");
    case ENAMETOOLONG:
        return QStringLiteral("Der Dateiname ist zu lang.");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Das System kann die Datei nicht öffnen.");
    case EIO:
        return QStringLiteral("E/A-Gerätefehler.");
    default:
        // Uncommon codes fall back to the C library's text in the local 8-bit encoding.
        return QString::fromLocal8Bit(std::strerror(err));
    }
}

QString defaultDialogFolder()
{
#ifdef Q_OS_WIN
    // The system drive's root in native form, as the dialogs hand folders back.
    return dialogFolderForm(QDir::toNativeSeparators(QDir::rootPath()));
#else
    return dialogFolderForm(QDir::homePath());
#endif
}

QString dialogFolderForm(const QString& path)
{
    QString result = path;
    // For example, "/home/x//" becomes "/home/x" and "C:\dir\" becomes "C:\dir", while "/" (size
    // 1) and "C:\" (a colon before the separator) are returned unchanged.
    while (result.size() > 1 && isSeparator(result.back())) {
        if (result.size() >= 2 && result.at(result.size() - 2) == u':')
            break; // a drive root keeps its separator
        result.chop(1);
    }
    return result;
}

} // namespace tolvane::fs
