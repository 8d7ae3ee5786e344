/*
 * Runs tolvane-cli "export" against a temporary app folder holding the key hh10203 (export folder
 * Export) and the packing library, and a data folder whose quelle subfolder holds the source
 * files. Each run names a registration number and header files; stdout has one line per
 * transaction, the encrypted t-hh10203-<n>.zip.3des file and its v_ archive folder separated by a
 * tab, with an empty second field where no folder was made. The tests check the overwrite question
 * under --yes and --no, --skip-existing, --target, failures midway, and the README's nightly
 * script run through sh.
 */
#include "support/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tolvane::testutil;

// tolvane-cli export drives the export area's own logic: the same transactions, questions and
// messages as the window, for a nightly export.
class TestCliExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void exportsEveryTransaction();
    void overwriteQuestionOnTheConsole();
    void laterFailureKeepsTheRecordOfEarlierTransactions();
    void failedArchiveCopyExitsWithOne();
    void skipExisting();
    void nightlyRecipeOfTheReadme();
    void failuresAndUsage_data();
    void failuresAndUsage();

private:
    CliResult cli(const QStringList& args) { return runCli(QStringList{"--app-dir", m_app->path()} + args); }
    // Unlike the answer tests there is no "@" expansion inside texts; failuresAndUsage maps only a
    // leading "@" of an argument.
    QString data(const QString& name = {}) const { return native(m_data->path() + u'/' + name); }

    std::unique_ptr<QTemporaryDir> m_app;
    std::unique_ptr<QTemporaryDir> m_data;
};

void TestCliExport::init()
{
    m_app = std::make_unique<QTemporaryDir>();
    m_data = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(data()).mkpath("quelle"));
    QVERIFY(QDir(data()).mkpath("Export"));
    QVERIFY(QDir(data()).mkpath("anders"));
    QVERIFY(writeKeyFile(m_app->path(), "hh10203", {.desKey = "geheim-123", .exportDir = data("Export/")}));
    QVERIFY(installPackingLibrary(m_app->path()));
    // Header.4 and Daten.4 share transaction 4, Header.5 alone forms 5, and Header.txt has an
    // extension that is not a number.
    for (const char* name : {"Header.4", "Daten.4", "Header.5", "Header.txt"})
        QVERIFY(writeAll(data("quelle/") + name, QByteArray(name) + " Inhalt"));
}

void TestCliExport::exportsEveryTransaction()
{
    // The headers are passed as 5 then 4, yet stdout lists 4 first, so the output follows the
    // transaction number and not the argument order.
    const CliResult r = cli({"export", "hh10203", data("quelle/Header.5"), data("quelle/Header.4")});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(r.out, data("Export/t-hh10203-4.zip.3des") + '\t' + data("Export/v_t-hh10203-4.zip.3des") +
                        '\n' + data("Export/t-hh10203-5.zip.3des") + '\t' +
                        data("Export/v_t-hh10203-5.zip.3des") + '\n');
    // Only Header.4 was named, yet the archive holds Daten.4 as well: files sharing the
    // transaction number come along.
    QCOMPARE(openWithStandardTools(data("Export/t-hh10203-4.zip.3des"), "geheim-123").keys(),
             (QStringList{"Daten.4", "Header.4"}));
    // The archive folder holds the plain source files under their own names.
    QCOMPARE(filesBelow(data("Export/v_t-hh10203-5.zip.3des")).keys(), QStringList{"Header.5"});

    // --target answers "ändern".
    const CliResult other = cli({"export", "hh10203", data("quelle/Header.4"), "--target", data("anders")});
    QVERIFY2(other.code == 0, qPrintable(other.err));
    QVERIFY(QFile::exists(data("anders/t-hh10203-4.zip.3des")));
}

void TestCliExport::overwriteQuestionOnTheConsole()
{
    QVERIFY(cli({"export", "hh10203", data("quelle/Header.4")}).code == 0);
    const QByteArray first = readAll(data("Export/t-hh10203-4.zip.3des"));
    const QString question = "Bestätigung: Die Datei \"" + data("Export/t-hh10203-4.zip.3des") +
                             "\" existiert bereits, soll diese überschrieben werden?\n";
    CliResult r = cli({"--no", "export", "hh10203", data("quelle/Header.4")});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err, question + "-> Nein (--no)\n");
    QCOMPARE(r.out, QString());
    // After --no the earlier file is left byte for byte.
    QCOMPARE(readAll(data("Export/t-hh10203-4.zip.3des")), first);
    r = cli({"--yes", "export", "hh10203", data("quelle/Header.4")});
    QCOMPARE(r.code, 0);
    QVERIFY(readAll(data("Export/t-hh10203-4.zip.3des")) != first); // a new salt
    // The first export's archive folder still exists, so the rewritten transaction gets the one
    // with suffix "_1".
    QVERIFY(QFileInfo(data("Export/v_t-hh10203-4.zip.3des_1")).isDir());
}

void TestCliExport::laterFailureKeepsTheRecordOfEarlierTransactions()
{
    // A file where the second transaction's archive folder goes: its creation raises an error
    // after the first transaction was written.
    QVERIFY(writeAll(data("Export/v_t-hh10203-5.zip.3des"), "im Weg"));
    const CliResult r = cli({"export", "hh10203", data("quelle/Header.4"), data("quelle/Header.5")});
    QCOMPARE(r.code, 1);
    // The second transaction file is written too; it has no archive folder.
    QCOMPARE(r.out, data("Export/t-hh10203-4.zip.3des") + '\t' + data("Export/v_t-hh10203-4.zip.3des") +
                        '\n' + data("Export/t-hh10203-5.zip.3des") + "\t\n");
    // Only the error code text is pinned, not the rest of the message.
    QVERIFY2(r.err.contains("E/A-Fehler 183"), qPrintable(r.err));
    QCOMPARE(filesBelow(data("Export/v_t-hh10203-4.zip.3des")).keys(), (QStringList{"Daten.4", "Header.4"}));
}

// Room for the transaction file but not for the archive copies: reported, exit status 1.
void TestCliExport::failedArchiveCopyExitsWithOne()
{
    SKIP_WITHOUT_FILE_SIZE_LIMIT();
    // A 300000-byte Daten.4 under a 100000-byte per-file limit: the test expects the packed
    // transaction file to be written but the plain archive copy to fail.
    QVERIFY(writeAll(data("quelle/Daten.4"), QByteArray(300000, 'x')));
    CliResult r;
    // The limit applies only while the lambda runs the command.
    withFileSizeLimit(100000, [&] { r = cli({"export", "hh10203", data("quelle/Header.4")}); });
    QCOMPARE(r.code, 1);
    // archiveFolderFullText builds the expected message from the lead text and the source file
    // whose copy failed.
    QCOMPARE(r.err,
             "Fehler: " +
                 archiveFolderFullText("Die Transaktionsdatei \"" + data("Export/t-hh10203-4.zip.3des") +
                                           "\" wurde geschrieben",
                                       data("quelle/Daten.4")) +
                 "\n");
    QCOMPARE(r.out, data("Export/t-hh10203-4.zip.3des") + "\t\n");
    // With hidden entries included, Export holds nothing but the transaction file, so the failed
    // archive folder was removed.
    QCOMPARE(QDir(data("Export")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"t-hh10203-4.zip.3des"});
}

// --skip-existing passes over what is there with a note, instead of asking, and writes the rest.
void TestCliExport::skipExisting()
{
    QVERIFY(cli({"export", "hh10203", data("quelle/Header.4")}).code == 0);
    const QByteArray first = readAll(data("Export/t-hh10203-4.zip.3des"));
    // --yes is given too, yet --skip-existing wins: no question is printed and transaction 4 is
    // only noted.
    const CliResult r = cli(
        {"--yes", "export", "--skip-existing", "hh10203", data("quelle/Header.4"), data("quelle/Header.5")});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.err, "Informationen: Die Transaktionsdatei \"" + data("Export/t-hh10203-4.zip.3des") +
                        "\" existiert bereits; die Transaktion wird übersprungen.\n");
    QCOMPARE(r.out,
             data("Export/t-hh10203-5.zip.3des") + '\t' + data("Export/v_t-hh10203-5.zip.3des") + '\n');
    QCOMPARE(readAll(data("Export/t-hh10203-4.zip.3des")), first);
    // No "_1" archive folder shows the skipped transaction was not redone.
    QVERIFY(!QFileInfo::exists(data("Export/v_t-hh10203-4.zip.3des_1")));
}

// The nightly export exactly as the README gives it, on two nights (and a third with nothing new):
// each night writes its new transaction, keeps those of earlier nights, and succeeds.
void TestCliExport::nightlyRecipeOfTheReadme()
{
#ifdef Q_OS_WIN
    QSKIP("The recipe is a POSIX shell script for cron");
#endif
    // The README is found relative to the TOLVANE_TEST_DATA build path.
    const QString readme = QString::fromUtf8(readAll(QStringLiteral(TOLVANE_TEST_DATA "/../../README.md")));
    const qsizetype start = readme.indexOf("```sh\n#!/bin/sh\n");
    QVERIFY(start >= 0);
    // The offset 6 skips the "```sh\n" fence, and the length runs up to the closing fence.
    QString script = readme.mid(start + 6, readme.indexOf("```", start + 6) - start - 6);
    // The placeholders must be present, or the replacements below would do nothing and the script
    // would touch real system paths.
    QVERIFY2(script.contains("/opt/tolvane/tolvane-cli") && script.contains("/data/export"),
             qPrintable(script));
    const QString log = data("export.log");
    // The binary is quoted and given --app-dir, so the script uses this test's key and library.
    script.replace("/opt/tolvane/tolvane-cli",
                   "'" TOLVANE_BIN_DIR "/tolvane-cli' --app-dir '" + m_app->path() + "'");
    script.replace("/data/export", "'" + data("nacht") + "'");
    script.replace("/var/log/tolvane-export.log", "'" + log + "'");
    QVERIFY(writeAll(data("nightly.sh"), script.toUtf8()));
    QVERIFY(QDir(data()).mkdir("nacht"));
    const auto night = [&] {
        QProcess sh;
        sh.start("sh", {data("nightly.sh")});
        // A timeout or a crash gives -1, so it can never pass as exit code 0.
        return sh.waitForFinished(60000) && sh.exitStatus() == QProcess::NormalExit ? sh.exitCode() : -1;
    };
    for (const char* name : {"Header.4", "Daten.4"})
        QVERIFY(writeAll(data("nacht/") + name, name));
    QCOMPARE(night(), 0);
    const QByteArray first = readAll(data("Export/t-hh10203-4.zip.3des"));
    QVERIFY(!first.isEmpty());
    for (const char* name : {"Header.5", "Daten.5"})
        QVERIFY(writeAll(data("nacht/") + name, name));
    QCOMPARE(night(), 0);
    // The second night leaves transaction 4 untouched and adds transaction 5.
    QCOMPARE(readAll(data("Export/t-hh10203-4.zip.3des")), first);
    QCOMPARE(openWithStandardTools(data("Export/t-hh10203-5.zip.3des"), "geheim-123").keys(),
             (QStringList{"Daten.5", "Header.5"}));
    QCOMPARE(QDir(data("Export")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{"t-hh10203-4.zip.3des", "t-hh10203-5.zip.3des", "v_t-hh10203-4.zip.3des",
                          "v_t-hh10203-5.zip.3des"}));
    QCOMPARE(night(), 0); // nothing new
    const QString skipped = "Informationen: Die Transaktionsdatei \"" + data("Export/t-hh10203-%1.zip.3des") +
                            "\" existiert bereits; die Transaktion wird übersprungen.\n";
    const QString written =
        data("Export/t-hh10203-%1.zip.3des") + '\t' + data("Export/v_t-hh10203-%1.zip.3des") + '\n';
    // The log gathers all three nights: night one writes 4; night two notes 4 and writes 5; night
    // three notes 4 and 5.
    QCOMPARE(QString::fromUtf8(readAll(log)),
             written.arg(4) + skipped.arg(4) + written.arg(5) + skipped.arg(4) + skipped.arg(5));
}

void TestCliExport::failuresAndUsage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("err");
    // An unknown registration number, a non-numeric extension and a missing --target folder exit
    // with 1; a missing file is a usage error with exit code 2.
    QTest::newRow("unknown number") << QStringList{"export", "hh99999", "Header.4"} << 1
                                    << "Fehler: Zur Registriernummer \"hh99999\" gibt es keine Keydatei.\n";
    QTest::newRow("not an integer") << QStringList{"export", "hh10203", "@quelle/Header.txt"} << 1
                                    << "Tolvane - Datencrypter: 'txt' ist kein gültiger Integerwert.\n";
    QTest::newRow("missing target")
        << QStringList{"export", "hh10203", "@quelle/Header.4", "--target", "@fehlt"} << 1
        << "Informationen: Bevor Sie Ihre Exportdateien verschlüsseln, geben Sie bitte "
           "einen gültigen Ausgabepfad an.\n";
    // An empty expected text means stderr is not compared for this row.
    QTest::newRow("no file") << QStringList{"export", "hh10203"} << 2 << QString();
}

void TestCliExport::failuresAndUsage()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, err);
    for (QString& a : args) {
        if (a.startsWith(u'@'))
            a = data(a.mid(1));
    }
    const CliResult r = cli(args);
    QCOMPARE(r.code, code);
    if (!err.isEmpty())
        QCOMPARE(r.err, err);
    // No failure may leave anything in Export.
    QVERIFY(QDir(data("Export")).isEmpty());
}

QTEST_GUILESS_MAIN(TestCliExport)
#include "tst_cli_export.moc"
