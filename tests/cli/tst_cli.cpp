/*
 * Runs the tolvane-cli program in a new temporary application directory for each test and checks
 * its exit code, standard output, standard error and the files it leaves behind. Key files come
 * from test data. The packing library is the real built one, or an echo library that fails on
 * purpose and prints the arguments it received, so the tests can see the exact pass phrase bytes
 * and paths the program would pass on. Arguments that QProcess cannot express are passed as raw
 * bytes through the shell. A strace run checks that the key record is never written to disk in
 * readable form.
 */
#include "masterdata/uCast.h"
#include "masterdata/uclassStamm.h"
#include "packer/u3Des.h"
#include "support/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using namespace tolvane::testutil;

namespace {

using Result = CliResult;

// The platform file name of the packing library, used both for copying the real library and for
// putting the echo library in its place.
const QString kLibrary = tolvane::PackingBridge::libraryFileName();

// A stand-in for the packing library that answers with its arguments as the error text, the
// pass phrase in hex: "null|file list|archive base|pass phrase bytes".
void installEchoLibrary(const QString& appDir)
{
    // QFile::copy does not overwrite an existing file, so any earlier library is removed first.
    QFile::remove(appDir + "/" + kLibrary);
    QVERIFY(QFile::copy(fakePackingLibrary("echo"), appDir + "/" + kLibrary));
}

// Runs tolvane-cli with arguments given as bytes, which QProcess cannot pass (it encodes
// QStrings): the shell's printf writes them.
Result runCliBytes(const QList<QByteArray>& args)
{
    // exec replaces the shell with tolvane-cli, so the exit code read below belongs to the program
    // and not to sh.
    QString script = QStringLiteral("exec '" TOLVANE_BIN_DIR "/tolvane-cli'");
    for (const QByteArray& arg : args) {
        QString octal;
        for (const char c : arg)
            octal += QStringLiteral("\\%1").arg(uint(uchar(c)), 3, 8, QLatin1Char('0'));
        // The double quotes around $(printf …) keep each argument whole even if its bytes contain
        // spaces.
        script += QStringLiteral(" \"$(printf '%1')\"").arg(octal);
    }
    QProcess p;
    p.start("sh", {"-c", script});
    // If the shell does not start, or the program runs past 60 seconds, the result is
    // default-constructed.
    if (!p.waitForStarted() || !p.waitForFinished(60000))
        return {};
    // A crash or kill gives code -1, so no test expecting 0, 1 or 2 can pass by accident.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            consoleText(p.readAllStandardOutput()), consoleText(p.readAllStandardError())};
}

} // namespace

// Each slot is one test function; the ones ending in _data supply the rows for the slot of the
// same name.
class TestCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void usageErrors_data();
    void usageErrors();
    void keysListAndShow();
    void packAndUnpack();
    void keysNew_data();
    void keysNew();
    void keysSetFollowsTheKeyWindowRules();
    void passPhraseFromStdin_data();
    void passPhraseFromStdin();
    void packKeepsTheOldArchive_data();
    void packKeepsTheOldArchive();
    void keysListNamesFilesThatDidNotLoad();
    void undecodableFileNameIsNamed();
    void noPlainRecordIsEverWritten();

private:
    // init replaces this directory before every test function; the previous QTemporaryDir is
    // destroyed and removes its files.
    std::unique_ptr<QTemporaryDir> m_app;
    QString app() const { return m_app->path(); }
};

void TestCli::init()
{
    m_app = std::make_unique<QTemporaryDir>();
    QVERIFY(m_app->isValid());
}

void TestCli::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no command") << QStringList{};
    QTest::newRow("unknown command") << QStringList{"zaubern"};
    QTest::newRow("unknown option") << QStringList{"keys", "list", "--bunt"};
    QTest::newRow("yes and no") << QStringList{"--yes", "--no", "keys", "list"};
    QTest::newRow("option without value") << QStringList{"keys", "set", "hh10203", "--root"};
    QTest::newRow("show without number") << QStringList{"keys", "show"};
    QTest::newRow("pack without files") << QStringList{"pack", "basis"};
}

void TestCli::usageErrors()
{
    QFETCH(QStringList, args);
    const Result r = runCli(QStringList{"--app-dir", app()} + args);
    // Every usage error ends with exit code 2 and the usage text on standard error, unlike the
    // code 1 of refused actions below.
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains("Aufruf: tolvane-cli"), qPrintable(r.err));
}

void TestCli::keysListAndShow()
{
    for (const char* name : {"issued1.key", "hh10203.key"})
        QVERIFY(QFile::copy(dataFile(name), m_app->filePath(name)));
    Result r = runCli({"--app-dir", app(), "keys", "list"});
    QCOMPARE(r.code, 0);
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    // One line per loaded key file, so both copied files loaded.
    QCOMPARE(lines.size(), 2);
    const QStringList first = lines[0].split('\t');
    // Fields are separated by tabs: registration number, file name, kind of key file, date, then
    // the directories.
    QCOMPARE(first.mid(0, 3), (QStringList{"hh10203", "hh10203.key", "eigene Keydatei"}));
    QCOMPARE(first.mid(4), (QStringList{"/qs/", "/qs/Export/", "/qs/Antwort/", "/qs/News/"}));
    // The own key file carries a real date, unlike the issued file on the next line, which shows
    // the "no details" text.
    QVERIFY(first[3].startsWith("Stand: ") && first[3] != "Stand: bisher keine Angaben");
    QCOMPARE(lines[1].split('\t').mid(0, 4),
             (QStringList{"vq00001", "issued1.key", "VQZ-Keydatei", "Stand: bisher keine Angaben"}));

    r = runCli({"--app-dir", app(), "keys", "show", "hh10203"});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.contains("Registriernummer: hh10203\n"));
    QVERIFY(r.out.contains("Passphrase:       (verborgen)\n"));
    // Without --show-passphrase the phrase must not appear anywhere in the output.
    QVERIFY(!r.out.contains("geheim123"));
    r = runCli({"--app-dir", app(), "keys", "show", "hh10203", "--show-passphrase"});
    QVERIFY(r.out.contains("Passphrase:       geheim123\n"));

    // Lookup by registration number keeps the case as typed: the upper-case number finds no key
    // file and gives exit code 1.
    r = runCli({"--app-dir", app(), "keys", "show", "HH10203"});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err, QStringLiteral("Fehler: Zur Registriernummer \"HH10203\" gibt es keine Keydatei.\n"));
}

void TestCli::packAndUnpack()
{
    const QString lib = QStringLiteral(TOLVANE_BIN_DIR "/") + kLibrary;
    // The real packing library may not be built in every configuration, and the round trip below
    // needs it.
    if (!QFile::exists(lib))
        QSKIP("the packing library is not built");
    QTemporaryDir work;
    // The pack command reads the pass phrase from standard input; answer is --yes or --no for the
    // question about an existing archive.
    const auto pack = [&](const QString& answer, const QStringList& files) {
        return runCli(QStringList{"--app-dir", app(), answer, "pack", work.filePath("t-hh10203-4")} + files +
                          QStringList{"--passphrase-stdin"},
                      "geheim123\n");
    };
    const auto unpack = [&](const QString& out, const QByteArray& phrase) {
        return runCli({"--app-dir", app(), "unpack", work.filePath("t-hh10203-4.zip.3des"),
                       work.filePath(out), "--passphrase-stdin"},
                      phrase);
    };
    // Without the library beside it, the bridge's own message.
    QVERIFY(writeAll(work.filePath("Header.4"), "Kopf"));
    // The library has not yet been copied into the application directory, so packing fails in the
    // bridge.
    Result r = pack("--no", {work.filePath("Header.4")});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err,
             QStringLiteral("Fehler: Function \"Pack\" oder Dll \"Ostrandcore.dll\" nicht gefunden.\n"));

    QVERIFY(QFile::copy(lib, m_app->filePath(kLibrary)));
    QVERIFY(QDir(work.path()).mkpath("sub/tiefer"));
    QVERIFY(writeAll(work.filePath("sub/tiefer/daten.4"), "Inhalt"));
    // A directory is packed with its contents; the nested file is checked after unpacking.
    r = pack("--no", {work.filePath("Header.4"), work.filePath("sub")});
    QCOMPARE(r.code, 0);
    QVERIFY2(QFile::exists(work.filePath("t-hh10203-4.zip.3des")), qPrintable(r.err));

    // An existing archive is replaced only on Yes.
    r = pack("--no", {work.filePath("Header.4")});
    QCOMPARE(r.code, 1);

    r = unpack("aus", "geheim123\n");
    QCOMPARE(r.code, 0);
    QCOMPARE(readAll(work.filePath("aus/Header.4")), QByteArray("Kopf"));
    QCOMPARE(readAll(work.filePath("aus/sub/tiefer/daten.4")), QByteArray("Inhalt"));

    // A wrong pass phrase fails and leaves no extracted file behind.
    r = unpack("aus2", "falsch123\n");
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.startsWith("Fehler: "));
    QVERIFY(!QFileInfo::exists(work.filePath("aus2/Header.4")));

    // On Yes the new archive takes the place of the old one.
    QVERIFY(writeAll(work.filePath("Header.4"), "Neuer Kopf"));
    QCOMPARE(pack("--yes", {work.filePath("Header.4")}).code, 0);
    QCOMPARE(unpack("aus3", "geheim123\n").code, 0);
    // Only Header.4 is in the new archive, so the old archive's sub directory is gone: the archive
    // is replaced, not added to.
    QCOMPARE(QDir(work.filePath("aus3")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"Header.4"});
    QCOMPARE(readAll(work.filePath("aus3/Header.4")), QByteArray("Neuer Kopf"));
}

void TestCli::keysNew_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    // Leading and trailing spaces are dropped and the number is lower-cased before the file name
    // is formed.
    QTest::newRow("trimmed and lower-cased") << "  HH10205 " << 0 << "hh10205.key"
                                             << "";
    // Six and eight characters are both refused; only seven pass.
    QTest::newRow("too short") << "hh1020" << 1 << ""
                               << "Informationen: Die eingegeben Registriernummer \"hh1020\" - (Ländercode + "
                                  "Registriercode) muß 7-stellig sein.\n";
    QTest::newRow("too long")
        << "hh102055" << 1 << ""
        << "Informationen: Die eingegeben Registriernummer \"hh102055\" - (Ländercode + "
           "Registriercode) muß 7-stellig sein.\n";
}

void TestCli::keysNew()
{
    QFETCH(QString, input);
    QFETCH(int, code);
    QFETCH(QString, file);
    QFETCH(QString, message);
    const Result r = runCli({"--app-dir", app(), "keys", "new", input});
    QCOMPARE(r.code, code);
    QCOMPARE(r.err, message);
    // A refused number leaves the application directory without files; an accepted one leaves
    // exactly the new key file.
    QCOMPARE(QDir(app()).entryList(QDir::Files), file.isEmpty() ? QStringList() : QStringList{file});
}

void TestCli::keysSetFollowsTheKeyWindowRules()
{
    QVERIFY(QFile::copy(dataFile("issued1.key"), m_app->filePath("issued1.key")));
    // Creates the empty record that the following refusals must leave byte for byte unchanged.
    QCOMPARE(runCli({"--app-dir", app(), "keys", "new", "hh10203"}).code, 0);
    const QByteArray emptyRecord = readAll(m_app->filePath("hh10203.key"));
    // An existing key file is never replaced by an empty record.
    Result r = runCli({"--app-dir", app(), "keys", "new", "HH10203"});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.startsWith("Warnung: Für die Registriernummer \"hh10203\" gibt es bereits die Key-Datei "));
    QCOMPARE(readAll(m_app->filePath("hh10203.key")), emptyRecord);

    // Seven characters are one fewer than the minimum of eight, so the phrase is refused and the
    // file is unchanged.
    r = runCli({"--app-dir", app(), "keys", "set", "hh10203", "--passphrase-stdin"}, "1234567\n");
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err, QStringLiteral("Informationen: Bitte geben Sie mindestens 8 zeichen für den "
                                   "Verschlüsselungscode an.\n"));
    QCOMPARE(readAll(m_app->filePath("hh10203.key")), emptyRecord);

    r = runCli({"--app-dir", app(), "keys", "set", "hh10203", "--passphrase-stdin", "--root", app()},
               "12345678\n");
    QCOMPARE(r.code, 0);
    r = runCli({"--app-dir", app(), "keys", "show", "hh10203", "--show-passphrase"});
    QVERIFY(r.out.contains("Passphrase:       12345678\n"));
    // A directory is kept as typed, with the platform's separator appended.
    QVERIFY(r.out.contains("Stammverzeichnis: " + app() + QDir::separator() + "\n"));
    // The text after "Passphrase-Stand: " up to the line end is the pass phrase date; it is
    // compared after the directory change below.
    const QString keyStand = r.out.section("Passphrase-Stand: ", 1).section('\n', 0, 0);
    QVERIFY(!keyStand.isEmpty() && keyStand != "bisher keine Angaben");

    // A missing directory stops the save; changing only a directory keeps the pass phrase date.
    r = runCli({"--app-dir", app(), "keys", "set", "hh10203", "--news", app() + "/fehlt"});
    QCOMPARE(r.code, 1);
    // The missing directory is named with the separator already appended.
    QCOMPARE(r.err, "Fehler: Das angegebene Verzeichnis \"" + app() + "/fehlt" + QDir::separator() +
                        "\" existiert nicht. Bitte prüfen Sie dies.\n");
    // The next save happens more than a second later, so the directory date can differ from the
    // pass phrase date checked below.
    QTest::qWait(1100);
    QVERIFY(QDir(app()).mkdir("News"));
    QCOMPARE(runCli({"--app-dir", app(), "keys", "set", "hh10203", "--news", app() + "/News"}).code, 0);
    r = runCli({"--app-dir", app(), "keys", "show", "hh10203"});
    QCOMPARE(r.out.section("Passphrase-Stand: ", 1).section('\n', 0, 0), keyStand);
    QVERIFY(r.out.section("Verzeichnisse-Stand: ", 1).section('\n', 0, 0) != keyStand);
    QVERIFY(r.out.contains("News:             " + app() + "/News" + QDir::separator() + "\n"));

    // The pass phrase of an issued key file stays as the data-receiving body issued it.
    const QByteArray issued = readAll(m_app->filePath("issued1.key"));
    r = runCli({"--app-dir", app(), "keys", "set", "vq00001", "--passphrase-stdin"}, "anderesPasswort\n");
    // An issued key file refuses a new pass phrase, and its bytes stay as they were.
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err,
             QStringLiteral("Fehler: Die Passphrase einer VQZ-Keydatei kann nicht geändert werden.\n"));
    QCOMPARE(readAll(m_app->filePath("issued1.key")), issued);
}

void TestCli::passPhraseFromStdin_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("bytes"); // hex of what the library gets and the key file holds
    // An empty message means the pass phrase is accepted.
    QTest::addColumn<QString>("message");  // when refused, without the caption
    QTest::addColumn<bool>(
        "passPhraseRule"); // refused by the pass phrase rule (the key window shows it as information)
    const QString invalid = QStringLiteral("Die Passphrase auf der Standardeingabe enthält Bytes, die in der "
                                           "Zeichenkodierung UTF-8 kein Zeichen bilden. Bitte geben Sie die "
                                           "Passphrase in UTF-8 ein.");
    // Windows-1252 on every platform: the receiving side derives the archive key from these bytes.
    QTest::newRow("umlaut") << QByteArray("P\xc3\xa4sswort1\n") << QByteArray("50e47373776f727431") << ""
                            << false;
    // Only the first line counts and the CR before the LF is dropped, so this row and the next
    // expect the same bytes.
    QTest::newRow("CRLF line end") << QByteArray("geheim123\r\nRest") << QByteArray("67656865696d313233")
                                   << "" << false;
    QTest::newRow("no line end") << QByteArray("geheim123") << QByteArray("67656865696d313233") << ""
                                 << false;
    // Replaced by U+FFFD, "P\xe4sswort1" and "P\xf6sswort1" would open each other's archives.
    QTest::newRow("Windows-1252 byte") << QByteArray("P\xe4sswort1\n") << QByteArray() << invalid << false;
    // A lead byte without its continuation byte is just as invalid as a lone Windows-1252 byte.
    QTest::newRow("sequence cut off") << QByteArray("geheim12\xc3\n") << QByteArray() << invalid << false;
    // As a C string the library would see "abc".
    QTest::newRow("NUL")
        << QByteArray("abc\0defgh\n", 10) << QByteArray()
        << "Die Passphrase enthält ein Steuerzeichen (U+0000). Bitte wählen Sie eine Passphrase "
           "ohne Steuerzeichen."
        << true;
    // Valid UTF-8, but the character has no Windows-1252 byte, so the pass phrase rule refuses it
    // with the information caption.
    QTest::newRow("outside Windows-1252")
        << QByteArray("P\xc4\x81sswort1\n") << QByteArray()
        << QStringLiteral(
               "Die Passphrase enthält das Zeichen \"ā\" (U+0101), das im Zeichensatz Windows-1252 nicht "
               "vorkommt. Die Passphrase wird in diesem Zeichensatz gespeichert und zur Verschlüsselung "
               "verwendet; bitte wählen Sie eine Passphrase ohne dieses Zeichen.")
        << true;
}

void TestCli::passPhraseFromStdin()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QFETCH(bool, passPhraseRule);
    // With the echo library every pack and unpack fails, and its error text shows exactly the
    // arguments it got.
    installEchoLibrary(app());
    QTemporaryDir work;
    QVERIFY(writeAll(work.filePath("Header.4"), "Kopf"));

    // pack and unpack: the echo library shows what it got, so it answers with an error text. A
    // refused pass phrase is refused as it is read, before the question about the existing archive.
    const QString archive = work.filePath("t-hh10203-4.zip.3des");
    // An existing archive forces the confirmation question, which appears in the output before the
    // echo when the phrase is accepted.
    QVERIFY(writeAll(archive, "alt"));
    Result r = runCli({"--app-dir", app(), "--yes", "pack", work.filePath("t-hh10203-4"),
                       work.filePath("Header.4"), "--passphrase-stdin"},
                      input);
    QCOMPARE(r.code, 1);
    // An accepted phrase gives the confirmation, the answer taken from --yes, then the echo with
    // the file list, the archive base and the pass phrase bytes in hex; a refused one gives only
    // the refusal.
    QCOMPARE(r.err, message.isEmpty() ? "Bestätigung: Die Datei \"" + native(archive) +
                                            "\" existiert bereits. Soll sie ersetzt werden?\n-> Ja (--yes)\n"
                                            "Fehler: null|" +
                                            native(work.filePath("Header.4")) + "|" +
                                            native(work.filePath("t-hh10203-4")) + "|" + bytes + "\n"
                                      : "Fehler: " + message + "\n");
    // Header.4 is not an archive, but the echo library only reports what it receives, so unpack
    // shows the same bytes as pack.
    r = runCli(
        {"--app-dir", app(), "unpack", work.filePath("Header.4"), work.filePath("aus"), "--passphrase-stdin"},
        input);
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err, message.isEmpty() ? "Fehler: " + native(work.filePath("Header.4")) + "|" +
                                            native(work.filePath("aus")) + "|" + bytes + "\n"
                                      : "Fehler: " + message + "\n");

    // keys set: the key window's rules, and the record holds the same bytes.
    QCOMPARE(runCli({"--app-dir", app(), "keys", "new", "hh10203"}).code, 0);
    const QByteArray before = readAll(m_app->filePath("hh10203.key"));
    r = runCli({"--app-dir", app(), "keys", "set", "hh10203", "--passphrase-stdin"}, input);
    if (message.isEmpty()) {
        QCOMPARE(r.code, 0);
        QCOMPARE(r.err, QString());
        tolvane::TCast cast;
        // The key file is stored encrypted; TCast decrypts it so the stored pass phrase can be
        // compared.
        const QByteArray plain = cast.decrypt(readAll(m_app->filePath("hh10203.key")));
        // The byte at offset 141 past kKey gives the pass phrase length, and the phrase starts at
        // the next byte.
        const int length = plain.at(tolvane::TStammRec::kKey + 141);
        QCOMPARE(plain.mid(tolvane::TStammRec::kKey + 142, length).toHex(), bytes);
    } else {
        QCOMPARE(r.code, 1);
        // Refusals by the pass phrase rule are captioned as information and encoding refusals as
        // errors, as in the key window.
        QCOMPARE(r.err, (passPhraseRule ? "Informationen: " : "Fehler: ") + message + "\n");
        QCOMPARE(readAll(m_app->filePath("hh10203.key")), before);
    }
}

void TestCli::packKeepsTheOldArchive_data()
{
    QTest::addColumn<QString>(
        "input"); // "=" the archive itself, "link" a symbolic link to it, "hard" a hard link
    QTest::newRow("packing fails") << "Header.4";
    QTest::newRow("input is the archive") << "=";
    QTest::newRow("input is a link to the archive") << "link";
    QTest::newRow("input is a hard link to the archive") << "hard";
}

void TestCli::packKeepsTheOldArchive()
{
    QFETCH(QString, input);
    // Every pack fails, so the old archive's content at the end shows whether it was kept.
    installEchoLibrary(app()); // every pack "fails" with an error text
    QTemporaryDir work;
    const QString archive = work.filePath("t-hh10203-4.zip.3des");
    QVERIFY(writeAll(archive, "altes Archiv"));
    QVERIFY(writeAll(work.filePath("Header.4"), "Kopf"));
    // For "=" the input path is replaced by the archive itself; for the link cases this path
    // becomes a second name for the archive.
    QString file = work.filePath(input);
    if (input == u"=")
        file = archive;
    else if (input == u"link") {
#ifdef Q_OS_WIN
        QSKIP("QFile::link makes a Windows shortcut, a file of its own and not a second name of the archive");
#endif
        QVERIFY(QFile::link(archive, file));
    } else if (input == u"hard")
        QVERIFY(hardLink(archive, file));

    const Result r = runCli(
        {"--app-dir", app(), "--yes", "pack", work.filePath("t-hh10203-4"), file, "--passphrase-stdin"},
        "geheim123\n");
    QCOMPARE(r.code, 1);
    // A plain input file gets through to the library, whose failure must still leave the old
    // archive in place.
    if (input == u"Header.4") {
        QCOMPARE(r.err, "Bestätigung: Die Datei \"" + native(archive) +
                            "\" existiert bereits. Soll sie ersetzt werden?\n"
                            "-> Ja (--yes)\nFehler: null|" +
                            native(file) + "|" + native(work.filePath("t-hh10203-4")) +
                            "|67656865696d313233\n");
    } else {
        // Any input that resolves to the archive, directly or through a link, is refused before
        // packing.
        QCOMPARE(r.err,
                 "Fehler: Die Datei \"" + native(file) + "\" ist das Archiv \"" + native(archive) +
                     "\", das geschrieben werden soll. Ein Archiv kann nicht sich selbst enthalten.\n");
    }
    QCOMPARE(readAll(archive), QByteArray("altes Archiv"));
}

void TestCli::keysListNamesFilesThatDidNotLoad()
{
    QVERIFY(QFile::copy(dataFile("hh10203.key"), m_app->filePath("hh10203.key")));
    // The copy keeps the name stored inside for hh10203.key, so the mismatch moves it to "Deleted
    // Keyfiles".
    QVERIFY(
        QFile::copy(dataFile("hh10203.key"), m_app->filePath("hh10204.key"))); // stored name does not match
    // short.key is too short to read fully and fails with a read-past-end error.
    QVERIFY(QFile::copy(dataFile("short.key"), m_app->filePath("short.key")));
    // Mode 0644 lets the file load but triggers the permissions warning on non-Windows systems.
    QVERIFY(QFile::setPermissions(m_app->filePath("hh10203.key"), QFile::ReadOwner | QFile::WriteOwner |
                                                                      QFile::ReadGroup | QFile::ReadOther));
    Result r = runCli({"--app-dir", app(), "keys", "list"});
    // Exit code 1 because some files did not load, although one key is still listed.
    QCOMPARE(r.code, 1);
    QVERIFY(r.out.startsWith("hh10203\thh10203.key\t"));
    QCOMPARE(r.out.count('\n'), 1);
    QString expected =
        "Informationen: Der Key-Dateiname " + native(m_app->filePath("hh10204.key")) +
        " stimmt nicht mit dem in der Keydatei hinterlegten Dateinamen überein. Der Datenschutz "
        "dieser Datei ist nicht mehr gewährleistet. Die unsichere Key-Datei wird aus dem "
        "Tolvane-Anwendungsverzeichnis gelöscht.\n"
        "Fehler: " +
        native(m_app->filePath("short.key")) + ": Versuch hinter dem Dateiende zu lesen\n";
#ifndef Q_OS_WIN
    // Copied by hand, readable by all: it loads and is named with the remedy. (Windows files have no
    // such modes.)
    expected += "Warnung: Die Key-Datei \"" + m_app->filePath("hh10203.key") +
                "\" ist auch für andere Benutzer zugänglich (Zugriffsrechte 0644). Abhilfe: chmod 600 " +
                m_app->filePath("hh10203.key") + "\n";
#endif
    QCOMPARE(r.err, expected);
    QVERIFY(QFile::exists(m_app->filePath("Deleted Keyfiles/hh10204.key")));

    // With the short file gone and the mode set to 0600, listing succeeds with no messages at all.
    QVERIFY(QFile::remove(m_app->filePath("short.key")));
    QVERIFY(QFile::setPermissions(m_app->filePath("hh10203.key"), QFile::ReadOwner | QFile::WriteOwner));
    r = runCli({"--app-dir", app(), "keys", "list"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.err, QString());
}

void TestCli::undecodableFileNameIsNamed()
{
#ifdef Q_OS_WIN
    QSKIP("Windows hands arguments over as UTF-16: no file name is undecodable there");
#endif
    QTemporaryDir work;
    const QByteArray dir = QFile::encodeName(work.path());
    // The name is built as raw bytes so that it cannot be decoded as UTF-8.
    const QByteArray name = dir + "/M\xe4ller.4"; // Windows-1252, not UTF-8
    QVERIFY(writeAll(QFile::decodeName(dir + "/ok.4"), "x"));
    // The file is made with open on the raw byte name, since a QString path would have to be
    // decoded first.
    const int fd = ::open(name.constData(), O_CREAT | O_WRONLY, 0600);
    QVERIFY(fd >= 0);
    ::close(fd);
    // runCliBytes is needed because QProcess takes QString arguments and cannot pass the
    // undecodable name.
    const Result r = runCliBytes({"--app-dir", QFile::encodeName(app()), "pack", dir + "/t-hh10203-4",
                                  dir + "/ok.4", name, "--passphrase-stdin"});
    QCOMPARE(r.code, 1);
    // The position counts from 1: "/M" follows the directory, so 0xE4 is byte dir.size()+3; with a
    // 6-byte directory it is the ninth byte.
    QCOMPARE(r.err,
             "Fehler: Der Aufrufparameter \"" + work.path() +
                 "/M\\xE4ller.4\" ist kein gültiger Text in der "
                 "Zeichenkodierung UTF-8: das Byte 0xE4 an Stelle " +
                 QString::number(dir.size() + 3) +
                 " bildet kein Zeichen. tolvane-cli kann solche Datei- und Ordnernamen nicht verarbeiten; "
                 "bitte benennen Sie die Datei oder den Ordner um.\n");
    // The whole call is refused, so not even ok.4 is packed.
    QVERIFY(!QFile::exists(work.filePath("t-hh10203-4.zip.3des")));
    QCOMPARE(::unlink(name.constData()), 0); // QTemporaryDir cannot name it either
}

void TestCli::noPlainRecordIsEverWritten()
{
    // strace sees every write the process makes; the plain record's stored name must never be among them.
    QProcess probe;
    // The probe only checks that strace can be run; if not, the test is skipped.
    probe.start("strace", {"-V"});
    if (!probe.waitForStarted() || !probe.waitForFinished() || probe.exitCode() != 0)
        QSKIP("strace is not installed");
    QVERIFY(QFile::copy(dataFile("hh10203.key"), m_app->filePath("hh10203.key")));
    // keys set refuses directories that do not exist, so the Export directory is made before the
    // run.
    QVERIFY(QDir(app()).mkdir("Export"));
    const QString trace = m_app->filePath("trace.txt");
    QProcess p;
    // LeakSanitizer cannot run under ptrace; a sanitizer build would otherwise fail here.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    p.setProcessEnvironment(env);
    // -f follows child processes, -s 100000 prints whole buffers, and -xx prints every byte in hex
    // so the byte patterns below can be searched.
    p.start("strace", {"-f",        "-e",       "trace=write,pwrite64,writev",
                       "-s",        "100000",   "-xx",
                       "-o",        trace,      TOLVANE_BIN_DIR "/tolvane-cli",
                       "--app-dir", app(),      "keys",
                       "set",       "hh10203",  "--root",
                       app(),       "--export", app() + "/Export",
                       "--answer",  app(),      "--news",
                       app()});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    const QByteArray log = readAll(trace);
    // This write result shows the encrypted record was written, so the search below looks at a run
    // that really saved.
    QVERIFY(log.contains(") = 4752\n")); // the encrypted record was written
    // "\x0bhh10203.key" as strace prints it with -xx.
    QVERIFY(!log.contains("\\x0b\\x68\\x68\\x31\\x30\\x32\\x30\\x33\\x2e\\x6b\\x65\\x79"));
    // A second byte pattern from the record must not appear in any traced write either.
    QVERIFY(!log.contains("\\x07\\x68\\x68\\x31\\x30\\x32\\x30\\x33"));
    // Only the key file and the trace remain, so no other file, temporary or not, is left behind.
    QCOMPARE(QDir(app()).entryList(QDir::Files), (QStringList{"hh10203.key", "trace.txt"}));
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
