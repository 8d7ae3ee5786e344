#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace tolvane::testutil {

QByteArray readAll(const QString& path);
bool writeAll(const QString& path, const QByteArray& data);
QByteArray fromHex(const char* hex);
// A file of tests/data.
QString dataFile(const QString& name);
// path with the platform's separators ("\\" on Windows), the form in which Tolvane keeps and shows
// paths. Tests build their paths with it where Tolvane hands them back.
QString native(const QString& path);

// A key file written by Tolvane itself for regNr into the application directory appDir.
struct KeySpec {
    QString desKey{};
    double keyDate = 0; // KeyDate and DirsDate
    QString rootDir{};
    bool issued = false; // issued by the data-receiving body (pass phrase locked)
    QString fileName{};  // default regNr + ".key"
    QString exportDir{};
    QString newsDir{};
    QString answerDir{};
};
bool writeKeyFile(const QString& appDir, const QString& regNr, const KeySpec& key = {});

// Puts the built packing library into appDir; false when it is not built.
bool installPackingLibrary(const QString& appDir);
// A broken stand-in for the packing library as built (support/fake_ostrandcore.cpp); kind is
// "noexport", "throws" or "echo".
QString fakePackingLibrary(const QString& kind);

// Opens an archive with the standard tools alone (openssl enc, then unzip), the way the
// data-receiving body does: passPhrase are the exact bytes of the pass phrase. Gives every file
// inside by its path in the archive, or nothing when either tool fails.
QMap<QString, QByteArray> openWithStandardTools(const QString& archive, const QByteArray& passPhrase);

// Makes an archive the way the data-receiving body does, with zip and openssl enc alone: the
// files (path inside the archive -> content) encrypted with the exact pass phrase bytes.
bool makeWithStandardTools(const QString& archive, const QMap<QString, QByteArray>& files,
                           const QByteArray& passPhrase);

// Runs run with files limited to bytes, as a full disk would limit them: a write beyond fails
// instead of raising SIGXFSZ. Windows has no such limit: a test calls SKIP_WITHOUT_FILE_SIZE_LIMIT()
// first, and there the helper is never reached.
void withFileSizeLimit(qint64 bytes, const std::function<void()>& run);
#ifdef Q_OS_WIN
#define SKIP_WITHOUT_FILE_SIZE_LIMIT()                                                                       \
    QSKIP("Windows has no per-process file size limit to stand in for a full disk")
#else
#define SKIP_WITHOUT_FILE_SIZE_LIMIT() static_cast<void>(0)
#endif

// Puts a file that is no regular file at path: kind "fifo" a named pipe, "device" a symbolic link to
// /dev/zero, "socket" a bound Unix socket. Windows has none of them in its file system: a test calls
// SKIP_WITHOUT_SPECIAL_FILES() first, and there the helper is never reached.
bool makeSpecialFile(const QString& kind, const QString& path);
#ifdef Q_OS_WIN
#define SKIP_WITHOUT_SPECIAL_FILES() QSKIP("Windows has no FIFOs, device files or sockets in its file system")
#else
#define SKIP_WITHOUT_SPECIAL_FILES() static_cast<void>(0)
#endif

// The message after an archive was written but its archive folder was not, the disk being full at
// file: written is the first half, "Die Transaktionsdatei \"…\" wurde geschrieben" or "Die
// Newsdatei \"…\" wurde erstellt".
QString archiveFolderFullText(const QString& written, const QString& file);

// Gives the file target a second name, link (a hard link).
bool hardLink(const QString& target, const QString& link);
// Another path to the folder dir (no trailing separator) that names no second folder: the symbolic
// link link to it, or on Windows, where such links need rights a user lacks, dir in capitals. Empty
// when the link cannot be made.
QString otherPathTo(const QString& dir, const QString& link);

// Every plain file below dir with its content, by its path relative to dir.
QMap<QString, QByteArray> filesBelow(const QString& dir);

// Runs the built tolvane-cli with args and input on stdin; code -1 when it did not finish.
struct CliResult {
    int code = -1;
    QString out;
    QString err;
};
CliResult runCli(const QStringList& args, const QByteArray& input = {});
// The console output of a program as the tests compare it: UTF-8 with "\n" line ends. On Windows a
// text-mode stream writes "\r\n" for every "\n"; that is undone here.
QString consoleText(QByteArray bytes);

} // namespace tolvane::testutil
