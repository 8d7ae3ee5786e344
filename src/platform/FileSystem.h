#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QFile;
class QFileDevice;
class QIODevice;

namespace tolvane::fs {

// The path separator of this platform; directories held by Tolvane end with it.
QChar separator();
// path with a trailing separator (unchanged when it has one already or is empty).
QString withSeparator(const QString& path);
// The bare name of a path (after the last separator).
QString fileName(const QString& path);
// The directory part of a path, with its trailing separator.
QString directoryOf(const QString& path);

// True for an existing entry that is not a directory.
bool fileExists(const QString& path);
bool dirExists(const QString& path);

// The names of the entries of dir whose names match the wildcard pattern, ignoring letter
// case, including hidden and system entries and subdirectories, sorted case-insensitively
// with the user's locale. A missing directory gives an empty list.
QStringList listNames(const QString& dir, const QString& pattern);
// The names (as bytes) of the entries of dir that match pattern as listNames matches it but that
// are not valid text in the file-name encoding, sorted by their bytes. listNames and every Qt
// listing leave such names out, so a caller that must not lose a file asks for them here. Always
// empty on Windows, whose names are text.
QList<QByteArray> undecodableNames(const QString& dir, const QString& pattern);
// Case-insensitive locale sort, the order of every listing.
void sortNames(QStringList& names);

// Who may read what Tolvane creates. Key files and tolvane.ini hold or guard the pass phrases:
// Private creates them 0600 and their folders 0700 whatever the umask, never wider for a moment.
// Shared files (exports, archive folders, output folders) get the permissions of their storage
// directory (the umask). Windows gives every new file the permissions of its folder, so there
// both are the same.
enum class Access { Shared, Private };

// A file written whole or not at all: the data goes into a temporary beside the target, which
// commit() renames over it. Until then, and after a failure, the target stays as it was; the
// temporary is removed when the object goes without a commit. A Private temporary is created
// 0600 (so the file is 0600 also where it replaces a wider one); a Shared one takes the
// permissions of the file it replaces, or the umask's for a new file.
class AtomicFile {
public:
    AtomicFile(QString target, Access access);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Opens the temporary for unbuffered writing; false with the system's errno in err.
    bool open(int* err = nullptr);
    // The open temporary.
    QFileDevice& device();
    // Makes the written data the target; false (the target unchanged) with errno in err.
    bool commit(int* err = nullptr);
    // Drops what was written; the target stays as it was.
    void cancel();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Writes data to path through AtomicFile; false with the system's text in error.
bool writeFileAtomically(const QString& path, const QByteArray& data, Access access,
                         QString* error = nullptr);

// File operations report failure through their result and, optionally, the system's text.
// copyFile writes through a temporary file beside target and replaces it only when the copy
// is complete, so a failed copy never destroys an existing target.
bool copyFile(const QString& source, const QString& target, bool replace, QString* error = nullptr,
              Access access = Access::Shared);
// Moves without replacing an existing target.
bool moveFile(const QString& source, const QString& target, QString* error = nullptr);
// Renames a file or folder in one step, never replacing what bears the new name (a folder, even an
// empty one, a file or a link): false with EEXIST (or the system's errno) in err.
bool renameNoReplace(const QString& from, const QString& to, int* err = nullptr);
// Removes a folder with everything in it; links inside are removed, not followed.
bool removeTree(const QString& path);
// A new hidden folder with a name of its own in dir (which ends with a separator), for something
// that gets its real name only once it is complete; raises the FileError of the system's code
// when it cannot be made.
QString makeTemporaryDir(const QString& dir);
bool deleteFile(const QString& path, QString* error = nullptr);
bool makeDir(const QString& path, Access access = Access::Shared);
bool makePath(const QString& path);
// Creates one directory level; a failure raises the FileError of the system's code (for example
// "Dateizugriff verweigert"), for the generic error box.
void makeDirOrRaise(const QString& path, Access access = Access::Shared);

// Narrows an existing file to its owner (0600); false when the system refused. Nothing to do on
// Windows.
bool restrictToOwner(const QString& path);
// The permission bits of path (for example 0644), when group or others have any access to it;
// 0 when only its owner has, when it does not exist, and always on Windows.
int accessByOthers(const QString& path);

// What kind of entry a path names, following links: a link to a FIFO is a FIFO.
enum class EntryKind { Missing, Regular, Directory, Fifo, Device, Socket, Other };
EntryKind entryKind(const QString& path);
// The size of the regular file at path (following links), -1 when it is none.
qint64 regularFileSize(const QString& path);
// Opens the regular file at path (following links) for reading. Anything else fails with
// notRegularText in error, without waiting for a FIFO's writer: a FIFO or device that took a
// file's place cannot block a copy or feed it without end.
bool openRegularFile(const QString& path, QFile& file, QString* error = nullptr);
// Why an entry of that kind is refused where a file is needed: "Das ist keine gewöhnliche Datei,
// sondern eine benannte Pipe (FIFO)." (a directory, a device file, a socket ...).
QString notRegularText(EntryKind kind);
// Reads at most maxBytes of the regular file at path into data. Only a regular file is read: it
// is opened without blocking and checked again once open, so a FIFO or device that took its
// place meanwhile is neither waited for nor read without end. False with the reason in error.
bool readRegularFile(const QString& path, qint64 maxBytes, QByteArray& data, QString* error = nullptr);

// Writes all of data to a device opened unbuffered, retrying short writes. A short write that
// cannot be completed (a full disk, a file size limit) fails with the system's errno in err.
// Buffered QSaveFile writes can lose such a failure and commit a truncated file, so every
// file whose loss matters is written unbuffered through this.
bool writeFully(QIODevice& out, const char* data, qint64 size, int* err = nullptr);

// Whether two paths name one file, by the file system's identity (device and inode here),
// falling back to comparing the cleaned absolute paths when either does not exist.
bool sameFile(const QString& a, const QString& b);

// The system's text for an errno value, in German for the common cases.
QString systemErrorText(int err);

// The folder file dialogs open at when nothing is stored: the system drive's root on Windows,
// the user's home directory elsewhere, in dialog folder form.
QString defaultDialogFolder();
// Dialog folder form: no trailing separator, except for a root ("C:\" or "/").
QString dialogFolderForm(const QString& path);

} // namespace tolvane::fs
