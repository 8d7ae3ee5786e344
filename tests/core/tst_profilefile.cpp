// tolvane.ini shared by the GUI and tolvane-cli running at the same time.
#include "platform/ProfileFile.h"
#include "support/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tolvane;
using namespace tolvane::testutil;

class TestProfileFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eachWriteKeepsWhatOthersWrote();
    void failedWriteIsKeptAndSavedLater();
    void twoProcessesLoseNoWrite();
};

// A folder that tolvane-cli stored while the GUI was open survives the GUI's next write, and
// the GUI reads it at once.
void TestProfileFile::eachWriteKeepsWhatOthersWrote()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("tolvane.ini");
    ProfileFile gui(path);
    QVERIFY(gui.write("E", "hh10203", "/daten/export"));
    {
        ProfileFile cli(path);
        QCOMPARE(cli.read("E", "HH10203", "-"), QStringLiteral("/daten/export"));
        QVERIFY(cli.write("E", "hh10204", "/cron/export"));
    }
    QCOMPARE(gui.read("e", "hh10204", "-"), QStringLiteral("/cron/export"));
    QVERIFY(gui.write("A", "ANTWORT", "/daten/antwort"));
    // Changed by hand meanwhile: the next write keeps that too.
    QVERIFY(writeAll(path, readAll(path) + "[NEWS]\nN=/von/hand\n"));
    QCOMPARE(gui.read("N", "news", "-"), QStringLiteral("/von/hand"));
    QVERIFY(gui.write("E", "hh10203", "/daten/export2"));

    const ProfileFile fresh(path);
    QCOMPARE(fresh.read("E", "hh10203", "-"), QStringLiteral("/daten/export2"));
    QCOMPARE(fresh.read("E", "hh10204", "-"), QStringLiteral("/cron/export"));
    QCOMPARE(fresh.read("A", "ANTWORT", "-"), QStringLiteral("/daten/antwort"));
    QCOMPARE(fresh.read("N", "NEWS", "-"), QStringLiteral("/von/hand"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"tolvane.ini"});
}

// A value whose save failed is what this process reads, and the next save writes it.
void TestProfileFile::failedWriteIsKeptAndSavedLater()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("tolvane.ini");
    // A folder in the file's place: no file can be written there.
    QVERIFY(QDir().mkdir(path));
    ProfileFile ini(path);
    QString error;
    QVERIFY(!ini.write("E", "hh10203", "/daten/export", &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(ini.read("E", "hh10203", "-"), QStringLiteral("/daten/export"));
    QVERIFY(!ini.flush());
    QVERIFY(QDir().rmdir(path));
    QVERIFY(ini.flush());
    QCOMPARE(ProfileFile(path).read("E", "hh10203", "-"), QStringLiteral("/daten/export"));
    QVERIFY(ini.flush()); // nothing left to save
}

// Two processes write many keys into one section at the same time, each reading the file as the
// other left it: not one write is lost.
void TestProfileFile::twoProcessesLoseNoWrite()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("tolvane.ini");
    const QString go = dir.filePath("go");
    constexpr int kCount = 200;
    QProcess a;
    QProcess b;
    const QString writer = QStringLiteral(TOLVANE_BIN_DIR "/profile_writer");
    // The section in two spellings: both are the same section.
    a.start(writer, {path, "hh10203", "a", "b", QString::number(kCount), go});
    b.start(writer, {path, "HH10203", "b", "a", QString::number(kCount), go});
    QVERIFY(a.waitForStarted() && b.waitForStarted());
    QVERIFY(writeAll(go, {}));
    QVERIFY(a.waitForFinished(120000) && b.waitForFinished(120000));
    QCOMPARE(a.exitCode(), 0);
    QCOMPARE(b.exitCode(), 0);
    // Each saw the other half-way: the writes did interleave.
    const int aSawB = a.readAllStandardOutput().trimmed().toInt();
    const int bSawA = b.readAllStandardOutput().trimmed().toInt();
    QVERIFY2(aSawB + bSawA > 0, "the two writers did not run at the same time");

    const ProfileFile ini(path);
    QStringList lost;
    for (int i = 0; i < kCount; ++i) {
        for (const QString prefix : {"a", "b"}) {
            if (ini.read(prefix + QString::number(i), "hh10203", "-") != QStringLiteral("Wert %1").arg(i))
                lost << prefix + QString::number(i);
        }
    }
    QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("lost: ") + lost.join(u' ')));
    QVERIFY(QFile::remove(go));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"tolvane.ini"});
}

QTEST_GUILESS_MAIN(TestProfileFile)
#include "tst_profilefile.moc"
