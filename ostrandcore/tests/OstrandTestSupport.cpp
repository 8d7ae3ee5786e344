/*
 * Gives the packing library's tests their tools. It calls Pack and UnPack with UTF-8 strings,
 * builds deterministic fixture trees and compares them as snapshots, and runs external programs
 * with a UTF-8 locale. It also writes stored ZIPs and openssl-style encrypted files without the
 * library, so tests can check the library against independent data. Platform code makes and
 * removes folder links, stops and continues processes, and holds files. SmallDisk and HeldFile
 * keep their mount or lock only while the object lives and release it in their destructors.
 */
#include "OstrandTestSupport.h"

#include "Ostrandcore.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTest>
#include <QThread>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#ifdef Q_OS_WIN
#include <windows.h>
#include <winioctl.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace ostrandtest {

QString pack(const QStringList& paths, const QString& archiveBase, const QString& passPhrase)
{
    // Pack takes one string with the paths joined by ';', so {"/a", "/b"} becomes "/a;/b".
    QByteArray list;
    for (const QString& p : paths) {
        if (!list.isEmpty())
            list += ';';
        list += p.toUtf8();
    }
    const QByteArray base = archiveBase.toUtf8();
    const QByteArray pass = passPhrase.toUtf8();
    // A null first argument is passed as is, and a null result becomes an empty string, which the
    // tests compare with QString() as success.
    const char* result = Pack(nullptr, list.constData(), base.constData(), pass.constData());
    return QString::fromUtf8(result ? result : "");
}

QString unpack(const QString& archivePath, const QString& outputDir, const QString& passPhrase)
{
    const QByteArray archive = archivePath.toUtf8();
    const QByteArray out = outputDir.toUtf8();
    const QByteArray pass = passPhrase.toUtf8();
    const char* result = UnPack(archive.constData(), out.constData(), pass.constData());
    return QString::fromUtf8(result ? result : "");
}

// The same seed always yields the same bytes, because the generator is seeded from the seed's
// hash.
QByteArray content(const QString& seed, qint64 size, char kind)
{
    QRandomGenerator rng(qHash(seed));
    QByteArray bytes;
    bytes.reserve(size);
    if (kind == 'r') {
        bytes.resize(size);
        for (qint64 i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(rng.bounded(256));
        return bytes;
    }
    // Any kind other than 'r', 'z' and 'x' falls through to the CSV-like rows below.
    if (kind == 'z')
        return QByteArray(size, '\0');
    // Rows are appended until the size is reached, so all rows but the last are complete.
    qint64 row = 0;
    while (bytes.size() < size) {
        if (kind == 'x')
            bytes += QStringLiteral(
                         "<Fall id=\"%1\"><Station>%2</Station><Wert>%3</Wert><Bemerkung>Qualität geprüft"
                         "</Bemerkung></Fall>\n")
                         .arg(row)
                         .arg(rng.bounded(40))
                         .arg(rng.bounded(100000))
                         .toUtf8();
        else
            bytes += QStringLiteral("%1;%2;Station %3;%4;Befund ohne Auffälligkeit\n")
                         .arg(row)
                         .arg(rng.bounded(1000000))
                         .arg(rng.bounded(40))
                         .arg(rng.bounded(100000) / 100.0)
                         .toUtf8();
        ++row;
    }
    // Cuts the last row to the exact size; a size of 0 returns an empty array.
    bytes.truncate(size);
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write fixture %s", qPrintable(path));
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void buildTree(const QString& root, const QStringList& items)
{
    for (const QString& item : items) {
        if (item.endsWith('/')) {
            QDir().mkpath(root + '/' + item);
            continue;
        }
        // A file spec has exactly three parts: "a/b.csv:100:t" gives path "a/b.csv", 100 bytes and
        // kind 't'. A path containing ':' would break this split.
        const QStringList parts = item.split(':');
        Q_ASSERT(parts.size() == 3);
        // The relative path is the seed, so a test can recompute a fixture's expected bytes with
        // content(path, size, kind).
        writeFile(root + '/' + parts[0], content(parts[0], parts[1].toLongLong(), parts[2].at(0).toLatin1()));
    }
}

QStringList sampleTreeSpecs()
{
    return {
        QStringLiteral("Übersicht Qualität.csv:40000:t"),
        QStringLiteral("leer.txt:0:t"),
        QStringLiteral("日本語 ファイル.txt:300:t"),
        QStringLiteral("daten/zufall.bin:70000:r"),
        QStringLiteral("daten/unter/tiefer/export.xml:25000:x"),
        QStringLiteral("daten/leerer Ordner/"),
    };
}

QMap<QString, QByteArray> snapshot(const QString& root)
{
    QMap<QString, QByteArray> tree;
    QDir base(root);
    // Without FollowSymlinks the iterator does not descend into linked folders, so each link
    // appears once, as a link.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString rel = base.relativeFilePath(path);
        // A link is keyed as "name -> target" with no content, so two trees match only when each
        // link points to the same target.
        if (info.isSymLink())
            tree.insert(rel + QStringLiteral(" -> ") + info.symLinkTarget(), {});
        else if (info.isDir())
            tree.insert(rel + '/', {});
        else
            tree.insert(rel, readFile(path));
    }
    return tree;
}

// Looks for missing and differing entries first, then entries present only in actual.
QString compareTrees(const QMap<QString, QByteArray>& expected, const QMap<QString, QByteArray>& actual)
{
    QStringList problems;
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        if (!actual.contains(it.key()))
            problems << QStringLiteral("missing: %1").arg(it.key());
        else if (actual.value(it.key()) != it.value())
            problems << QStringLiteral("content differs: %1 (%2 vs %3 bytes)")
                            .arg(it.key())
                            .arg(it.value().size())
                            .arg(actual.value(it.key()).size());
    }
    for (auto it = actual.begin(); it != actual.end(); ++it)
        if (!expected.contains(it.key()))
            problems << QStringLiteral("unexpected: %1").arg(it.key());
    // Keeps at most ten problems, so a badly broken tree still gives a readable failure message.
    return problems.mid(0, 10).join(QStringLiteral("; "));
}

// Checks PATH first; on other platforms a tool outside PATH counts as missing.
bool hasTool(const QString& name)
{
    if (!QStandardPaths::findExecutable(name).isEmpty())
        return true;
#ifdef Q_OS_WIN
    // The Windows build puts the prefix's openssl.exe and bsdtar.exe beside the tests, where a
    // started program is looked for first.
    return QFileInfo::exists(QCoreApplication::applicationDirPath() + u'/' + name + QStringLiteral(".exe"));
#else
    return false;
#endif
}

ProcessResult run(const QString& program, const QStringList& args, const QString& workDir,
                  const QString& stdoutFile, const QStringList& extraEnv)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Replaces any inherited LC_ALL so tools print and parse UTF-8 names the same way on every
    // host.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // Only the first '=' separates the name, so "A=b=c" sets A to "b=c".
    for (const QString& entry : extraEnv)
        env.insert(entry.section('=', 0, 0), entry.section('=', 1));
    p.setProcessEnvironment(env);
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    if (!stdoutFile.isEmpty())
        p.setStandardOutputFile(stdoutFile);
    p.start(program, args);
    ProcessResult r;
    r.started = p.waitForStarted(10000);
    if (!r.started)
        return r;
    // Closing stdin lets a child that reads input see end of file instead of waiting.
    p.closeWriteChannel();
    p.waitForFinished(120000);
    // A crash or kill gives -1, so ok() is true only for a normal exit with code 0.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Mounting needs root; if the folder or the mount fails, m_mounted stays false and callers skip.
SmallDisk::SmallDisk(const QString& dir, const QString& size) : m_dir(dir)
{
#ifdef Q_OS_LINUX
    m_mounted =
        QDir().mkpath(dir) &&
        run(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                      QStringLiteral("size=") + size, QStringLiteral("tmpfs"), dir})
            .ok();
#else
    Q_UNUSED(size);
#endif
}

// Unmounts only what this object mounted.
SmallDisk::~SmallDisk()
{
    if (m_mounted)
        run(QStringLiteral("umount"), {m_dir});
}

namespace {

// openssl enc with the pass phrase's exact UTF-8 bytes, the way the library gets them here: from a
// file, since a Windows program receives its arguments in the ANSI code page.
ProcessResult opensslEnc(bool decrypt, const QString& in, const QString& out, const QString& passPhrase)
{
    // The temporary file stays open until the call returns, and the flush makes sure openssl sees
    // the pass phrase's bytes when it reads the file.
    QTemporaryFile pass;
    if (!pass.open() || pass.write(passPhrase.toUtf8()) != passPhrase.toUtf8().size() || !pass.flush())
        return ProcessResult{};
    QStringList args{QStringLiteral("enc")};
    if (decrypt)
        args << QStringLiteral("-d");
    // These parameters must match writeEncrypted and the library's format, or decryption fails.
    args << QStringLiteral("-des-ede3-cbc") << QStringLiteral("-pbkdf2") << QStringLiteral("-iter")
         << QStringLiteral("100000") << QStringLiteral("-md") << QStringLiteral("sha256")
         << QStringLiteral("-pass") << QStringLiteral("file:") + QDir::toNativeSeparators(pass.fileName())
         << QStringLiteral("-in") << in << QStringLiteral("-out") << out;
    return run(QStringLiteral("openssl"), args);
}

} // namespace

ProcessResult opensslEncrypt(const QString& in, const QString& out, const QString& passPhrase)
{
    return opensslEnc(false, in, out, passPhrase);
}

ProcessResult opensslDecrypt(const QString& in, const QString& out, const QString& passPhrase)
{
    return opensslEnc(true, in, out, passPhrase);
}

QString makeZipScript()
{
    return QStringLiteral(OSTRAND_TEST_SOURCE_DIR "/makezip.py");
}

namespace {

// Standard ZIP CRC-32: reflected polynomial, start value 0xFFFFFFFF, final inversion.
quint32 crc32(const QByteArray& data)
{
    // The 256-entry table is built once, on the first call.
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : data)
        crc = table[(crc ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// ZIP fields are little-endian: put16(out, 0x1234) appends 0x34, 0x12.
void put16(QByteArray& out, quint32 v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(QByteArray& out, quint32 v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

QByteArray storedZip(const QList<ZipItem>& items, bool reversedDirectory)
{
    QByteArray zip;
    QList<QByteArray> records;
    for (const ZipItem& item : items) {
        // Bit 11 marks the name as UTF-8; without it a reader takes the raw name bytes in its own
        // encoding.
        const quint32 flags = item.utf8Flag ? 0x800 : 0;
        const quint32 crc = crc32(item.data);
        const auto size = static_cast<quint32>(item.data.size());
        // Offsets and sizes are 32-bit fields, so fixtures must stay under 4 GiB.
        const auto offset = static_cast<quint32>(zip.size());
        // Local header: version 2.0, stored, 1980-01-01 00:00.
        put32(zip, 0x04034b50);
        put16(zip, 20);
        put16(zip, flags);
        put16(zip, 0);
        put16(zip, 0);
        // The DOS date packs day | month << 5 | (year - 1980) << 9, so 0x21 is day 1, month 1,
        // 1980; the time field before it is 0.
        put16(zip, 0x21);
        put32(zip, crc);
        put32(zip, size);
        put32(zip, size);
        put16(zip, static_cast<quint32>(item.name.size()));
        put16(zip, 0);
        zip += item.name;
        zip += item.data;

        // Made on DOS (no Unix file type); the folder attribute for names ending in "/".
        QByteArray record;
        put32(record, 0x02014b50);
        put16(record, 20);
        put16(record, 20);
        put16(record, flags);
        put16(record, 0);
        put16(record, 0);
        put16(record, 0x21);
        put32(record, crc);
        put32(record, size);
        put32(record, size);
        put16(record, static_cast<quint32>(item.name.size()));
        put16(record, 0);
        put16(record, 0);
        put16(record, 0);
        put16(record, 0);
        // DOS attributes: 0x10 folder, 0x20 archive. With system 0 there are no Unix mode bits.
        put32(record, item.name.endsWith('/') ? 0x10 : 0x20);
        put32(record, offset);
        record += item.name;
        records += record;
    }
    // Each record keeps the offset of its own local header, so a reversed directory still
    // describes every entry correctly.
    if (reversedDirectory)
        std::reverse(records.begin(), records.end());
    // The end record after the directory has no comment, so it is the archive's last 22 bytes.
    const auto directoryOffset = static_cast<quint32>(zip.size());
    for (const QByteArray& record : records)
        zip += record;
    const auto directorySize = static_cast<quint32>(zip.size()) - directoryOffset;
    put32(zip, 0x06054b50);
    put16(zip, 0);
    put16(zip, 0);
    // The entry counts on this disk and in total are the same, since there is only one disk.
    put16(zip, static_cast<quint32>(items.size()));
    put16(zip, static_cast<quint32>(items.size()));
    put32(zip, directorySize);
    put32(zip, directoryOffset);
    put16(zip, 0);
    return zip;
}

// Output is "Salted__", then an 8-byte salt, then the ciphertext, so the header is 16 bytes.
bool writeEncrypted(const QString& path, const QByteArray& plain, const QString& passPhrase)
{
    const QByteArray pass = passPhrase.toUtf8();
    unsigned char salt[8];
    unsigned char keyAndIv[32];
    // PBKDF2 gives 32 bytes: the first 24 are the triple-DES key, the last 8 the IV.
    if (RAND_bytes(salt, sizeof salt) != 1 ||
        PKCS5_PBKDF2_HMAC(pass.constData(), static_cast<int>(pass.size()), salt, sizeof salt, 100000,
                          EVP_sha256(), sizeof keyAndIv, keyAndIv) != 1)
        return false;
    QByteArray out("Salted__");
    out.append(reinterpret_cast<const char*>(salt), sizeof salt);
    const qsizetype header = out.size();
    // PKCS#7 padding adds 1 to 8 bytes, so plain size + 8 is enough. For example, 10 plain bytes
    // give 16 bytes of ciphertext and a 32-byte file.
    out.resize(header + plain.size() + 8);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0;
    int tail = 0;
    // Each step runs only if the one before succeeded; the context is freed either way just below.
    const bool ok =
        ctx && EVP_EncryptInit_ex(ctx, EVP_des_ede3_cbc(), nullptr, keyAndIv, keyAndIv + 24) == 1 &&
        EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data() + header), &n,
                          reinterpret_cast<const unsigned char*>(plain.constData()),
                          static_cast<int>(plain.size())) == 1 &&
        EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data() + header + n), &tail) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return false;
    // Trims the buffer to what the cipher actually produced.
    out.resize(header + n + tail);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(out) == out.size();
}

#ifdef Q_OS_WIN
namespace {

// The Unix path of a Windows path under Wine, empty elsewhere.
QString unixPath(const QString& path)
{
    using UnixName = char*(CDECL*)(LPCWSTR);
    // The export is looked up at run time; outside Wine it is missing and the result is empty.
    const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixName)
        return {};
    char* name = unixName(QDir::toNativeSeparators(path).toStdWString().c_str());
    const QString result = name ? QString::fromUtf8(name) : QString();
    // The returned buffer is released on the process heap.
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

// Runs a Unix program under Wine, which does not see a Unix process end: so it waits until done()
// says that its work is there (ten seconds at most).
template <typename Done> void runUnixTool(const QString& program, const QStringList& args, Done&& done)
{
    // The program is started detached because its end cannot be waited for, so completion is
    // judged by done() instead.
    if (!QProcess::startDetached(program, args))
        return;
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000)
        QThread::msleep(20);
}

} // namespace
#endif

// Tries a directory symbolic link, then a junction, then (under Wine) a Unix link, and reports
// whether link now resolves to a folder.
bool makeDirectoryLink(const QString& target, const QString& link)
{
#ifdef Q_OS_WIN
    const std::wstring to = QDir::toNativeSeparators(target).toStdWString();
    const std::wstring from = QDir::toNativeSeparators(link).toStdWString();
    // Without privileges only in developer mode; Wine returns success and makes nothing.
    if (CreateSymbolicLinkW(from.c_str(), to.c_str(),
                            SYMBOLIC_LINK_FLAG_DIRECTORY | 0x2 /* unprivileged */) &&
        QFileInfo(link).isDir())
        return true;
    // A junction needs no privilege.
    if (QDir().mkdir(link)) {
        // A folder can be opened only with backup semantics, and open-reparse-point addresses the
        // folder itself rather than anything it points to.
        const HANDLE h = CreateFileW(from.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        const std::wstring substitute = L"\\??\\" + to;
        struct {
            DWORD tag;
            WORD length;
            WORD reserved;
            WORD substituteOffset, substituteLength, printOffset, printLength;
            WCHAR names[1024];
        } data{};
        bool made = false;
        // Names are counted in WCHARs: both paths plus their two terminating nulls must fit the
        // 1024-element buffer.
        if (h != INVALID_HANDLE_VALUE && substitute.size() + to.size() + 2 < 1024) {
            data.tag = IO_REPARSE_TAG_MOUNT_POINT;
            data.substituteLength = static_cast<WORD>(substitute.size() * sizeof(WCHAR));
            data.printOffset = static_cast<WORD>(data.substituteLength + sizeof(WCHAR));
            data.printLength = static_cast<WORD>(to.size() * sizeof(WCHAR));
            std::memcpy(data.names, substitute.c_str(), data.substituteLength);
            std::memcpy(reinterpret_cast<char*>(data.names) + data.printOffset, to.c_str(), data.printLength);
            // The length counts the four offset WORDs (8 bytes) plus both names and the final
            // null: for the example above, 8 + 18 + 8 + 2 = 36.
            data.length = static_cast<WORD>(8 + data.printOffset + data.printLength + sizeof(WCHAR));
            DWORD returned = 0;
            // The buffer size passed adds the 8-byte header of tag, length and reserved, which the
            // length field does not count.
            made = DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, &data, data.length + 8, nullptr, 0, &returned,
                                   nullptr);
        }
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
        if (made)
            return true;
        // Removes the empty folder made for a failed junction, so the Unix fallback can create the
        // link.
        QDir().rmdir(link);
    }
    // Wine follows the links of the Unix file system below it.
    const QString unixTarget = unixPath(target);
    const QString unixLink = unixPath(link);
    if (!unixTarget.isEmpty() && !unixLink.isEmpty())
        runUnixTool(QStringLiteral("/bin/ln"), {QStringLiteral("-s"), unixTarget, unixLink},
                    [&] { return QFileInfo(link).isDir(); });
    return QFileInfo(link).isDir();
#else
    return QFile::link(target, link);
#endif
}

// Removes the link entry itself, never the folder it points to.
bool removeDirectoryLink(const QString& link)
{
#ifdef Q_OS_WIN
    // A junction or a Windows link is a folder entry; Wine removes neither kind of a Unix link.
    const std::wstring path = QDir::toNativeSeparators(link).toStdWString();
    if (RemoveDirectoryW(path.c_str()) || DeleteFileW(path.c_str()))
        return true;
    const QString unixLink = unixPath(link);
    // Waits until the link is gone: exists() follows the link, so a dangling link is caught by
    // isSymLink().
    if (!unixLink.isEmpty())
        runUnixTool(QStringLiteral("/bin/rm"), {QStringLiteral("-f"), unixLink},
                    [&] { return !QFileInfo(link).exists() && !QFileInfo(link).isSymLink(); });
    // Counts as done only when the path no longer exists.
    return !QFileInfo::exists(link);
#else
    return QFile::remove(link);
#endif
}

#ifdef Q_OS_WIN
namespace {
// Calls the named ntdll function on the process; a non-negative status counts as success.
bool suspendOrResume(qint64 pid, const char* function)
{
    using Call = LONG(NTAPI*)(HANDLE);
    const auto call = reinterpret_cast<Call>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), function)));
    const HANDLE process = OpenProcess(PROCESS_SUSPEND_RESUME, FALSE, static_cast<DWORD>(pid));
    const bool ok = call && process && call(process) >= 0;
    if (process)
        CloseHandle(process);
    return ok;
}
} // namespace
#endif

bool stopProcess(qint64 pid)
{
#ifdef Q_OS_WIN
    return suspendOrResume(pid, "NtSuspendProcess");
#else
    // SIGSTOP cannot be caught or ignored, so the process halts until continueProcess.
    return ::kill(static_cast<pid_t>(pid), SIGSTOP) == 0;
#endif
}

bool continueProcess(qint64 pid)
{
#ifdef Q_OS_WIN
    return suspendOrResume(pid, "NtResumeProcess");
#else
    return ::kill(static_cast<pid_t>(pid), SIGCONT) == 0;
#endif
}

HeldFile::HeldFile(const QString& path)
{
#ifdef Q_OS_WIN
    // Read and write are shared but deletion is not, so another process cannot delete the file
    // while this handle is open.
    const HANDLE h = CreateFileW(QDir::toNativeSeparators(path).toStdWString().c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    // An invalid handle equals -1 as a qintptr, so the destructor's check matches the default of
    // m_native.
    m_held = h != INVALID_HANDLE_VALUE;
    m_native = reinterpret_cast<qintptr>(h);
#else
    // The descriptor is kept even when locking fails, and the destructor closes it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    m_native = fd;
    // A non-blocking exclusive lock: if another owner already holds the file, held() is false and
    // the constructor does not wait.
    m_held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
#endif
}

HeldFile::~HeldFile()
{
#ifdef Q_OS_WIN
    // Closes only a handle that was opened.
    if (m_native != reinterpret_cast<qintptr>(INVALID_HANDLE_VALUE))
        CloseHandle(reinterpret_cast<HANDLE>(m_native));
#else
    if (m_native >= 0)
        ::close(static_cast<int>(m_native));
#endif
}

} // namespace ostrandtest
