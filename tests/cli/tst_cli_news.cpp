#include "support/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace tolvane::testutil;

// tolvane-cli news drives the news area's own logic: the same names, questions and messages as
// the two groups of the window.
class TestCliNews : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void createsAndDecrypts();
    void overwriteQuestionAndSaveFolder();
    void chosenDirectoryAndFileManager();
    void failedArchiveCopyExitsWithOne();
    void failuresAndUsage_data();
    void failuresAndUsage();

private:
    // Prepends `--app-dir` so the CLI reads the key files and the packing library that `init` put
    // into this test's app folder.
    CliResult cli(const QStringList& args) { return runCli(QStringList{"--app-dir", m_app->path()} + args); }
    // Native path below the data folder; `data()` and `data("News/")` keep their trailing
    // separator, which is how the CLI prints news directories in its messages.
    QString data(const QString& name = {}) const { return native(m_data->path() + u'/' + name); }
    // The log lives in `m_tools`, which outlasts every test, so `init` deletes it before each one.
    QString opened() const { return m_tools.filePath("geoeffnet.txt"); }

    // Lives for the whole test case and holds the logging `xdg-open` script.
    QTemporaryDir m_tools;
    // Replaced in every `init`; resetting the pointer deletes the previous test's folder, so no
    // key file or output carries over.
    std::unique_ptr<QTemporaryDir> m_app;
    std::unique_ptr<QTemporaryDir> m_data;
};

// Content of the news files made with the standard tools; decrypted folders are compared against
// it.
const QMap<QString, QByteArray> kContent{{"Rundschreiben.txt", "Rundschreiben\n"}};

void TestCliNews::initTestCase()
{
    // A file manager that notes which folder it was asked to open.
    const QString script = m_tools.filePath("xdg-open");
    // The script appends its first argument as one line to the log; the log path is single-quoted
    // so spaces in the temporary path survive the shell.
    QVERIFY(writeAll(script, "#!/bin/sh\necho \"$1\" >> '" + opened().toUtf8() + "'\n"));
    // Without the owner's execute bit the script could not be started as a program found through
    // PATH.
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Putting the tools folder first makes a PATH lookup for `xdg-open` find this script before
    // any installed file manager.
    qputenv("PATH", m_tools.path().toUtf8() + ':' + qgetenv("PATH"));
}

void TestCliNews::init()
{
    QFile::remove(opened());
    m_app = std::make_unique<QTemporaryDir>();
    m_data = std::make_unique<QTemporaryDir>();
    // `quelle` holds the sources, `News` is hh10203's news directory, `Post` takes files made by
    // the standard tools, and `Anders` is the target for `--target` and `--choose-dir`.
    for (const char* dir : {"quelle", "News", "Post", "Anders"})
        QVERIFY(QDir(data()).mkpath(dir));
    QVERIFY(writeKeyFile(m_app->path(), "hh10203", {.desKey = "geheim-123", .newsDir = data("News/")}));
    // `Fehlt/` is deliberately never created, so every hh10204 run meets a news directory that
    // does not exist.
    QVERIFY(writeKeyFile(m_app->path(), "hh10204", {.desKey = "zweite-456", .newsDir = data("Fehlt/")}));
    QVERIFY(installPackingLibrary(m_app->path()));
    QVERIFY(writeAll(data("quelle/Bericht.txt"), "Bericht\n"));
    QVERIFY(writeAll(data("quelle/Daten.csv"), "a;b\n1;2\n"));
}

void TestCliNews::createsAndDecrypts()
{
    // The description `Info-12-2002` appears as `Info_12_2002` in the file name, following the
    // pattern n-REGNR-DESCRIPTION.zip.3des inside the registration's news directory.
    const QString file = data("News/n-hh10203-Info_12_2002.zip.3des");
    CliResult r = cli({"news", "create", "hh10203", "--description", "Info-12-2002",
                       data("quelle/Bericht.txt"), data("quelle/Daten.csv")});
    // `QVERIFY2` prints stderr on failure, so a refused command shows its own message.
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // A successful create prints one line: the news file, a tab, and its archive folder, which is
    // the file name with `v_` in front.
    QCOMPARE(r.out, file + '\t' + data("News/v_n-hh10203-Info_12_2002.zip.3des") + '\n');
    QCOMPARE(r.err, "Informationen: Newsdatei \"" + file + "\" wurde erfolgreich erstellt.\n");
    // Opened with hh10203's key by the standard tools, the news file must hold both sources byte
    // for byte.
    QCOMPARE(openWithStandardTools(file, "geheim-123"),
             (QMap<QString, QByteArray>{{"Bericht.txt", "Bericht\n"}, {"Daten.csv", "a;b\n1;2\n"}}));

    QVERIFY(makeWithStandardTools(data("Post/n-hh10203-Antwort.zip.3des"), kContent, "geheim-123"));
    // Decrypts two files in one call: one lying in Post, and the news file just created, whose
    // `v_` folder already exists as its archive folder.
    r = cli({"news", "decrypt", data("Post/n-hh10203-Antwort.zip.3des"), file});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // One output folder per line, in argument order. The file from Post still lands in hh10203's
    // News directory. The second gets `_1` because create already used the unnumbered name.
    QCOMPARE(r.out, data("News/v_n-hh10203-Antwort.zip.3des") + '\n' +
                        data("News/v_n-hh10203-Info_12_2002.zip.3des_1") + '\n');
    // A successful decrypt writes nothing to stderr.
    QCOMPARE(r.err, QString());
    QCOMPARE(filesBelow(data("News/v_n-hh10203-Antwort.zip.3des")), kContent);
    QCOMPARE(filesBelow(data("News/v_n-hh10203-Info_12_2002.zip.3des_1")).keys(),
             (QStringList{"Bericht.txt", "Daten.csv"}));
    QVERIFY(!QFile::exists(opened()));
}

void TestCliNews::overwriteQuestionAndSaveFolder()
{
    const QString file = data("News/n-hh10203-Info.zip.3des");
    const QStringList args{"news", "create", "hh10203", "--description", "Info", data("quelle/Bericht.txt")};
    QCOMPARE(cli(args).code, 0);
    // Kept so the refused overwrite can be shown to leave the file's bytes alone.
    const QByteArray first = readAll(file);
    // `--no` answers the overwrite question. The question and the answer given are echoed to
    // stderr, and the command exits 1 without writing to stdout.
    CliResult r = cli(QStringList{"--no"} + args);
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err,
             "Bestätigung: Die Datei \"n-hh10203-Info.zip.3des existiert bereits, soll diese überschrieben "
             "werden?\n-> Nein (--no)\n");
    QCOMPARE(r.out, QString());
    QCOMPARE(readAll(file), first);
    r = cli(QStringList{"--yes"} + args);
    QCOMPARE(r.code, 0);
    QVERIFY(readAll(file) != first); // a new salt
    // `_1` because the first create already took the unnumbered archive folder.
    QVERIFY(QFileInfo(data("News/v_n-hh10203-Info.zip.3des_1")).isDir());

    // Without a news directory --target answers the save dialog; there is no archive folder.
    r = cli({"news", "create", "hh10204", "--description", "Info", data("quelle/Bericht.txt"), "--target",
             data("Anders")});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // With no news directory there is no archive folder, so the line ends in a tab followed
    // directly by the newline.
    QCOMPARE(r.out, data("Anders/n-hh10204-Info.zip.3des") + "\t\n");
    QCOMPARE(QDir(data("Anders")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"n-hh10204-Info.zip.3des"});
    // Without it the save dialog counts as cancelled, and the message says why and what helps.
    r = cli({"news", "create", "hh10204", "--description", "Zwei", data("quelle/Bericht.txt")});
    // hh10204's news directory `Fehlt/` does not exist and no `--target` was given, so the save
    // dialog counts as cancelled.
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QString());
    const QString hint =
        " Geben Sie mit --target ORDNER an, in welchem Ordner die Newsdatei erstellt werden soll.\n";
    QCOMPARE(r.err, "Fehler: Das Newsverzeichnis \"" + data("Fehlt/") +
                        "\" der Registriernummer \"hh10204\" existiert nicht." + hint);
    // A key record without any news directory.
    QVERIFY(writeKeyFile(m_app->path(), "hh10205", {.desKey = "dritte-789"}));
    r = cli({"news", "create", "hh10205", "--description", "Drei", data("quelle/Bericht.txt")});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err,
             "Fehler: Für die Registriernummer \"hh10205\" ist kein Newsverzeichnis hinterlegt." + hint);
    // Neither refused create left anything in `Anders`.
    QCOMPARE(QDir(data("Anders")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"n-hh10204-Info.zip.3des"});
}

void TestCliNews::chosenDirectoryAndFileManager()
{
    // Packed with hh10204's key; its news directory is missing, so only `--choose-dir` gives an
    // output folder.
    QVERIFY(makeWithStandardTools(data("Post/n-hh10204-Info.zip.3des"), kContent, "zweite-456"));
#ifdef Q_OS_WIN
    // Windows' explorer.exe from the system folder cannot be stood in for here: that part is left out.
    const QStringList explorer;
#else
    // `--explorer` asks for the output folder to be opened in the file manager once decryption is
    // done.
    const QStringList explorer{"--explorer"};
#endif
    CliResult r = cli(
        QStringList{"news", "decrypt", data("Post/n-hh10204-Info.zip.3des"), "--choose-dir", data("Anders")} +
        explorer);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QString folder = data("Anders/v_n-hh10204-Info.zip.3des");
    QCOMPARE(r.out, folder + '\n');
    // The chooser's prompt is still printed as information, even though `--choose-dir` answered
    // it.
    QCOMPARE(r.err,
             QStringLiteral("Informationen: Bitte wählen Sie ein Ausgabepfad für die entschlüsselten Dateien "
                            "aus.\n"));
    QCOMPARE(filesBelow(folder), kContent);
#ifndef Q_OS_WIN
    // The file manager may write its log after the CLI has already returned, so the log is polled
    // until it holds the folder.
    QTRY_COMPARE(readAll(opened()), folder.toUtf8() + '\n');
#endif

    // Without a chosen folder the file is not decrypted.
    r = cli({"news", "decrypt", data("Post/n-hh10204-Info.zip.3des")});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QString());

    // A library error is shown, and fails the command; the output folder is still printed.
    QVERIFY(makeWithStandardTools(data("Post/n-hh10203-Falsch.zip.3des"), kContent, "anders-789"));
    r = cli({"news", "decrypt", data("Post/n-hh10203-Falsch.zip.3des")});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, data("News/v_n-hh10203-Falsch.zip.3des") + '\n');
    QCOMPARE(r.err, "Fehler: Die Datei \"" + data("Post/n-hh10203-Falsch.zip.3des") +
                        "\" konnte nicht entschlüsselt werden: falsches Passwort oder beschädigte Datei.\n");
#ifndef Q_OS_WIN
    // Gives a file manager that should not have started 200 ms to write; the log must still hold
    // only the earlier folder.
    QTest::qWait(200);
    QCOMPARE(readAll(opened()), folder.toUtf8() + '\n'); // no file manager without --explorer
#endif
}

// Room for the news file but not for the archive copies: reported instead of the success message,
// exit status 1.
void TestCliNews::failedArchiveCopyExitsWithOne()
{
    // Skipped where the platform offers no per-process file size limit.
    SKIP_WITHOUT_FILE_SIZE_LIMIT();
    // 300000 repeated bytes pack far below the 100000-byte limit, but a plain copy of this file in
    // the archive folder would exceed it.
    QVERIFY(writeAll(data("quelle/Gross.csv"), QByteArray(300000, 'x')));
    CliResult r;
    // The limit is in force only while the lambda runs, so the checks that follow are unaffected.
    withFileSizeLimit(100000, [&] {
        r = cli({"news", "create", "hh10203", "--description", "Info", data("quelle/Bericht.txt"),
                 data("quelle/Gross.csv")});
    });
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err, "Fehler: " +
                        archiveFolderFullText("Die Newsdatei \"" + data("News/n-hh10203-Info.zip.3des") +
                                                  "\" wurde erstellt",
                                              data("quelle/Gross.csv")) +
                        "\n");
    // The news file itself was made, so its path is still printed, followed by an empty archive
    // field.
    QCOMPARE(r.out, data("News/n-hh10203-Info.zip.3des") + "\t\n");
    // `QDir::Hidden` is included so that hidden leftovers are counted too; only the news file may
    // remain, with no partial archive folder.
    QCOMPARE(QDir(data("News")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"n-hh10203-Info.zip.3des"});
}

void TestCliNews::failuresAndUsage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("err");
    // Exit code 2 marks usage errors. An empty expected stderr means `failuresAndUsage` does not
    // compare the usage text.
    QTest::newRow("no action") << QStringList{"news"} << 2 << QString();
    QTest::newRow("unknown action") << QStringList{"news", "send"} << 2 << QString();
    // A leading `@` is replaced by a path below the data folder in `failuresAndUsage`; the data
    // function cannot call `data()` itself.
    QTest::newRow("no description") << QStringList{"news", "create", "hh10203", "@quelle/Bericht.txt"} << 2
                                    << QString();
    QTest::newRow("no file") << QStringList{"news", "create", "hh10203", "--description", "Info"} << 2
                             << QString();
    QTest::newRow("nothing to decrypt") << QStringList{"news", "decrypt"} << 2 << QString();
    QTest::newRow("unknown number") << QStringList{"news",          "create", "hh99999",
                                                   "--description", "Info",   "@quelle/Bericht.txt"}
                                    << 1
                                    << "Fehler: Zur Registriernummer \"hh99999\" gibt es keine Keydatei.\n";
    // `../Info` contains a `/`, one of the characters a description may not hold.
    QTest::newRow("description with a folder")
        << QStringList{"news", "create", "hh10203", "--description", "../Info", "@quelle/Bericht.txt"} << 1
        << "Fehler: Die Dateibezeichnung darf keines der Zeichen \\ / : * ? \" < > | und keine Steuerzeichen "
           "enthalten.\n";
    // This news file is never created; hh99999 has no key record in the app folder.
    QTest::newRow("no key record for the news file")
        << QStringList{"news", "decrypt", "@Post/n-hh99999-Info.zip.3des"} << 1
        << "Fehler: Für die Registriernummer \"hh99999\" sind keine Stammdaten vorhanden, keine "
           "Entschlüsselung "
           "möglich.\n";
}

void TestCliNews::failuresAndUsage()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, err);
    // Expands the `@` arguments, e.g. `@quelle/Bericht.txt` becomes the native path of that source
    // file.
    for (QString& a : args) {
        if (a.startsWith(u'@'))
            a = data(a.mid(1));
    }
    const CliResult r = cli(args);
    QCOMPARE(r.code, code);
    // No failure, usage error or refusal writes anything to stdout.
    QCOMPARE(r.out, QString());
    if (!err.isEmpty())
        QCOMPARE(r.err, err);
    // Every failure must leave the news directory empty and must not leave a file named `Info`
    // beside the sources.
    QVERIFY(QDir(data("News")).isEmpty());
    QVERIFY(!QFileInfo::exists(data("quelle/Info")));
}

QTEST_GUILESS_MAIN(TestCliNews)
#include "tst_cli_news.moc"
