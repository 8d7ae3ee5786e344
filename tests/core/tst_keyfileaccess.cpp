// Who may read the files that hold or guard the pass phrases: key files, "Deleted Keyfiles",
// the per-user data folder and tolvane.ini; and what the key import takes at all.
#include "masterdata/KeyFiles.h"
#include "masterdata/KeyManager.h"
#include "masterdata/MasterDataStore.h"
#include "platform/AppDirs.h"
#include "platform/FileSystem.h"
#include "platform/ProfileFile.h"
#include "support/ScriptedDialogs.h"
#include "support/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace tolvane;
using namespace tolvane::testutil;

namespace {

using Answer = Dialogs::Answer;

const QString kNewQuestion = QStringLiteral("Hinweis: Wenn die VQZ Ihre datenentgegennehmende Stelle ist, "
                                            "erhalten Sie die Keydatei als registrierter "
                                            "Kunde per Email. Wollen Sie fortfahren?");
const QString kOverwrite = QString::fromUtf8(keyfiles::kOverwriteQuestion);
const QString kDelete = QStringLiteral("Möchten Sie die Stamminformationen [hh10203] wirklich löschen?");

#ifndef Q_OS_WIN
// The permission bits of path, -1 when it does not exist.
int modeOf(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

bool setMode(const QString& path, int mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
}

QString octal(int mode)
{
    return QStringLiteral("%1").arg(mode, 4, 8, QLatin1Char('0'));
}
#endif

} // namespace

class TestKeyFileAccess : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void writtenFilesAreOwnerOnly_data();
    void writtenFilesAreOwnerOnly();
    void temporaryIsNeverWider();
    void sharedFilesKeepTheUmask();
    void importRefusesWhatIsNoKeyFile_data();
    void importRefusesWhatIsNoKeyFile();
    void importReadsOnlyARegularFile();

private:
    QString appDir() const { return m_dir->path() + u'/'; }
    QString path(const QString& name) const { return appDir() + name; }
    void writeKey(const QString& regNr, const QString& desKey)
    {
        QVERIFY(writeKeyFile(appDir(), regNr, {.desKey = desKey}));
    }
    void open()
    {
        m_store = std::make_unique<MasterDataStore>(appDir() + QStringLiteral("tolvane"), m_dialogs);
        m_keys = std::make_unique<KeyManager>(*m_store, m_dialogs);
        m_store->LoadKeyFiles();
    }
    KeyManager& keys() { return *m_keys; }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_outside;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<MasterDataStore> m_store;
    std::unique_ptr<KeyManager> m_keys;
#ifndef Q_OS_WIN
    mode_t m_oldUmask = 022;
#endif
};

void TestKeyFileAccess::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_outside = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid() && m_outside->isValid());
    m_dialogs.clear();
#ifndef Q_OS_WIN
    m_oldUmask = ::umask(022);
#endif
}

void TestKeyFileAccess::cleanup()
{
#ifndef Q_OS_WIN
    ::umask(m_oldUmask);
#endif
    QVERIFY2(m_dialogs.failures.isEmpty(), qPrintable(m_dialogs.failures.join(u'\n')));
    QVERIFY(m_dialogs.scriptDone());
    m_keys.reset();
    m_store.reset();
}

// Every way a key file (and tolvane.ini) is written gives 0600, and every folder for key files
// 0700, under a usual umask and under one that would let everybody read everything. A file that
// was readable by others before is 0600 after it was written again.
void TestKeyFileAccess::writtenFilesAreOwnerOnly_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("umask");
    for (const int mask : {022, 0}) {
        for (const char* way : {"new", "save", "import", "import replacing", "export", "export replacing",
                                "delete", "delete again", "settings", "data folder"})
            QTest::addRow("%s, umask %03o", way, mask) << QString::fromLatin1(way) << mask;
    }
}

void TestKeyFileAccess::writtenFilesAreOwnerOnly()
{
#ifdef Q_OS_WIN
    QSKIP("Windows has no Unix file modes; %APPDATA%\\Tolvane is private to its user.");
#else
    QFETCH(QString, way);
    QFETCH(int, umask);
    // The fixtures are written under the usual umask and opened up, as an older version or a
    // copy by hand would leave them.
    writeKey("hh10203", "vereinbart-1");
    QVERIFY(setMode(path("hh10203.key"), 0644));
    const QString outside = m_outside->filePath("hh10203.key");
    QVERIFY(QFile::copy(path("hh10203.key"), outside));
    QVERIFY(setMode(outside, 0644));
    open();
    ::umask(mode_t(umask));

    // path -> expected mode
    QMap<QString, int> expected;
    if (way == u"new") {
        m_dialogs.expectQuestion(kNewQuestion, Answer::Yes);
        m_dialogs.expectInput(QStringLiteral("hh10205"));
        keys().bitbtnNeuClick();
        expected[path("hh10205.key")] = 0600;
    } else if (way == u"save") {
        keys().lbRegNrDblClick(0);
        keys().setText(KeyManager::DesKey, QStringLiteral("neu-vereinbart"));
        keys().bitbtnSpeichernClick();
        QCOMPARE(keys().state(), KeyManager::State::Browse);
        expected[path("hh10203.key")] = 0600;
    } else if (way == u"import") {
        QVERIFY(QFile::remove(path("hh10203.key")));
        QVERIFY(keys().ImportKeyFile(outside));
        expected[path("hh10203.key")] = 0600;
    } else if (way == u"import replacing") {
        m_dialogs.expectQuestion(kOverwrite, Answer::Yes);
        QVERIFY(keys().ImportKeyFile(outside));
        expected[path("hh10203.key")] = 0600;
        expected[outside] = 0644; // the source is not touched
    } else if (way == u"export") {
        const QString target = m_outside->filePath("sicherung.key");
        QVERIFY(keys().exportCurrentTo(target));
        expected[target] = 0600;
    } else if (way == u"export replacing") {
        QVERIFY(setMode(outside, 0666));
        QVERIFY(keys().exportCurrentTo(outside));
        expected[outside] = 0600;
    } else if (way == u"delete" || way == u"delete again") {
        const QString deleted = appDir() + QStringLiteral("Deleted Keyfiles");
        if (way == u"delete again") {
            // An older copy of that name sends the key file into a dated subfolder.
            QVERIFY(QDir().mkdir(deleted));
            QVERIFY(setMode(deleted, 0755));
            QVERIFY(writeAll(deleted + QStringLiteral("/hh10203.key"), "alt"));
        }
        m_dialogs.expectQuestion(kDelete, Answer::Yes);
        QString movedTo;
        QVERIFY(keys().deleteCurrent(&movedTo));
        QVERIFY(!QFile::exists(path("hh10203.key")));
        expected[movedTo] = 0600;
        if (way == u"delete") {
            QCOMPARE(movedTo, deleted + QStringLiteral("/hh10203.key"));
            expected[deleted] = 0700;
        } else {
            QCOMPARE(fs::directoryOf(movedTo).chopped(1).section(u'/', 0, -2), deleted);
            expected[fs::directoryOf(movedTo).chopped(1)] = 0700;
            expected[deleted] = 0755; // an existing folder keeps what its owner set
        }
    } else if (way == u"settings") {
        const QString ini = path("tolvane.ini");
        ProfileFile settings(ini);
        QVERIFY(settings.write("E", "hh10203", "/daten/export"));
        QCOMPARE(modeOf(ini), 0600);
        QVERIFY(setMode(ini, 0644));
        QVERIFY(settings.write("N", "hh10203", "/daten/news"));
        expected[ini] = 0600;
        QVERIFY(!QFile::exists(ini + QStringLiteral(".lock")));
    } else if (way == u"data folder") {
        const QByteArray oldXdg = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_outside->filePath("share")));
        const QString dir = AppDirs::userDataDir();
        qputenv("XDG_DATA_HOME", oldXdg);
        QCOMPARE(dir, m_outside->filePath("share/tolvane/"));
        expected[m_outside->filePath("share/tolvane")] = 0700;
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QVERIFY2(modeOf(it.key()) == it.value(),
                 qPrintable(it.key() + QStringLiteral(": ") + octal(modeOf(it.key())) +
                            QStringLiteral(" instead of ") + octal(it.value())));
    // Nothing else was left beside the key files: no temporary, no lock file.
    for (const QString& name : QDir(appDir()).entryList(QDir::Files | QDir::Hidden))
        QVERIFY2(name.endsWith(u".key") || name == u"tolvane.ini", qPrintable(name));
#endif
}

// The temporary that replaces a key file is 0600 from its creation, also under umask 000 and when
// the file it replaces is readable by everybody; a cancelled one leaves nothing behind.
void TestKeyFileAccess::temporaryIsNeverWider()
{
    const QString target = path("hh10203.key");
    QVERIFY(writeAll(target, "alt"));
#ifndef Q_OS_WIN
    QVERIFY(setMode(target, 0666));
    ::umask(0);
#endif
    for (const bool commit : {false, true}) {
        fs::AtomicFile file(target, fs::Access::Private);
        QVERIFY(file.open());
        const QStringList names = QDir(appDir()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(names.size(), 2);
        const QString temporary = names.at(0) == u"hh10203.key" ? names.at(1) : names.at(0);
        QVERIFY2(!temporary.endsWith(u".key"), qPrintable(temporary)); // no load takes it for a key file
#ifndef Q_OS_WIN
        QCOMPARE(modeOf(path(temporary)), 0600);
#endif
        QCOMPARE(file.device().write("neu"), qint64(3));
        QCOMPARE(readAll(target), QByteArray("alt"));
        if (commit)
            QVERIFY(file.commit());
        else
            file.cancel();
        QCOMPARE(QDir(appDir()).entryList(QDir::Files | QDir::Hidden), QStringList{"hh10203.key"});
    }
    QCOMPARE(readAll(target), QByteArray("neu"));
#ifndef Q_OS_WIN
    QCOMPARE(modeOf(target), 0600);
#endif
}

// The plain data of the work areas keeps the permissions of its storage folder (the umask), and a
// replaced file keeps its own.
void TestKeyFileAccess::sharedFilesKeepTheUmask()
{
#ifdef Q_OS_WIN
    QSKIP("Windows has no Unix file modes; %APPDATA%\\Tolvane is private to its user.");
#else
    QVERIFY(writeAll(path("quelle"), "daten"));
    ::umask(022);
    QVERIFY(fs::copyFile(path("quelle"), path("kopie"), true));
    QCOMPARE(modeOf(path("kopie")), 0644);
    QVERIFY(setMode(path("kopie"), 0640));
    QVERIFY(fs::copyFile(path("quelle"), path("kopie"), true));
    QCOMPARE(modeOf(path("kopie")), 0640);
    QVERIFY(fs::makeDir(path("ordner")));
    QCOMPARE(modeOf(path("ordner")), 0755);
#endif
}

// What is no regular file of exactly one key record is refused before anything is asked, opened
// or copied, with its reason; nothing appears in the application directory. Also behind a link.
void TestKeyFileAccess::importRefusesWhatIsNoKeyFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    const QString noFile = QStringLiteral("Das ist keine gewöhnliche Datei, sondern ");
    QTest::newRow("FIFO") << "fifo" << noFile + QStringLiteral("eine benannte Pipe (FIFO).");
    QTest::newRow("link to a FIFO") << "link to fifo"
                                    << noFile + QStringLiteral("eine benannte Pipe (FIFO).");
    QTest::newRow("/dev/zero") << "/dev/zero" << noFile + QStringLiteral("eine Gerätedatei.");
    QTest::newRow("link to /dev/zero") << "link to /dev/zero" << noFile + QStringLiteral("eine Gerätedatei.");
    QTest::newRow("socket") << "socket" << noFile + QStringLiteral("ein Socket.");
    QTest::newRow("directory") << "directory" << noFile + QStringLiteral("ein Verzeichnis.");
    QTest::newRow("short") << "short"
                           << QStringLiteral(
                                  "Eine Key-Datei ist genau 4752 Bytes lang, diese Datei ist 4751 Bytes "
                                  "lang.");
    QTest::newRow("long") << "long"
                          << QStringLiteral(
                                 "Eine Key-Datei ist genau 4752 Bytes lang, diese Datei ist 4753 Bytes "
                                 "lang.");
    QTest::newRow("empty") << "empty"
                           << QStringLiteral(
                                  "Eine Key-Datei ist genau 4752 Bytes lang, diese Datei ist 0 Bytes "
                                  "lang.");
}

void TestKeyFileAccess::importRefusesWhatIsNoKeyFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    // The application directory already holds a key file of that name: no overwrite question either.
    writeKey("hh10203", "vereinbart-1");
    const QByteArray before = readAll(path("hh10203.key"));
    const QString source = m_outside->filePath("hh10203.key");
    const QString fifo = m_outside->filePath("pipe");
    const bool special = kind.contains(u"fifo") || kind.contains(u"/dev/zero") || kind == u"socket";
    if (special)
        SKIP_WITHOUT_SPECIAL_FILES();
    if (kind == u"fifo") {
        QVERIFY(makeSpecialFile("fifo", source));
    } else if (kind == u"link to fifo") {
        QVERIFY(makeSpecialFile("fifo", fifo));
        QVERIFY(QFile::link(fifo, source));
    } else if (kind == u"/dev/zero") {
        // the device itself
    } else if (kind == u"link to /dev/zero") {
        QVERIFY(makeSpecialFile("device", source));
    } else if (kind == u"socket") {
        QVERIFY(makeSpecialFile("socket", source));
    } else if (kind == u"directory") {
        QVERIFY(QDir().mkdir(source));
    } else {
        const qsizetype size = kind == u"short" ? 4751 : kind == u"long" ? 4753 : 0;
        QVERIFY(writeAll(source, before.left(size).leftJustified(size, 'x')));
    }
    const QString given = kind == u"/dev/zero" ? QStringLiteral("/dev/zero") : source;
    open();
    QVERIFY(!keys().ImportKeyFile(given));
    QCOMPARE(m_dialogs.shown.size(), 1);
    QCOMPARE(m_dialogs.shown.first().kind, Dialogs::Kind::Error);
    QCOMPARE(m_dialogs.shown.first().text,
             QStringLiteral("\"") + given +
                 QStringLiteral("\" kann nicht als Key-Datei eingelesen werden: ") + reason);
    QCOMPARE(readAll(path("hh10203.key")), before);
    QCOMPARE(QDir(appDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"hh10203.key"});
}

// Once checked, the file is read without blocking and no further than one record and a byte: a
// FIFO that takes its place after the check (while the question is open) fails the import instead
// of hanging it, and the key file there stays.
void TestKeyFileAccess::importReadsOnlyARegularFile()
{
    SKIP_WITHOUT_SPECIAL_FILES();
    writeKey("hh10203", "vereinbart-1");
    const QByteArray before = readAll(path("hh10203.key"));
    const QString source = m_outside->filePath("hh10203.key");
    QVERIFY(QFile::copy(path("hh10203.key"), source));
    open();
    // The question is the moment between the check and the read.
    struct SwapOnQuestion : ScriptedDialogs {
        QString source;
        Answer message(Kind kind, const QString& text, Buttons buttons) override
        {
            if (buttons != Buttons::Ok) {
                QFile::remove(source);
                makeSpecialFile("fifo", source);
            }
            return ScriptedDialogs::message(kind, text, buttons);
        }
    } dialogs;
    dialogs.source = source;
    dialogs.expectQuestion(kOverwrite, Answer::Yes);
    QVERIFY(!keyfiles::ImportKeyFile(appDir(), source, dialogs));
    QVERIFY(dialogs.scriptDone());
    QCOMPARE(fs::entryKind(source), fs::EntryKind::Fifo);
    QCOMPARE(readAll(path("hh10203.key")), before);
    QCOMPARE(QDir(appDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"hh10203.key"});

    // The reading itself stops after one record and a byte.
    QVERIFY(writeAll(m_outside->filePath("gross"), QByteArray(100000, 'x')));
    QByteArray data;
    QVERIFY(fs::readRegularFile(m_outside->filePath("gross"), 4753, data));
    QCOMPARE(data.size(), 4753);
    QString error;
    QVERIFY(!fs::readRegularFile(QStringLiteral("/dev/zero"), 4753, data, &error));
    QVERIFY(data.isEmpty());
}

QTEST_GUILESS_MAIN(TestKeyFileAccess)
#include "tst_keyfileaccess.moc"
