/*
 * Tests for MasterDataStore: loading key files from a fresh temporary directory, their order,
 * which files are left out with which dialogs, FindRegNr, the two listing methods and
 * ChooseDirectory. init gives every test function an empty QTemporaryDir. The store is built with
 * the path exe() names inside that directory, and the key files it loads are the ones the test
 * wrote there. ScriptedDialogs records every dialog the store shows, so each test can check the
 * texts, their kinds and their order.
 */
#include "masterdata/MasterDataStore.h"
#include "support/ScriptedDialogs.h"
#include "support/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

using namespace tolvane;
using namespace tolvane::testutil;

class TestMasterDataStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void emptyDirectoryGivesEmptyStore();
    void storeOrderIgnoresCase();
    void failingFilesAreLeftOut();
    void findRegNrIsExactAndTakesTheLast();
    void listingsIncludeHiddenEntriesAndDirectories();
    void chooseDirectoryRemembersLastChoice();

private:
    // Replaced by init before each test function, so no files carry over from one test to the
    // next.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString exe() const { return m_dir->filePath("tolvane"); }
    // A key file written by Tolvane itself for regNr, stored as fileName.
    void writeKey(const QString& regNr, const QString& fileName)
    {
        // fileName is the name stored inside the key file, which may differ from the name on disk
        // after renameFile. A failing QVERIFY here only returns from this helper; the test still
        // fails.
        QVERIFY(writeKeyFile(m_dir->path(), regNr, {.fileName = fileName}));
    }
    void renameFile(const QString& from, const QString& to)
    {
        // Renaming keeps the content, so the name stored inside the file and the name on disk can
        // be made to differ.
        QVERIFY(QFile::rename(m_dir->filePath(from), m_dir->filePath(to)));
    }
    // Registration numbers in store order, read through record(0) to record(FCount() - 1).
    static QStringList regNrs(const MasterDataStore& store)
    {
        QStringList result;
        for (int i = 0; i < store.FCount(); ++i)
            result << store.record(i).FRegNr;
        return result;
    }
};

void TestMasterDataStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestMasterDataStore::emptyDirectoryGivesEmptyStore()
{
    ScriptedDialogs dialogs;
    MasterDataStore store(exe(), dialogs);
    // Every view of the store hears of each load.
    QSignalSpy first(&store, &MasterDataStore::loaded);
    // A second spy on the same signal checks that one load reaches every connection exactly once.
    QSignalSpy second(&store, &MasterDataStore::loaded);
    store.LoadKeyFiles();
    QCOMPARE(store.FCount(), 0);
    // FindRegNr gives -1 when no record matches, here because there are none.
    QCOMPARE(store.FindRegNr(QStringLiteral("hh10203")), -1);
    QCOMPARE(first.size(), 1);
    QCOMPARE(second.size(), 1);
    QVERIFY(dialogs.shown.isEmpty());
}

void TestMasterDataStore::storeOrderIgnoresCase()
{
    writeKey("hh10204", "hh10204.key");
    writeKey("hh10203", "hh10203.key");
    // Now only the case of the disk name differs from the stored name "hh10203.key".
    renameFile("hh10203.key", "HH10203.KEY");
    writeKey("hh10202", "hh10202.key");
    ScriptedDialogs dialogs;
    MasterDataStore store(exe(), dialogs);
    // A current index set before loading is reset to 0 by LoadKeyFiles.
    store.FCurrent = 2;
    store.LoadKeyFiles();
    // Sorted regardless of writing order, with the upper-case file in its place between the
    // others.
    QCOMPARE(regNrs(store), (QStringList{"hh10202", "hh10203", "hh10204"}));
    // The record keeps the lower-case name although the file on disk is HH10203.KEY, and no
    // mismatch dialog appears.
    QCOMPARE(store.record(1).FKeyFileName, QStringLiteral("hh10203.key"));
    QCOMPARE(store.FCurrent, 0);
    QVERIFY(dialogs.shown.isEmpty());
}

void TestMasterDataStore::failingFilesAreLeftOut()
{
    writeKey("aa00001", "aa00001.key");
    writeKey("bb00002", "bb00002.key");
    renameFile("bb00002.key", "bb00003.key"); // stored name no longer matches
    QVERIFY(QFile::copy(dataFile("short.key"), m_dir->filePath("cc00004.key")));
    QVERIFY(writeAll(m_dir->filePath("dd00005.key"), QByteArray(4752, 'Z'))); // not a key file at all
    // The directory is neither loaded nor reported: three dialogs for the bb, cc and dd files
    // only, and it is missing from leftOut.
    QVERIFY(QDir(m_dir->path()).mkdir("ee00006.key"));                       // a directory
    writeKey("ff00007", "ff00007.key");

    ScriptedDialogs dialogs;
    MasterDataStore store(exe(), dialogs);
    store.LoadKeyFiles();
    QCOMPARE(regNrs(store), (QStringList{"aa00001", "ff00007"}));

    const QString mismatch = QStringLiteral(
        "Der Key-Dateiname %1 stimmt nicht mit dem in der Keydatei hinterlegten Dateinamen überein. Der "
        "Datenschutz dieser Datei ist nicht mehr gewährleistet. Die unsichere Key-Datei wird aus dem "
        "Tolvane-Anwendungsverzeichnis gelöscht.");
    // Dialogs come in file-name order: bb00003 (name mismatch), cc00004 (truncated), dd00005
    // (mismatch).
    QCOMPARE(dialogs.shown.size(), 3);
    QCOMPARE(dialogs.shown[0].kind, Dialogs::Kind::Information);
    QCOMPARE(dialogs.shown[0].text, mismatch.arg(m_dir->filePath("bb00003.key")));
    QCOMPARE(dialogs.shown[1].kind, Dialogs::Kind::Error);
    QCOMPARE(dialogs.shown[1].caption, QStringLiteral("Fehler"));
    QCOMPARE(dialogs.shown[1].text, QStringLiteral("Versuch hinter dem Dateiende zu lesen"));
    QCOMPARE(dialogs.shown[2].text, mismatch.arg(m_dir->filePath("dd00005.key")));
    // Mismatched and foreign files leave the application directory into "Deleted Keyfiles", so a
    // damaged one can still be recovered; the truncated one stays for inspection.
    QCOMPARE(QDir(m_dir->filePath("Deleted Keyfiles")).entryList(QDir::Files),
             (QStringList{"bb00003.key", "dd00005.key"}));
    QVERIFY(!QFile::exists(m_dir->filePath("bb00003.key")));
    QVERIFY(!QFile::exists(m_dir->filePath("dd00005.key")));
    QVERIFY(QFile::exists(m_dir->filePath("cc00004.key")));
    // leftOut lists the failing files by full path, in load order; the directory is not among
    // them.
    QCOMPARE(store.leftOut(), (QStringList{m_dir->filePath("bb00003.key"), m_dir->filePath("cc00004.key"),
                                           m_dir->filePath("dd00005.key")}));

    // Where messages run together (the command line), the raised error names its file.
    dialogs.shown.clear();
    store.namePathInLoadErrors = true;
    // bb00003 and dd00005 were moved away by the first load, so only the truncated file fails this
    // time.
    store.LoadKeyFiles();
    QCOMPARE(dialogs.texts(),
             QStringList{m_dir->filePath("cc00004.key") + ": Versuch hinter dem Dateiende zu lesen"});
    QCOMPARE(store.leftOut(), QStringList{m_dir->filePath("cc00004.key")});
}

void TestMasterDataStore::findRegNrIsExactAndTakesTheLast()
{
    writeKey("hh10203", "hh10203.key");
    // An imported copy under another name that still carries the same number.
    writeKey("hh10203", "zz-kopie.key");
    writeKey("hh10209", "hh10209.key");
    ScriptedDialogs dialogs;
    MasterDataStore store(exe(), dialogs);
    store.LoadKeyFiles();
    // Order follows file names (hh10203.key, hh10209.key, zz-kopie.key), not numbers, so the copy
    // comes last.
    QCOMPARE(regNrs(store), (QStringList{"hh10203", "hh10209", "hh10203"}));
    // Of the two matches at 0 and 2, the last one, 2, is returned.
    QCOMPARE(store.FindRegNr("hh10203"), 2);
    QCOMPARE(store.FindRegNr("hh10209"), 1);
    // Matching is case-sensitive and needs the whole number; a prefix or an empty string finds
    // nothing.
    QCOMPARE(store.FindRegNr("HH10203"), -1);
    QCOMPARE(store.FindRegNr("hh1020"), -1);
    QCOMPARE(store.FindRegNr(""), -1);
}

void TestMasterDataStore::listingsIncludeHiddenEntriesAndDirectories()
{
    // The listing methods get the directory with a trailing separator.
    const QString d = m_dir->path() + u'/';
    QVERIFY(QDir(d).mkdir("daten.1"));
    for (const char* name : {"Header.1", "b.1", ".versteckt.1", "A.1", "c.2", "x.10"})
        QVERIFY(writeAll(d + name, "x"));
    ScriptedDialogs dialogs;
    MasterDataStore store(exe(), dialogs);
    // Hidden files and directories count. Names are sorted without regard to case. "*.1" matches
    // neither c.2 nor x.10.
    QCOMPARE(store.ListFileNames(d, "*.1"), (QStringList{".versteckt.1", "A.1", "b.1", "daten.1", "Header.1"}));
    // ListFiles returns full paths, and its pattern ignores case: "header.*" finds Header.1.
    QCOMPARE(store.ListFiles(d, "header.*"), (QStringList{d + "Header.1"}));
    // A directory that does not exist gives an empty list.
    QCOMPARE(store.ListFiles(d + "fehlt/", "*.*"), QStringList());
}

void TestMasterDataStore::chooseDirectoryRemembersLastChoice()
{
    ScriptedDialogs dialogs;
    MasterDataStore store(exe(), dialogs);
    // An empty scripted answer is a cancelled dialog.
    dialogs.expectChooseDirectory(QString());
    QCOMPARE(store.ChooseDirectory(QString()), QString());
    QCOMPARE(store.FLastDir, QString());
    dialogs.expectChooseDirectory(native(m_dir->filePath("qs")));
    // The chosen folder comes back with a separator appended.
    QCOMPARE(store.ChooseDirectory(QString()), native(m_dir->filePath("qs") + u'/'));
    dialogs.expectChooseDirectory(QString()); // cancelled: the last choice stays
    QCOMPARE(store.ChooseDirectory(QString()), QString());
    // A choice that already ends in a separator gets no second one.
    dialogs.expectChooseDirectory(native(m_dir->filePath("anders/")));
    QCOMPARE(store.ChooseDirectory(native(m_dir->filePath("vorschlag/"))),
             native(m_dir->filePath("anders/")));
    QVERIFY(dialogs.scriptDone());
    // The third dialog starts at the last choice. The fourth starts at the suggestion passed in,
    // which wins over the last choice.
    QCOMPARE(dialogs.requests.size(), 4);
    QCOMPARE(dialogs.requests[0].startDir, QString());
    QCOMPARE(dialogs.requests[1].startDir, QString());
    QCOMPARE(dialogs.requests[2].startDir, native(m_dir->filePath("qs") + u'/'));
    QCOMPARE(dialogs.requests[3].startDir, native(m_dir->filePath("vorschlag/")));
}

QTEST_GUILESS_MAIN(TestMasterDataStore)
#include "tst_masterdatastore.moc"
