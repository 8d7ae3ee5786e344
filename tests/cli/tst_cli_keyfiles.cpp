/*
 * Runs the tolvane-cli "keys" subcommands import, export, delete, list and set against a temporary
 * app folder, with a second temporary folder as the place outside it. writeKeyFile names key files
 * "<regNr>.key" unless a file name is given. Each test checks the exit code, the paths on stdout,
 * the messages on stderr and the key files left on disk. The cases cover the replace question, the
 * export name rule, deletion into "Deleted Keyfiles", warnings about Unix file modes, and refusing
 * FIFOs and devices.
 */
#include "masterdata/uclassStamm.h"
#include "support/ScriptedDialogs.h"
#include "support/TestUtil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace tolvane;
using namespace tolvane::testutil;

class TestCliKeyFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void importAsksBeforeReplacing_data();
    void importAsksBeforeReplacing();
    void importOfAFileThatDoesNotLoadFails();
    void exportFollowsTheNameRule_data();
    void exportFollowsTheNameRule();
    void deleteKeepsEveryCopy();
    void listNamesKeyFilesOthersCanRead();
    void importRefusesFifoAndDevice_data();
    void importRefusesFifoAndDevice();

private:
    using Result = CliResult;
    Result cli(QStringList args)
    {
        return runCli(QStringList{QStringLiteral("--app-dir"), m_app->path()} + args);
    }
    // Native path of a file in the app folder, matching the paths the CLI prints.
    QString app(const QString& name) const { return native(m_app->filePath(name)); }
    // A key file of regNr with the pass phrase desKey, written into dir.
    void writeKey(const QString& dir, const QString& regNr, const QString& desKey)
    {
        QVERIFY(writeKeyFile(dir, regNr, {.desKey = desKey}));
    }

    std::unique_ptr<QTemporaryDir> m_app;
    // Holds import sources and export targets, apart from the app folder the CLI manages.
    std::unique_ptr<QTemporaryDir> m_outside;
};

void TestCliKeyFiles::init()
{
    m_app = std::make_unique<QTemporaryDir>();
    m_outside = std::make_unique<QTemporaryDir>();
    QVERIFY(m_app->isValid() && m_outside->isValid());
}

void TestCliKeyFiles::importAsksBeforeReplacing_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("--no") << "--no" << false;
    QTest::newRow("--yes") << "--yes" << true;
}

void TestCliKeyFiles::importAsksBeforeReplacing()
{
    QFETCH(QString, answer);
    QFETCH(bool, replaced);
    // The app already has hh10203 with one pass phrase, and the outside folder has a newer hh10203
    // plus an hh10204 the app lacks.
    writeKey(m_app->path(), "hh10203", "vereinbart-alt");
    const QByteArray existing = readAll(app("hh10203.key"));
    writeKey(m_outside->path(), "hh10203", "vereinbart-neu");
    writeKey(m_outside->path(), "hh10204", "zweite-datei");
    const QString newer = m_outside->filePath("hh10203.key");
    // Only hh10203 triggers the question; hh10204 is imported without asking, and a declined
    // question still exits with 0.
    const Result r = cli({answer, "keys", "import", newer, m_outside->filePath("hh10204.key")});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.err,
             QStringLiteral("Bestätigung: Die zu importierende Stammdatei existiert bereits, soll diese "
                            "wirklich überschrieben werden?\n") +
                 (replaced ? "-> Ja (--yes)\n" : "-> Nein (--no)\n"));
    QCOMPARE(readAll(app("hh10203.key")), replaced ? readAll(newer) : existing);
    QCOMPARE(readAll(app("hh10204.key")), readAll(m_outside->filePath("hh10204.key")));
    // stdout lists both app paths even when the replacement was declined.
    QCOMPARE(r.out, app("hh10203.key") + '\n' + app("hh10204.key") + '\n');
}

void TestCliKeyFiles::importOfAFileThatDoesNotLoadFails()
{
    // An exported copy under another name no longer matches the name stored inside it.
    writeKey(m_outside->path(), "hh10203", "vereinbart");
    // The renamed copy no longer matches the name stored inside it, so it is refused: exit 1,
    // nothing copied, source kept.
    QVERIFY(QFile::rename(m_outside->filePath("hh10203.key"), m_outside->filePath("backup.key")));
    Result r = cli({"keys", "import", m_outside->filePath("backup.key")});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("stimmt nicht mit dem in der Keydatei hinterlegten Dateinamen"),
             qPrintable(r.err));
    QVERIFY(!QFile::exists(app("backup.key")));
    QVERIFY(QFile::exists(m_outside->filePath("backup.key")));

    // A source that does not exist gets only the generic load error.
    r = cli({"keys", "import", m_outside->filePath("fehlt.key")});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err, QStringLiteral("Fehler: Die Key-Datei konnte nicht eingelesen werden.\n"));
}

void TestCliKeyFiles::exportFollowsTheNameRule_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("written");
    // Only the lower-case ".key" extension is accepted; ".KEY" and no extension are refused with
    // nothing written.
    QTest::newRow("key") << "sicherung.key" << true;
    QTest::newRow("KEY") << "sicherung.KEY" << false;
    QTest::newRow("no extension") << "sicherung" << false;
}

void TestCliKeyFiles::exportFollowsTheNameRule()
{
    QFETCH(QString, name);
    QFETCH(bool, written);
    writeKey(m_app->path(), "hh10203", "vereinbart");
    const QString target = m_outside->filePath(name);
    const Result r = cli({"keys", "export", "hh10203", target});
    QCOMPARE(r.code, written ? 0 : 1);
    if (written) {
        QCOMPARE(readAll(target), readAll(app("hh10203.key")));
        QCOMPARE(r.out, target + '\n');
    } else {
        QCOMPARE(r.err,
                 QStringLiteral("Informationen: Die Datei konnte nicht exportiert werden, da kein korrekter "
                                "Dateinname angegeben wurde.\n"));
        QVERIFY(QDir(m_outside->path()).isEmpty());
    }
    // An unknown registration number fails whatever the target name.
    QCOMPARE(cli({"keys", "export", "xx99999", target}).code, 1);
}

void TestCliKeyFiles::deleteKeepsEveryCopy()
{
    writeKey(m_app->path(), "hh10203", "erste-passphrase");
    const QByteArray first = readAll(app("hh10203.key"));
    // Declining keeps the key file byte for byte.
    Result r = cli({"--no", "keys", "delete", "hh10203"});
    QCOMPARE(r.code, 1);
    QCOMPARE(readAll(app("hh10203.key")), first);

    r = cli({"--yes", "keys", "delete", "hh10203"});
    QCOMPARE(r.code, 0);
    // The first deletion moves the file straight into "Deleted Keyfiles".
    QCOMPARE(r.out, app("Deleted Keyfiles/hh10203.key") + '\n');
    QVERIFY(!QFile::exists(app("hh10203.key")));

    writeKey(m_app->path(), "hh10203", "zweite-passphrase");
    const QByteArray second = readAll(app("hh10203.key"));
    r = cli({"--yes", "keys", "delete", "hh10203"});
    QCOMPARE(r.code, 0);
    QVERIFY(!QFile::exists(app("hh10203.key")));
    // A second deletion does not overwrite the earlier copy; it lands deeper below "Deleted
    // Keyfiles", checked only by prefix and suffix.
    QCOMPARE(readAll(app("Deleted Keyfiles/hh10203.key")), first);
    const QString moved = r.out.trimmed();
    QVERIFY2(moved.startsWith(app("Deleted Keyfiles/")) && moved.endsWith(native("/hh10203.key")),
             qPrintable(moved));
    QCOMPARE(readAll(moved), second);
}

// A key file that group or others can read still loads; the list names it with the command that
// mends it, and the next save of its record writes it 0600.
void TestCliKeyFiles::listNamesKeyFilesOthersCanRead()
{
#ifdef Q_OS_WIN
    QSKIP("Windows has no Unix file modes; %APPDATA%\\Tolvane is private to its user.");
#else
    writeKey(m_app->path(), "hh10203", "vereinbart-1");
    writeKey(m_app->path(), "hh10204", "vereinbart-2");
    // A third key is stored under a name with a space and single quotes, to test the shell quoting
    // in the warning.
    QVERIFY(
        writeKeyFile(m_app->path(), "hh10205", {.desKey = "vereinbart-3", .fileName = "alte 'kopie'.key"}));
    const QByteArray first = QFile::encodeName(app("hh10203.key"));
    QCOMPARE(::chmod(first.constData(), 0644), 0);
    // hh10203 becomes 0644 and the quoted name 0660, while hh10204 keeps the mode it was written
    // with and draws no warning.
    QCOMPARE(::chmod(QFile::encodeName(app("alte 'kopie'.key")).constData(), 0660), 0);
    Result r = cli({"keys", "list"});
    QCOMPARE(r.code, 0);
    // All three keys still load and are listed, one line each.
    QCOMPARE(r.out.count(u'\n'), 3);
    const QString kept = app("alte 'kopie'.key");
    // Shell single-quote form: each embedded ' becomes '\'' inside the quotes, while the plain
    // hh10203 path is printed unquoted.
    const QString quoted = u'\'' + m_app->path() + QStringLiteral("/alte '\\''kopie'\\''.key'");
    // In store order: "alte 'kopie'.key" before hh10203.key.
    QCOMPARE(r.err, QStringLiteral("Warnung: Die Key-Datei \"") + kept +
                        QStringLiteral("\" ist auch für andere Benutzer zugänglich (Zugriffsrechte 0660). "
                                       "Abhilfe: chmod 600 ") +
                        quoted + QStringLiteral("\nWarnung: Die Key-Datei \"") + app("hh10203.key") +
                        QStringLiteral("\" ist auch für andere Benutzer zugänglich (Zugriffsrechte 0644). "
                                       "Abhilfe: chmod 600 ") +
                        app("hh10203.key") + u'\n');
    // The command named mends it, as a shell runs it.
    QProcess shell;
    // Running the printed command through sh proves the quoting survives a real shell.
    shell.start("sh", {"-c", QStringLiteral("chmod 600 ") + quoted});
    QVERIFY(shell.waitForFinished() && shell.exitCode() == 0);

    // keys set reads the new pass phrase from stdin and rewrites the hh10203 record.
    r = runCli({"--app-dir", m_app->path(), "keys", "set", "hh10203", "--passphrase-stdin"},
               "neu-vereinbart\n");
    QCOMPARE(r.code, 0);
    struct stat st {};
    QCOMPARE(::stat(first.constData(), &st), 0);
    // Masking with 07777 also catches setuid, setgid and sticky bits, so the mode must be exactly
    // 0600.
    QCOMPARE(int(st.st_mode & 07777), 0600);
    r = cli({"keys", "list"});
    QCOMPARE(r.code, 0);
    // Both files are mended now, so a second listing gives no warnings.
    QCOMPARE(r.err, QString());
#endif
}

// tolvane-cli keys import with a FIFO or a device: refused at once, nothing copied; the FIFO does
// not make it wait for a writer, /dev/zero does not fill the disk.
void TestCliKeyFiles::importRefusesFifoAndDevice_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("reason");
    // "@fifo" is a marker replaced by a FIFO named hh10203.key, so the name rule alone would
    // accept it.
    QTest::newRow("FIFO") << "@fifo"
                          << "eine benannte Pipe (FIFO)";
    QTest::newRow("/dev/zero") << "/dev/zero"
                               << "eine Gerätedatei";
}

void TestCliKeyFiles::importRefusesFifoAndDevice()
{
    QFETCH(QString, source);
    QFETCH(QString, reason);
    // Skipped where FIFOs and device files cannot be used.
    SKIP_WITHOUT_SPECIAL_FILES();
    if (source == u"@fifo") {
        source = m_outside->filePath("hh10203.key");
        QVERIFY(makeSpecialFile("fifo", source));
    }
    QElapsedTimer timer;
    timer.start();
    const Result r = cli({"--yes", "keys", "import", source});
    // The 20 s bound catches an open that waits for a FIFO writer or an endless read from
    // /dev/zero.
    QVERIFY2(timer.elapsed() < 20000, "the import waited");
    QCOMPARE(r.code, 1);
    // The special-file refusal comes first, followed by the generic load error.
    QCOMPARE(r.err,
             QStringLiteral("Fehler: \"") + source +
                 QStringLiteral("\" kann nicht als Key-Datei eingelesen werden: Das ist keine gewöhnliche "
                                "Datei, sondern ") +
                 reason + QStringLiteral(".\nFehler: Die Key-Datei konnte nicht eingelesen werden.\n"));
    // The app folder has no entries at all, hidden ones included, so nothing was copied.
    QCOMPARE(QDir(m_app->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{});
}

QTEST_GUILESS_MAIN(TestCliKeyFiles)
#include "tst_cli_keyfiles.moc"
