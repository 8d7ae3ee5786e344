/*
 * Helpers for the tests: writing a key file through TStamm, running code under a lowered file size
 * limit, making special files and hard links, placing the packing library, building and opening
 * encrypted archives with external tools, reading and writing whole files, and running the
 * command-line program. Each external tool goes through runTool, which waits at most two minutes
 * and counts only a normal exit with code zero as success. makeWithStandardTools zips then
 * encrypts with openssl, and openWithStandardTools undoes those steps with the same cipher
 * settings, reading the result back with filesBelow. On Windows some helpers stop the test run
 * with qFatal, so their tests must skip first.
 */
#include "support/TestUtil.h"

#include "masterdata/uclassStamm.h"
#include "packer/u3Des.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace tolvane::testutil {

bool writeKeyFile(const QString& appDir, const QString& regNr, const KeySpec& key)
{
    ScriptedDialogs dialogs;
    bool ok = false;
    // Construction reports failure through ok; in that case nothing is written.
    TStamm rec(regNr, QDir(appDir).filePath(QStringLiteral("tolvane")), QString(), ok, dialogs);
    if (!ok)
        return false;
    rec.FKey.setDesKey(key.desKey);
    rec.FKey.setKeyDate(key.keyDate);
    rec.FDirs.setDir(TStammDirs::RootDir, key.rootDir);
    rec.FDirs.setDir(TStammDirs::Export, key.exportDir);
    rec.FDirs.setDir(TStammDirs::News, key.newsDir);
    rec.FDirs.setDir(TStammDirs::Antwort, key.answerDir);
    rec.FDirs.setDirsDate(key.keyDate);
    // Only a true issued touches FExtra1 at index 1; otherwise that entry keeps what the
    // constructor set.
    if (key.issued)
        rec.FExtra1[1] = 1;
    // An empty fileName falls back to the registration number plus ".key", e.g. "hh10203" gives
    // "hh10203.key".
    return rec.WriteKeyFile(key.fileName.isEmpty() ? regNr + QStringLiteral(".key") : key.fileName);
}

void withFileSizeLimit(qint64 bytes, const std::function<void()>& run)
{
#ifdef Q_OS_WIN
    Q_UNUSED(bytes);
    Q_UNUSED(run);
    qFatal("withFileSizeLimit: no file size limit on Windows; the test must skip first");
#else
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process; the old handler comes back after run.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit low = old;
    // Only the soft limit is lowered, so the saved limits can be restored afterwards; that happens
    // only if run returns normally.
    low.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &low);
    run();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, handler);
#endif
}

// Builds the expected message text: the caller's text for what was written, then the fixed
// sentence naming file.
QString archiveFolderFullText(const QString& written, const QString& file)
{
    return written + QStringLiteral(", ihr Archivordner aber nicht: Die Datei \"") + file +
           QStringLiteral("\" konnte nicht in den Archivordner kopiert werden. Die Datei ist zu groß für den "
                          "Datenträger.");
}

bool makeSpecialFile(const QString& kind, const QString& path)
{
#ifdef Q_OS_WIN
    Q_UNUSED(kind);
    Q_UNUSED(path);
    qFatal("makeSpecialFile: no such files on Windows; the test must skip first");
#else
    const QByteArray name = QFile::encodeName(path);
    if (kind == u"fifo")
        return ::mkfifo(name.constData(), 0600) == 0;
    // A "device" is a symbolic link to /dev/zero, not a device node made by the test.
    if (kind == u"device")
        return QFile::link(QStringLiteral("/dev/zero"), path);
    if (kind == u"socket") {
        sockaddr_un address{};
        // sun_path must also hold the terminating zero; address is zero-filled, so copying
        // name.size() bytes leaves one in place.
        if (size_t(name.size()) >= sizeof address.sun_path)
            return false;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0)
            return false;
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return bound;
    }
    qFatal("makeSpecialFile: unknown kind");
#endif
}

bool hardLink(const QString& target, const QString& link)
{
#ifdef Q_OS_WIN
    // CreateHardLinkW takes the new link first and the existing target second, the reverse of the
    // order of ::link.
    return CreateHardLinkW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(link).utf16()),
                           reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(target).utf16()),
                           nullptr);
#else
    return ::link(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
#endif
}

bool installPackingLibrary(const QString& appDir)
{
    const QString name = PackingBridge::libraryFileName();
    const QString built = QStringLiteral(TOLVANE_BIN_DIR "/") + name;
    const QString target = QDir(appDir).filePath(name);
    // An existing target is kept as it is; a missing built library or a failed copy gives false.
    return QFile::exists(built) && (QFile::exists(target) || QFile::copy(built, target));
}

QString fakePackingLibrary(const QString& kind)
{
    return QStringLiteral(TOLVANE_BIN_DIR "/" TOLVANE_MODULE_PREFIX "fake_ostrand_") + kind +
           QStringLiteral(TOLVANE_MODULE_SUFFIX);
}

QString otherPathTo(const QString& dir, const QString& link)
{
#ifdef Q_OS_WIN
    Q_UNUSED(link);
    // On Windows the upper-cased path names the same folder, since names compare without case;
    // elsewhere a symbolic link is made, and an empty string means it could not be.
    return dir.toUpper();
#else
    return QFile::link(dir, link) ? link : QString();
#endif
}

namespace {

bool runTool(const QString& program, const QStringList& args, const QString& workDir = {})
{
    QProcess p;
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(program, args);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The Windows build has no Info-ZIP: libarchive's bsdtar.exe, built with the dependencies, writes
// and reads the ZIP there. It lies beside the tests with openssl.exe, which Windows finds there.
bool zipFolder(const QString& folder, const QString& zip)
{
#ifdef Q_OS_WIN
    // The folder's entries by name, as zip -r . stores them (no "./" in front); names in UTF-8.
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // bsdtar runs inside folder, so the entries are stored relative to it.
    return runTool(QStringLiteral(TOLVANE_BIN_DIR "/bsdtar.exe"),
                   QStringList{"--format", "zip", "--options", "hdrcharset=UTF-8", "-cf", zip} + entries,
                   folder);
#else
    return runTool(QStringLiteral("zip"), {"-q", "-r", zip, "."}, folder);
#endif
}

bool unzipInto(const QString& zip, const QString& out)
{
#ifdef Q_OS_WIN
    // bsdtar's -C needs an existing folder, hence mkpath first.
    return QDir().mkpath(out) &&
           runTool(QStringLiteral(TOLVANE_BIN_DIR "/bsdtar.exe"), {"-xf", zip, "-C", out});
#else
    return runTool(QStringLiteral("unzip"), {"-q", zip, "-d", out});
#endif
}

} // namespace

bool makeWithStandardTools(const QString& archive, const QMap<QString, QByteArray>& files,
                           const QByteArray& passPhrase)
{
    // QTemporaryDir removes work on return, the pass-phrase file with it.
    QTemporaryDir work;
    const QString in = work.filePath(QStringLiteral("in"));
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString path = in + u'/' + it.key();
        // Keys may hold slashes: "sub/a.txt" makes in/sub before the file is written.
        if (!QDir().mkpath(QFileInfo(path).path()) || !writeAll(path, it.value()))
            return false;
    }
    const QString pass = work.filePath(QStringLiteral("pass"));
    const QString zip = work.filePath(QStringLiteral("plain.zip"));
    // The pass phrase goes in a file with "file:", so it is not on the command line; openssl reads
    // the file's first line.
    return writeAll(pass, passPhrase) && zipFolder(in, zip) &&
           runTool(QStringLiteral("openssl"),
                   {"enc", "-des-ede3-cbc", "-pbkdf2", "-iter", "100000", "-md", "sha256", "-salt", "-pass",
                    "file:" + pass, "-in", zip, "-out", archive});
}

QMap<QString, QByteArray> openWithStandardTools(const QString& archive, const QByteArray& passPhrase)
{
    QTemporaryDir work;
    const QString pass = work.filePath(QStringLiteral("pass"));
    const QString zip = work.filePath(QStringLiteral("plain.zip"));
    const QString out = work.filePath(QStringLiteral("out"));
    if (!writeAll(pass, passPhrase))
        return {};
    // Decryption needs the same cipher, digest and iteration count as makeWithStandardTools; any
    // failure gives an empty map, the same as an archive with no files.
    if (!runTool(QStringLiteral("openssl"),
                 {"enc", "-d", "-des-ede3-cbc", "-pbkdf2", "-iter", "100000", "-md", "sha256", "-pass",
                  "file:" + pass, "-in", archive, "-out", zip}) ||
        !unzipInto(zip, out))
        return {};
    return filesBelow(out);
}

QMap<QString, QByteArray> filesBelow(const QString& dir)
{
    QMap<QString, QByteArray> files;
    // Hidden and System bring in dot files and special entries; folders are not keys, so an empty
    // folder leaves no trace.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Keys are relative with forward slashes: dir/sub/a.txt becomes "sub/a.txt".
        files.insert(QDir(dir).relativeFilePath(path), readAll(path));
    }
    return files;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // An unreadable file gives an empty array, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool writeAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    // A short write counts as failure; the truncated file stays behind.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

QByteArray fromHex(const char* hex)
{
    return QByteArray::fromHex(QByteArray(hex));
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString dataFile(const QString& name)
{
    return QStringLiteral(TOLVANE_TEST_DATA "/") + name;
}

CliResult runCli(const QStringList& args, const QByteArray& input)
{
    QProcess p;
    p.start(QStringLiteral(TOLVANE_BIN_DIR "/tolvane-cli"), args);
    // A program that does not start, or does not end within 60 seconds, gives a default CliResult.
    if (!p.waitForStarted())
        return {};
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000))
        return {};
    // A crash gives exit code -1, so it never passes for a normal exit.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            consoleText(p.readAllStandardOutput()), consoleText(p.readAllStandardError())};
}

QString consoleText(QByteArray bytes)
{
#ifdef Q_OS_WIN
    // Text-mode output: every line end is written as CRLF. Taken back only when that holds for every
    // line end, so output in the wrong mode still shows in the comparison.
    if (bytes.count('\n') == bytes.count("\r\n"))
        bytes.replace("\r\n", "\n");
#endif
    // Output is taken as UTF-8.
    return QString::fromUtf8(bytes);
}

} // namespace tolvane::testutil
