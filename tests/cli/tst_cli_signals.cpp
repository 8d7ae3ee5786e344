#include "support/TestUtil.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace tolvane::testutil;

// Ended by SIGTERM or SIGINT in the middle of an unpacking, tolvane-cli and tolvane -d leave no
// plain data behind: the packing library's staging folder in the output folder goes before the
// process ends.
class TestCliSignals : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void stagingFolderGoesWithTheProcess_data();
    void stagingFolderGoesWithTheProcess();
    void ignoredSignalStaysIgnored();

private:
    QString data(const QString& name = {}) const { return m_data->path() + u'/' + name; }
    // The first file below dir that lies in a staging folder and has data in it, or empty.
    static QString plainDataBeingWritten(const QString& dir);
    static QStringList stagingEntriesBelow(const QString& dir);
    // Waits until process has begun to write plain data below dir; gives that file, or empty
    // when the process ended first.
    static QString waitForPlainData(const QProcess& process, const QString& dir);

    QTemporaryDir m_archives;
    QString m_archive;
    std::unique_ptr<QTemporaryDir> m_app;
    std::unique_ptr<QTemporaryDir> m_data;
};

void TestCliSignals::initTestCase()
{
    // Random data does not compress: the unpacking takes long enough to be ended in the middle.
    QByteArray big(32 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator(4711).fillRange(reinterpret_cast<quint32*>(big.data()), big.size() / 4);
    m_archive = m_archives.filePath("a-hh10203-4.zip.3des");
    QVERIFY(makeWithStandardTools(m_archive, {{"Befunde.bin", big}}, "geheim-123"));
}

void TestCliSignals::init()
{
    m_app = std::make_unique<QTemporaryDir>();
    m_data = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(data()).mkpath("Antwort"));
    QVERIFY(QDir(data()).mkpath("Ausgabe"));
    QVERIFY(writeKeyFile(m_app->path(), "hh10203", {.desKey = "geheim-123", .answerDir = data("Antwort/")}));
    QVERIFY(installPackingLibrary(m_app->path()));
}

QString TestCliSignals::plainDataBeingWritten(const QString& dir)
{
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains("/.ostrand-") && QFileInfo(path).size() > 0)
            return path;
    }
    return {};
}

QString TestCliSignals::waitForPlainData(const QProcess& process, const QString& dir)
{
    QElapsedTimer waited;
    waited.start();
    QString plain;
    while ((plain = plainDataBeingWritten(dir)).isEmpty() && process.state() == QProcess::Running &&
           waited.elapsed() < 30000)
        QThread::usleep(500);
    return plain;
}

QStringList TestCliSignals::stagingEntriesBelow(const QString& dir)
{
    QStringList found;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName().startsWith(".ostrand-"))
            found << path;
    }
    return found;
}

void TestCliSignals::stagingFolderGoesWithTheProcess_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("signal");
    QTest::newRow("unpack, SIGTERM") << "unpack" << SIGTERM;
    QTest::newRow("unpack, SIGINT") << "unpack" << SIGINT;
    QTest::newRow("answer decrypt, SIGTERM") << "answer" << SIGTERM;
    QTest::newRow("answer decrypt, SIGINT") << "answer" << SIGINT;
#ifdef TOLVANE_GUI_BUILT
    QTest::newRow("tolvane -d, SIGTERM") << "gui" << SIGTERM;
    QTest::newRow("tolvane -d, SIGINT") << "gui" << SIGINT;
#endif
}

void TestCliSignals::stagingFolderGoesWithTheProcess()
{
    QFETCH(QString, command);
    QFETCH(int, signal);
    QString program = QStringLiteral(TOLVANE_BIN_DIR "/tolvane-cli");
    QStringList args{"--app-dir", m_app->path(), "answer", "decrypt", m_archive};
    QProcess cli;
    if (command == u"unpack") {
        args = QStringList{"--app-dir", m_app->path(), "unpack", m_archive, data("Ausgabe/v_a-hh10203-4"),
                           "--passphrase-stdin"};
    } else if (command == u"gui") {
        // A portable folder: the executable with the library and the key file beside it.
        program = m_app->filePath("tolvane");
        QVERIFY(QFile::copy(TOLVANE_BIN_DIR "/tolvane", program));
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
        args = QStringList{"-d", m_archive};
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        cli.setProcessEnvironment(env);
    }
    cli.start(program, args);
    QVERIFY(cli.waitForStarted());
    cli.write("geheim-123\n");
    QVERIFY(cli.waitForBytesWritten());
    cli.closeWriteChannel();

    // Ended as soon as the first plain data is on the disk.
    const QString watched = command == u"unpack" ? data("Ausgabe") : data("Antwort");
    const QString plain = waitForPlainData(cli, watched);
    QVERIFY2(!plain.isEmpty(), "the unpacking ended before it could be interrupted");
    QCOMPARE(::kill(pid_t(cli.processId()), signal), 0);
    QVERIFY(cli.waitForFinished(30000));

    QCOMPARE(stagingEntriesBelow(data()), QStringList());
    QVERIFY(!QFileInfo::exists(plain));
    // No plain file anywhere: only the encrypted copy in the answer directory.
    QCOMPARE(filesBelow(data()).keys(),
             command == u"unpack" ? QStringList() : QStringList{"Antwort/a-hh10203-4.zip.3des"});
    // Ended as the signal would have ended it, in a shell's terms.
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cli.exitCode(), 128 + signal);
}

// A job that runs with SIGINT ignored (started in the background of a script, or so) is not ended
// by it while it unpacks: the unpacking finishes.
void TestCliSignals::ignoredSignalStaysIgnored()
{
    QProcess sh;
    sh.start("sh", {"-c", "trap '' INT; exec \"$0\" \"$@\"", TOLVANE_BIN_DIR "/tolvane-cli", "--app-dir",
                    m_app->path(), "answer", "decrypt", m_archive});
    QVERIFY(sh.waitForStarted());
    QVERIFY(!waitForPlainData(sh, data("Antwort")).isEmpty());
    QCOMPARE(::kill(pid_t(sh.processId()), SIGINT), 0);
    QVERIFY(sh.waitForFinished(60000));
    QCOMPARE(sh.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sh.exitCode(), 0);
    QCOMPARE(QFileInfo(data("Antwort/v_a-hh10203-4.zip.3des/Befunde.bin")).size(), 32 * 1024 * 1024);
    QCOMPARE(stagingEntriesBelow(data()), QStringList());
}

QTEST_GUILESS_MAIN(TestCliSignals)
#include "tst_cli_signals.moc"
