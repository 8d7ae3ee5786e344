#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>

// Helpers shared by the packing library's tests: calls through the library's exports, fixture trees
// and the standard tools (openssl, zip, unzip, python3) that the archives must interoperate with.
namespace ostrandtest {

// Pack and UnPack with Qt strings, paths in UTF-8 as on every platform; the result text as the
// library returned it.
QString pack(const QStringList& paths, const QString& archiveBase, const QString& passPhrase);
QString unpack(const QString& archivePath, const QString& outputDir, const QString& passPhrase);

// Deterministic content: 't' CSV-like text, 'x' XML-like text, 'r' pseudo-random bytes, 'z' zeros.
QByteArray content(const QString& seed, qint64 size, char kind);
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// Builds a tree below root from specs "relative/path:size:kind", or "relative/dir/" for a folder.
void buildTree(const QString& root, const QStringList& specs);
// The tree most interoperability tests use: UTF-8 names, an empty file, nested and empty folders,
// text and incompressible data.
QStringList sampleTreeSpecs();

// Every entry below root, hidden ones included: "dir/" for folders, the content for files.
QMap<QString, QByteArray> snapshot(const QString& root);
// Empty when equal, otherwise a readable description of the first differences.
QString compareTrees(const QMap<QString, QByteArray>& expected, const QMap<QString, QByteArray>& actual);

struct ProcessResult {
    bool started = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    bool ok() const { return started && exitCode == 0; }
};
bool hasTool(const QString& name);
// Runs a program with a UTF-8 locale, optionally in workDir, with stdoutFile as its output and with
// further environment entries "NAME=value".
ProcessResult run(const QString& program, const QStringList& args, const QString& workDir = {},
                  const QString& stdoutFile = {}, const QStringList& extraEnv = {});

// A tmpfs of the given size ("512k") mounted on dir (created if missing) while the object lives:
// a small disk to fill. Not mounted where that is not possible (not Linux, not root).
class SmallDisk {
public:
    SmallDisk(const QString& dir, const QString& size);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return m_mounted; }

private:
    QString m_dir;
    bool m_mounted = false;
};

// openssl enc in exactly the container format of the library.
ProcessResult opensslEncrypt(const QString& in, const QString& out, const QString& passPhrase);
ProcessResult opensslDecrypt(const QString& in, const QString& out, const QString& passPhrase);

// The helper script that writes ZIP files with Python's zipfile.
QString makeZipScript();

// An entry of storedZip(): the name as raw bytes, with or without the UTF-8 flag; a name ending
// in "/" is a folder.
struct ZipItem {
    QByteArray name;
    QByteArray data;
    bool utf8Flag = false;
};
// A ZIP of stored entries, written here rather than by a tool, so that tests of entry names run on
// every platform, under Wine too. reversedDirectory writes the central directory in the opposite
// order of the entries' data, as some writers do.
QByteArray storedZip(const QList<ZipItem>& items, bool reversedDirectory = false);
// plain encrypted exactly as openssl enc -des-ede3-cbc -pbkdf2 -iter 100000 -md sha256 does it,
// with the UTF-8 bytes of the pass phrase; false on failure.
bool writeEncrypted(const QString& path, const QByteArray& plain, const QString& passPhrase);

// Makes link a link to the folder target: a symbolic link, on Windows a symbolic link or a
// junction, under Wine (whose links are stubs) a Unix link made by /bin/ln. False where none can
// be made.
bool makeDirectoryLink(const QString& target, const QString& link);
// Removes such a link itself (QTemporaryDir cannot, under Wine).
bool removeDirectoryLink(const QString& link);

// Stops and continues a process (SIGSTOP and SIGCONT; on Windows all its threads).
bool stopProcess(qint64 pid);
bool continueProcess(qint64 pid);

// Holds a file the way a live owner of a temporary holds it, from another process or machine:
// an flock lock, on Windows an open handle that does not share deletion.
class HeldFile {
public:
    explicit HeldFile(const QString& path);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool held() const { return m_held; }

private:
    qintptr m_native = -1;
    bool m_held = false;
};

} // namespace ostrandtest

Q_DECLARE_METATYPE(ostrandtest::ZipItem)
