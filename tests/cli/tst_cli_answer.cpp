/*
 * Runs tolvane-cli "answer decrypt" as a child process against throwaway app and data folders,
 * then checks its exit code, its stderr messages and its stdout lines of the form "file<TAB>output
 * folder". init builds fresh Post, Antwort and gewaehlt folders, two key files (hh10203 with an
 * answer folder, hh10204 without one) and the packing library, so every test starts from the same
 * state. Each answer file made by make holds an Antwort.csv whose bytes are the file's own name,
 * so the unpacked result can be matched to the input it came from. Expected texts write "@" for
 * the data folder and are resolved by expand.
 */
#include "packer/u3Des.h"
#include "support/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tolvane::testutil;

// tolvane-cli answer decrypt runs the answer area's dialog run over the files given, with its
// messages on stderr and one line per unpacked file on stdout.
class TestCliAnswer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void names_data();
    void names();
    void repeatedRunsAndSeveralFiles();
    void libraryMissing();
    void controlCharactersStayInTheirField();
    void eightDecryptionsAtOnce();
    void fifoIsRefusedAtOnce();
    void usage_data();
    void usage();

private:
    // Prepending --app-dir makes the process read key files and the packing library only from this
    // test's app folder.
    CliResult cli(const QStringList& args) { return runCli(QStringList{"--app-dir", m_app->path()} + args); }
    // With no name the result ends in a separator, so expand turns "@Post/x" into the data folder,
    // "Post" and "x" without a doubled separator.
    QString data(const QString& name = {}) const { return native(m_data->path() + u'/' + name); }
    // "@" stands for the data folder.
    QString expand(QString text) const { return native(text.replace(u'@', data())); }
    // The default pass phrase equals the desKey of both key files, so passing another one yields a
    // file that does not decrypt. QVERIFY here returns only from make, not from the calling test.
    void make(const QString& name, const QByteArray& passPhrase = "geheim-123")
    {
        QVERIFY(makeWithStandardTools(data("Post/") + name, {{"Antwort.csv", name.toUtf8()}}, passPhrase));
    }

    // Recreated in init for every test; replacing a QTemporaryDir deletes the previous test's
    // folder with it.
    std::unique_ptr<QTemporaryDir> m_app;
    std::unique_ptr<QTemporaryDir> m_data;
};

void TestCliAnswer::init()
{
    m_app = std::make_unique<QTemporaryDir>();
    m_data = std::make_unique<QTemporaryDir>();
    for (const char* dir : {"Post", "Antwort", "gewaehlt"})
        QVERIFY(QDir(data()).mkpath(dir));
    // Only hh10203 names an answer folder, so its output lands in Antwort; hh10204 drives the rows
    // where a folder must be chosen.
    QVERIFY(writeKeyFile(m_app->path(), "hh10203", {.desKey = "geheim-123", .answerDir = data("Antwort/")}));
    QVERIFY(writeKeyFile(m_app->path(), "hh10204", {.desKey = "geheim-123"}));
    QVERIFY(installPackingLibrary(m_app->path()));
}

// Rows give the file name (a leading "-" means it is never made), extra options, exit code, and
// stdout and stderr with "@" for the data folder.
void TestCliAnswer::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    // Printed whenever the key has no answer folder: alone it ends the run with 1, and with
    // --choose-dir the named folder is used.
    const QString chooseFolder =
        "Informationen: Bitte wählen Sie ein Ausgabepfad für die entschlüsselten Dateien aus.\n";
    QTest::newRow("lower case") << "a-hh10203-4.zip.3des" << QStringList() << 0
                                << "a-hh10203-4.zip.3des\t@Antwort/v_a-hh10203-4.zip.3des\n"
                                << "";
    QTest::newRow("capitals") << "A-HH10203-4.ZIP.3DES" << QStringList() << 0
                              << "A-HH10203-4.ZIP.3DES\t@Antwort/v_A-HH10203-4.ZIP.3DES\n"
                              << "";
    // The message quotes the transaction part "x" in lower case although the name holds "X".
    QTest::newRow("transaction number")
        << "A-HH10203-X.ZIP.3DES" << QStringList() << 1 << ""
        << "Informationen: Die Transaktionsnummer \"x\" ist nicht nummerisch angegeben. Richtig wäre z.B. "
           "\"a-hh10203-4.zip.3des\"\n";
    QTest::newRow("news file")
        << "n-hh10203-4.zip.3des" << QStringList() << 1 << ""
        << "Informationen: Die Nameskonvention der Antwortdatei \"n-hh10203-4.zip.3des\" "
           "ist nicht korrekt. Richtig wäre z.B. \"a-hh10203-4.zip.3des\"\n";
    QTest::newRow("no key record") << "a-hh99999-4.zip.3des" << QStringList() << 1 << ""
                                   << "Fehler: Für die Registriernummer \"hh99999\" sind keine Stammdaten "
                                      "vorhanden, keine Entschlüsselung möglich.\n";
    // The dash is stripped in names(), so the run gets a path that does not exist and the message
    // quotes that full path.
    QTest::newRow("missing file")
        << "-a-hh10203-7.zip.3des" << QStringList() << 1 << ""
        << "Fehler: Die angegeben Datei \"@Post/a-hh10203-7.zip.3des\" existiert nicht! "
           "[Abbruch]\n";
    QTest::newRow("no answer directory: skipped")
        << "a-hh10204-4.zip.3des" << QStringList() << 1 << "" << chooseFolder;
    // Options follow the file on the command line, and "@gewaehlt" is expanded to a real folder
    // before the run.
    QTest::newRow("no answer directory: --choose-dir")
        << "a-hh10204-4.zip.3des" << QStringList{"--choose-dir", "@gewaehlt"} << 0
        << "a-hh10204-4.zip.3des\t@gewaehlt/v_a-hh10204-4.zip.3des\n"
        << chooseFolder;
}

void TestCliAnswer::names()
{
    QFETCH(QString, name);
    QFETCH(QStringList, options);
    QFETCH(int, code);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // A leading "-" marks a file that is not there.
    if (name.startsWith(u'-'))
        name.remove(0, 1);
    else
        make(name);
    for (QString& o : options)
        o = expand(o);
    const CliResult r = cli(QStringList{"answer", "decrypt", data("Post/") + name} + options);
    QCOMPARE(r.err, expand(err));
    QCOMPARE(r.out, expand(out));
    QCOMPARE(r.code, code);
    // On success the output folder is the second tab field of the single stdout line; trimmed
    // drops its line break.
    if (code == 0) {
        const QString folder = expand(out).section(u'\t', 1).trimmed();
        // The folder must hold exactly one Antwort.csv, whose bytes are the name the file was made
        // with.
        QCOMPARE(filesBelow(folder), (QMap<QString, QByteArray>{{"Antwort.csv", name.toUtf8()}}));
    }
}

void TestCliAnswer::repeatedRunsAndSeveralFiles()
{
    make("a-hh10203-4.zip.3des");
    const QString file = data("Post/a-hh10203-4.zip.3des");
    // The first run unpacks into v_a-hh10203-4.zip.3des, so the next two runs meet an existing
    // file and ask.
    QCOMPARE(cli({"answer", "decrypt", file}).code, 0);
    const QString question = "Bestätigung: Die Datei \"a-hh10203-4.zip.3des existiert bereits, soll diese "
                             "überschrieben werden?\n";
    // --no declines the question: nothing goes to stdout and the exit code is 1.
    CliResult r = cli({"--no", "answer", "decrypt", file});
    QCOMPARE(r.err, question + "-> Nein (--no)\n");
    QCOMPARE(r.out, QString());
    QCOMPARE(r.code, 1);
    r = cli({"--yes", "answer", "decrypt", file});
    QCOMPARE(r.err, question + "-> Ja (--yes)\n");
    // With --yes the unnumbered folder is taken, so the next free name with suffix "_1" is used.
    QCOMPARE(r.out, expand("a-hh10203-4.zip.3des\t@Antwort/v_a-hh10203-4.zip.3des_1\n"));
    QCOMPARE(r.code, 0);

    // A missing file in the middle is skipped; a wrong pass phrase is reported and still listed.
    make("a-hh10203-5.zip.3des", "anders-456");
    make("a-hh10203-6.zip.3des");
    // File 5 fails to decrypt, file 9 was never made and file 6 is fine. Only 5 and 6 appear on
    // stdout, and any failure makes the exit code 1.
    r = cli({"answer", "decrypt", data("Post/a-hh10203-5.zip.3des"), data("Post/a-hh10203-9.zip.3des"),
             data("Post/a-hh10203-6.zip.3des")});
    QCOMPARE(r.out, expand("a-hh10203-5.zip.3des\t@Antwort/v_a-hh10203-5.zip.3des\n"
                           "a-hh10203-6.zip.3des\t@Antwort/v_a-hh10203-6.zip.3des\n"));
    // Only the start of the pass-phrase error is pinned; the missing file's message must be the
    // last one.
    QVERIFY2(r.err.startsWith("Fehler: Die Datei \"" + data("Post/a-hh10203-5.zip.3des") + "\"") &&
                 r.err.endsWith(expand("Fehler: Die angegeben Datei \"@Post/a-hh10203-9.zip.3des\" existiert "
                                       "nicht! [Abbruch]\n")),
             qPrintable(r.err));
    QCOMPARE(r.code, 1);
}

// The file is listed with its (empty) folder, but nothing was unpacked.
void TestCliAnswer::libraryMissing()
{
    make("a-hh10203-4.zip.3des");
    // Deleting the library file makes the unpack step fail after the copy and the folder name are
    // already settled.
    QVERIFY(QFile::remove(m_app->filePath(tolvane::PackingBridge::libraryFileName())));
    const CliResult r = cli({"answer", "decrypt", data("Post/a-hh10203-4.zip.3des")});
    QCOMPARE(r.err,
             QStringLiteral("Fehler: Function \"UnPack \" oder dll \"Ostrandcore.dll\" nicht gefunden.\n"));
    QCOMPARE(r.out, expand("a-hh10203-4.zip.3des\t@Antwort/v_a-hh10203-4.zip.3des\n"));
    QCOMPARE(r.code, 1);
}

// A name may hold a tab or a line break past the parts the name rules look at: the output line still
// holds one file and its folder, with those characters shown as their bytes.
void TestCliAnswer::controlCharactersStayInTheirField()
{
#ifdef Q_OS_WIN
    // Windows file names cannot contain these control characters, so the test is skipped there.
    QSKIP("Windows file names cannot hold control characters");
#endif
    // The tab, line feed and carriage return come after ".zip.3des.neu", where the name rules do
    // not look.
    const QString name = "a-hh10203-4.zip.3des.neu\tname\nzeile\r";
    make(name);
    const CliResult r = cli({"answer", "decrypt", data("Post/") + name});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    // Each control character is shown as "\x" plus two upper-case hex digits, e.g. tab 0x09 as
    // "\x09", while the folder on disk keeps the raw name.
    const QString shown = "a-hh10203-4.zip.3des.neu\\x09name\\x0Azeile\\x0D";
    QCOMPARE(r.out, expand(shown + "\t@Antwort/v_" + shown + "\n"));
    QCOMPARE(filesBelow(data("Antwort/v_") + name),
             (QMap<QString, QByteArray>{{"Antwort.csv", name.toUtf8()}}));
}

// Eight decryptions of one file at once (from the answer directory itself, so nothing is copied or
// asked), with many numbered folders taken: each gets an output folder of its own.
void TestCliAnswer::eightDecryptionsAtOnce()
{
    const QString name = "a-hh10203-4.zip.3des";
    // Made inside Antwort itself, so no run copies it from Post or meets an existing file.
    QVERIFY(makeWithStandardTools(data("Antwort/") + name, {{"Antwort.csv", "1;ok\n"}}, "geheim-123"));
    QVERIFY(QDir(data("Antwort")).mkdir("v_" + name));
    // With v_<name> and v_<name>_1 to v_<name>_2000 taken, every run has to search past 2001 names
    // before it finds a free folder.
    for (int k = 1; k <= 2000; ++k)
        QVERIFY(QDir(data("Antwort")).mkdir(QStringLiteral("v_%1_%2").arg(name).arg(k)));
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int i = 0; i < 8; ++i) {
        runs.push_back(std::make_unique<QProcess>());
        // All eight are started before any is waited on, so they race for the same free folder
        // names.
        runs.back()->start(TOLVANE_BIN_DIR "/tolvane-cli",
                           {"--app-dir", m_app->path(), "answer", "decrypt", data("Antwort/") + name});
    }
    QStringList folders;
    for (auto& run : runs) {
        QVERIFY(run->waitForFinished(60000));
        const QString err = QString::fromUtf8(run->readAllStandardError());
        QVERIFY2(run->exitCode() == 0, qPrintable(err));
        QCOMPARE(err, QString());
        const QString line = QString::fromUtf8(run->readAllStandardOutput());
        // Every run must report a numbered folder, since the unnumbered one was taken beforehand.
        QVERIFY2(line.startsWith(name + "\t" + data("Antwort/v_" + name + "_")), qPrintable(line));
        folders << line.section(u'\t', 1).trimmed();
    }
    folders.removeDuplicates();
    // Eight distinct folders after removing duplicates prove no two runs shared one.
    QCOMPARE(folders.size(), 8);
    for (const QString& folder : std::as_const(folders))
        QCOMPARE(filesBelow(folder), (QMap<QString, QByteArray>{{"Antwort.csv", "1;ok\n"}}));
}

// A FIFO named like an answer file blocked the copy for good; it is refused at once, and the next
// file goes on.
void TestCliAnswer::fifoIsRefusedAtOnce()
{
    // Skipped where the platform cannot create FIFOs.
    SKIP_WITHOUT_SPECIAL_FILES();
    const QString fifo = data("Post/a-hh10203-4.zip.3des");
    QVERIFY(makeSpecialFile("fifo", fifo));
    make("a-hh10203-5.zip.3des");
    // The FIFO comes first; opening it for the copy would block the run, so the second file shows
    // the run went on.
    const CliResult r = cli({"answer", "decrypt", fifo, data("Post/a-hh10203-5.zip.3des")});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err,
             "Fehler: \"" + fifo +
                 "\" kann nicht als Antwortdatei entschlüsselt werden: Das ist keine gewöhnliche Datei, "
                 "sondern eine benannte Pipe (FIFO).\n");
    QCOMPARE(r.out, expand("a-hh10203-5.zip.3des\t@Antwort/v_a-hh10203-5.zip.3des\n"));
    // Antwort holds only the second file's copy and its folder; nothing was created for the FIFO.
    QCOMPARE(QDir(data("Antwort")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{"a-hh10203-5.zip.3des", "v_a-hh10203-5.zip.3des"}));
}

void TestCliAnswer::usage_data()
{
    QTest::addColumn<QStringList>("args");
    // Each row is a malformed command line: missing or unknown subcommand, no file, or
    // --choose-dir without its folder.
    QTest::newRow("no subcommand") << QStringList{"answer"};
    QTest::newRow("unknown subcommand") << QStringList{"answer", "entschluesseln", "x.zip.3des"};
    QTest::newRow("no file") << QStringList{"answer", "decrypt"};
    QTest::newRow("--choose-dir without a folder") << QStringList{"answer", "decrypt", "x", "--choose-dir"};
}

void TestCliAnswer::usage()
{
    QFETCH(QStringList, args);
    const CliResult r = cli(args);
    // Usage errors exit with 2, print the synopsis on stderr and leave stdout empty.
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains("answer decrypt DATEI... [--choose-dir ORDNER]"), qPrintable(r.err));
    QCOMPARE(r.out, QString());
}

QTEST_GUILESS_MAIN(TestCliAnswer)
#include "tst_cli_answer.moc"
