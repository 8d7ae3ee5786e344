/*
 * Checks PackingBridge, which loads the packing library from the application directory it is given
 * and calls its Pack and UnPack exports. Each case builds its own application directory holding
 * nothing, bytes that are no library, a prebuilt fake or the real built library. It then drives
 * PackFiles and UnpackArchive and checks three things: the dialogs ScriptedDialogs recorded, the
 * text returned in errorText, and, through a replaced runner, which calls reached the library. The
 * echo fake sends its arguments back through errorText, so their encoding is checked byte for
 * byte; the real library is checked by a round trip and by decrypting its archive with openssl.
 */
#include "packer/u3Des.h"
#include "support/ScriptedDialogs.h"
#include "support/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tolvane;
using namespace tolvane::testutil;

namespace {

// Texts of the error dialogs. The not-found pair covers a library that is missing, will not load
// or lacks the export; the raised pair covers a call that fails. Comparisons are exact, so every
// character counts, including the spaces and the CR LF inside the raised texts.
const QString kPackNotFound = QStringLiteral("Function \"Pack\" oder Dll \"Ostrandcore.dll\" nicht gefunden.");
const QString kUnPackNotFound = QStringLiteral("Function \"UnPack \" oder dll \"Ostrandcore.dll\" nicht gefunden.");
const QString kPackRaised =
    QStringLiteral("Beim Aufruf der Funktion \"Pack\" der Ostrandcore.dll ist ein \r\nFehler aufgetreten.");
const QString kUnPackRaised =
    QStringLiteral("Beim Aufruf der Funktion \"UnPack\" der Ostrandcore.dll ist ein \r\nFehler aufgetreten.");

QString builtLibrary(const QString& fileName)
{
    return QStringLiteral(TOLVANE_BIN_DIR "/") + fileName;
}

// Puts the built packing library into appDir; false when it is not built.
bool installRealLibrary(const QTemporaryDir& app)
{
    // Looks the library up under the same file name the bridge loads, so the copy lands where
    // PackingBridge looks for it.
    const QString real = builtLibrary(PackingBridge::libraryFileName());
    if (!QFile::exists(real))
        return false;
    QFile::copy(real, app.filePath(PackingBridge::libraryFileName())); // a failure shows as "nicht gefunden"
    return true;
}

} // namespace

class TestU3Des : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void brokenLibrary_data();
    void brokenLibrary();
    void passesArgumentsAsGiven();
    void refusedBeforeTheCall_data();
    void refusedBeforeTheCall();
    void umlautPassPhraseOpensWithOpenssl();
    void libraryInWorkingDirectoryIsNotUsed();
    void realLibraryRoundTrip();
};

// An empty name leaves the directory without a library. garbage writes bytes by hand. Every other
// name copies a prebuilt fake. Only throws gets as far as a call, so only it yields the raised
// texts.
void TestU3Des::brokenLibrary_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("packMessage");
    QTest::addColumn<QString>("unpackMessage");
    QTest::newRow("missing") << QString() << kPackNotFound << kUnPackNotFound;
    QTest::newRow("not a library") << "garbage" << kPackNotFound << kUnPackNotFound;
    QTest::newRow("no such export") << "noexport" << kPackNotFound << kUnPackNotFound;
    QTest::newRow("call raises") << "throws" << kPackRaised << kUnPackRaised;
}

void TestU3Des::brokenLibrary()
{
    QFETCH(QString, library);
    QFETCH(QString, packMessage);
    QFETCH(QString, unpackMessage);
    QTemporaryDir app;
    const QString target = app.filePath(PackingBridge::libraryFileName());
    if (library == u"garbage")
        QVERIFY(writeAll(target, "MZ this is no library"));
    else if (!library.isEmpty())
        QVERIFY(QFile::copy(fakePackingLibrary(library), target));

    ScriptedDialogs dialogs;
    PackingBridge bridge(app.path(), dialogs);
    // What reached the library, with what the busy display was told.
    QList<BusyActivity> calls;
    // Runs each library call at once on this thread and records the busy-display activity it came
    // with, so the test can count the calls and see which direction each one announced.
    bridge.runner = [&calls](const BusyActivity& activity, const std::function<void()>& call) {
        calls << activity;
        call();
    };
    // errorText starts non-empty so that the comparison below shows a refused call clears it.
    QString errorText = QStringLiteral("alt");
    QVERIFY(!bridge.PackFiles(app.filePath("t-hh10203-4"), "geheim123", {app.filePath("a.4")}, errorText,
                              BusyActivity{"t-hh10203-4.zip.3des", "Transaktion 1 von 1"}));
    QCOMPARE(errorText, QString());
    // The third member false marks the unpack direction; calls[1].packing reports it back below.
    QVERIFY(!bridge.UnpackArchive(app.filePath("v_x"), "geheim123", app.filePath("a.zip.3des"), errorText,
                                  BusyActivity{"a.zip.3des", {}, false}));
    QCOMPARE(dialogs.shown.size(), 2);
    QCOMPARE(dialogs.shown[0].kind, Dialogs::Kind::Error);
    QCOMPARE(dialogs.shown[0].text, packMessage);
    QCOMPARE(dialogs.shown[1].kind, Dialogs::Kind::Error);
    QCOMPARE(dialogs.shown[1].text, unpackMessage);
    // Only a library that loads and has the export is called, each time behind the busy display
    // of its own direction.
    if (library == u"throws") {
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls[0].file, QStringLiteral("t-hh10203-4.zip.3des"));
        QCOMPARE(calls[0].step, QStringLiteral("Transaktion 1 von 1"));
        QVERIFY(calls[0].packing);
        QCOMPARE(calls[1].file, QStringLiteral("a.zip.3des"));
        QVERIFY(!calls[1].packing);
    } else {
        QCOMPARE(calls.size(), 0);
    }
}

void TestU3Des::passesArgumentsAsGiven()
{
    QTemporaryDir app;
    QVERIFY(QFile::copy(fakePackingLibrary("echo"), app.filePath(PackingBridge::libraryFileName())));
    ScriptedDialogs dialogs;
    PackingBridge bridge(app.path(), dialogs);
    QString errorText;
    // Paths in UTF-8 on every platform, also with letters that no ANSI code page of a German Windows
    // holds; the pass phrase (shown in hex) in Windows-1252.
    QVERIFY(bridge.PackFiles("/qs/Export/t-hh10203-4", QStringLiteral("pässwort€"),
                             {"/daten/Header.4", QStringLiteral("/daten/Müller Łódź.4")}, errorText));
    // Reply of the echo fake: the fields are split by |, the file list is joined with ;, then come
    // the base path as given and the pass phrase in hex.
    QCOMPARE(errorText,
             QStringLiteral(
                 "null|/daten/Header.4;/daten/Müller Łódź.4|/qs/Export/t-hh10203-4|70e47373776f727480"));
    // UnpackArchive takes target, pass phrase, archive, yet the echo lists archive, target, then
    // pass phrase hex.
    QVERIFY(bridge.UnpackArchive(QStringLiteral("/qs/Antwort/v_a-hh10203-4.zip.3des"),
                                 QStringLiteral("Grüße"), "/mail/a-hh10203-4.zip.3des", errorText));
    QCOMPARE(errorText,
             QStringLiteral("/mail/a-hh10203-4.zip.3des|/qs/Antwort/v_a-hh10203-4.zip.3des|4772fcdf65"));
    QVERIFY(dialogs.shown.isEmpty());
}

// Rows the bridge refuses before any call: a semicolon in a listed file path, a pass phrase
// character outside Windows-1252, or a control character. The last column is empty when unpacking
// goes ahead and = when it shows the same text as packing.
void TestU3Des::refusedBeforeTheCall_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("passPhrase");
    QTest::addColumn<QString>("packMessage");
    QTest::addColumn<QString>("unpackMessage"); // unpacking the first file; empty: it is called
    const QString semicolon = QStringLiteral(
        "Die Datei \"%1\" kann nicht verpackt werden: ihr Pfad enthält ein Semikolon (\";\"), das die "
        "Packbibliothek als Trennzeichen zwischen Dateien liest. Bitte benennen Sie die Datei oder ihren "
        "Ordner "
        "um.");
    const QString control = QStringLiteral("Die Passphrase enthält ein Steuerzeichen (%1). Bitte wählen Sie "
                                           "eine Passphrase ohne Steuerzeichen.");
    // Only the file list is split at ";": an archive path with one is passed on.
    QTest::newRow("semicolon in a file name") << QStringList{"/x/semi/a.txt", "/x/semi/report;b.txt"}
                                              << "geheim123" << semicolon.arg("/x/semi/report;b.txt") << "";
    QTest::newRow("semicolon in a folder name")
        << QStringList{"/x/se;mi/a.txt"} << "geheim123" << semicolon.arg("/x/se;mi/a.txt") << "";
    QTest::newRow("character outside Windows-1252")
        << QStringList{"/x/a.txt"} << QStringLiteral("Pāsswort1")
        << QStringLiteral(
               "Die Passphrase enthält das Zeichen \"ā\" (U+0101), das im Zeichensatz Windows-1252 "
               "nicht vorkommt. Die Passphrase wird in diesem Zeichensatz gespeichert und zur "
               "Verschlüsselung verwendet; bitte wählen Sie eine Passphrase ohne dieses Zeichen.")
        << "=";
    // The library would see the C string "abc" and encrypt with it.
    QTest::newRow("NUL") << QStringList{"/x/a.txt"} << QString::fromLatin1("abc\0defgh", 9)
                         << control.arg("U+0000") << "=";
    QTest::newRow("tab") << QStringList{"/x/a.txt"} << "geheim\t123" << control.arg("U+0009") << "=";
}

void TestU3Des::refusedBeforeTheCall()
{
    QFETCH(QStringList, files);
    QFETCH(QString, passPhrase);
    QFETCH(QString, packMessage);
    QFETCH(QString, unpackMessage);
    // Expands the = marker, so a row need not repeat the pack text.
    if (unpackMessage == u"=")
        unpackMessage = packMessage;
    QTemporaryDir app;
    QVERIFY(QFile::copy(fakePackingLibrary("echo"), app.filePath(PackingBridge::libraryFileName())));
    ScriptedDialogs dialogs;
    PackingBridge bridge(app.path(), dialogs);
    int calls = 0;
    bridge.runner = [&calls](const BusyActivity&, const std::function<void()>& call) {
        ++calls;
        call();
    };

    QString errorText = QStringLiteral("alt");
    QVERIFY(!bridge.PackFiles("/x/t-hh10203-4", passPhrase, files, errorText));
    QCOMPARE(errorText, QString());
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].kind, Dialogs::Kind::Error);
    QCOMPARE(dialogs.shown[0].text, packMessage);
    QCOMPARE(calls, 0); // the library was never called

    // Drops the pack dialog, so the unpack check sees only its own.
    dialogs.clear();
    errorText = QStringLiteral("alt");
    // The first listed file serves as the archive path. For the semicolon rows the call goes
    // ahead, since only file lists are split at ;.
    const bool called = bridge.UnpackArchive("/x/v_a", passPhrase, files.first(), errorText);
    QCOMPARE(called, unpackMessage.isEmpty());
    QCOMPARE(dialogs.texts(), unpackMessage.isEmpty() ? QStringList() : QStringList{unpackMessage});
    if (called)
        QCOMPARE(errorText, files.first() + "|/x/v_a|" + passPhrase.toLatin1().toHex());
}

// Puts the echo fake in the working directory and on LD_LIBRARY_PATH while the application
// directory stays empty. The bridge must still report not found, so it loads only from its own
// directory.
void TestU3Des::libraryInWorkingDirectoryIsNotUsed()
{
    QTemporaryDir app;
    QTemporaryDir planted;
    QVERIFY(QFile::copy(fakePackingLibrary("echo"), planted.filePath(PackingBridge::libraryFileName())));
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(planted.path()));
    qputenv("LD_LIBRARY_PATH", planted.path().toUtf8());
    ScriptedDialogs dialogs;
    PackingBridge bridge(app.path(), dialogs);
    QString errorText;
    const bool called = bridge.PackFiles("x", "geheim123", {"y"}, errorText);
    // Restores the working directory before any check, so a failing QVERIFY cannot leave later
    // cases running in the planted folder.
    QDir::setCurrent(previous);
    QVERIFY(!called);
    QCOMPARE(dialogs.texts(), QStringList{kPackNotFound});
}

// Packs a one-line header and a 100000-byte file whose name holds non-ASCII letters. The archive
// name adds .zip.3des to the base path given.
void TestU3Des::realLibraryRoundTrip()
{
    QTemporaryDir app;
    if (!installRealLibrary(app))
        QSKIP("the packing library is not built");
    QTemporaryDir work;
    const QString src = work.filePath("Header.4");
    const QString data = work.filePath(QStringLiteral("Daten äöü Ł.4"));
    QVERIFY(writeAll(src, "Kopfzeile\n"));
    QVERIFY(writeAll(data, QByteArray(100000, 'q')));
    ScriptedDialogs dialogs;
    PackingBridge bridge(app.path(), dialogs);
    QString errorText;
    QVERIFY(bridge.PackFiles(work.filePath("t-hh10203-4"), "geheim123", {src, data}, errorText));
    QCOMPARE(errorText, QString());
    QVERIFY(QFile::exists(work.filePath("t-hh10203-4.zip.3des")));

    // The unpack target is a folder; the packed files appear below it under their original names.
    const QString out = work.filePath("v_t-hh10203-4.zip.3des");
    QVERIFY(bridge.UnpackArchive(out, "geheim123", work.filePath("t-hh10203-4.zip.3des"), errorText));
    QCOMPARE(errorText, QString());
    QCOMPARE(readAll(out + "/Header.4"), QByteArray("Kopfzeile\n"));
    QCOMPARE(readAll(out + QStringLiteral("/Daten äöü Ł.4")), QByteArray(100000, 'q'));

    // A wrong pass phrase is the library's error text, not a failed call.
    QVERIFY(bridge.UnpackArchive(work.filePath("v_falsch"), "falsch!!", work.filePath("t-hh10203-4.zip.3des"),
                                 errorText));
    // A wrong pass phrase comes back as text in errorText; the call still returns true and shows
    // no dialog.
    QVERIFY(!errorText.isEmpty());
    QVERIFY(dialogs.shown.isEmpty());
}

// The receiving side derives the archive key from the Windows-1252 bytes of the pass phrase, as
// openssl does from the bytes of a pass phrase file.
void TestU3Des::umlautPassPhraseOpensWithOpenssl()
{
    QTemporaryDir app;
    if (!installRealLibrary(app))
        QSKIP("the packing library is not built");
    QTemporaryDir work;
    QVERIFY(writeAll(work.filePath("Header.4"), "Kopfzeile\n"));
    ScriptedDialogs dialogs;
    PackingBridge bridge(app.path(), dialogs);
    QString errorText;
    QVERIFY(bridge.PackFiles(work.filePath("t-hh10203-4"), QStringLiteral("Pässwort1"),
                             {work.filePath("Header.4")}, errorText));
    QCOMPARE(errorText, QString());

    // Writes the candidate bytes to a file and lets openssl decrypt the archive with them. A
    // failure to start, a timeout or a non-zero exit gives an empty result.
    const auto decrypt = [&](const QByteArray& passBytes) {
        const QString pw = work.filePath("pw");
        writeAll(pw, passBytes);
        QProcess openssl;
        openssl.start("openssl", {"enc", "-d", "-des-ede3-cbc", "-pbkdf2", "-iter", "100000", "-md", "sha256",
                                  "-pass", "file:" + pw, "-in", work.filePath("t-hh10203-4.zip.3des")});
        if (!openssl.waitForStarted() || !openssl.waitForFinished(60000) || openssl.exitCode() != 0)
            return QByteArray();
        return openssl.readAllStandardOutput();
    };
    // Only the single-byte Windows-1252 ä opens the archive to a zip signature; the two UTF-8
    // bytes of ä must not.
    QVERIFY(decrypt("P\xe4sswort1").startsWith("PK\x03\x04"));
    QVERIFY(!decrypt("P\xc3\xa4sswort1").startsWith("PK\x03\x04"));
}

QTEST_GUILESS_MAIN(TestU3Des)
#include "tst_u3des.moc"
