#include "packer/u3Des.h"
#include "platform/AppDirs.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/Guarded.h"
#include "platform/ProfileFile.h"
#include "support/ScriptedDialogs.h"
#include "support/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
using namespace tolvane;
using namespace tolvane::testutil;

// A control with an event, and a handler that fails.
class Sender : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void picked(int row);
};

class Handlers : public QObject {
    Q_OBJECT
public:
    QList<int> rows;
    void pickedRow(int row)
    {
        rows << row;
        if (row < 0)
            throw FileError(FileError::AccessDenied);
    }
};

class TestPlatform : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void copyNeverDestroysTarget();
    void copyReplacesALinkOfItsName();
    void copyTakesOnlyRegularFiles();
    void moveNeverReplaces();
    void renameNeverReplaces();
    void sameFileUsesIdentity();
    void dialogFolderForm_data();
    void dialogFolderForm();
    void fileErrorTexts_data();
    void fileErrorTexts();
    void profileFileRules();
    void handlerErrorsReachTheGenericBox();
    void applicationDirectories();
    void defaultDialogFolder();
};

void TestPlatform::copyNeverDestroysTarget()
{
    QTemporaryDir dir;
    const QString src = dir.filePath("neu.key");
    const QString dst = dir.filePath("alt.key");
    QVERIFY(writeAll(src, QByteArray(5000, 'n')));
    QVERIFY(writeAll(dst, "alter Inhalt"));
    QString error;
    QVERIFY(!fs::copyFile(src, dst, false, &error));
    QCOMPARE(error, QStringLiteral("Die Datei existiert bereits."));
    QCOMPARE(readAll(dst), QByteArray("alter Inhalt"));

    // A copy that fails half-way (as on a full disk) leaves the old target whole.
    SKIP_WITHOUT_FILE_SIZE_LIMIT();
    bool copied = true;
    withFileSizeLimit(1000, [&] { copied = fs::copyFile(src, dst, true, &error); });
    QVERIFY(!copied);
    QCOMPARE(readAll(dst), QByteArray("alter Inhalt"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);

    QVERIFY(fs::copyFile(src, dst, true, &error));
    QCOMPARE(readAll(dst), QByteArray(5000, 'n'));
}

// A copy into a folder that others can write to replaces what bears the target's name, a symbolic
// link included: it never writes where the link points.
void TestPlatform::copyReplacesALinkOfItsName()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("ablage"));
    const QString src = dir.filePath("neu.zip.3des");
    QVERIFY(writeAll(src, "neuer Inhalt"));
    QVERIFY(writeAll(dir.filePath("fremd.txt"), "nicht anfassen"));
    QVERIFY(QFile::link(dir.filePath("fremd.txt"), dir.filePath("ablage/a.zip.3des")));
    QVERIFY(QFile::link(dir.filePath("fehlt.txt"), dir.filePath("ablage/b.zip.3des")));
    for (const char* name : {"ablage/a.zip.3des", "ablage/b.zip.3des"}) {
        QString error;
        QVERIFY2(fs::copyFile(src, dir.filePath(name), true, &error), qPrintable(error));
        QVERIFY(!QFileInfo(dir.filePath(name)).isSymLink());
        QCOMPARE(readAll(dir.filePath(name)), QByteArray("neuer Inhalt"));
    }
    QCOMPARE(readAll(dir.filePath("fremd.txt")), QByteArray("nicht anfassen"));
    QVERIFY(!QFileInfo::exists(dir.filePath("fehlt.txt")));
    QCOMPARE(QDir(dir.filePath("ablage")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"a.zip.3des", "b.zip.3des"}));

#ifndef Q_OS_WIN
    // A replaced file keeps its permissions; a new one gets the umask's (Unix modes; on Windows a
    // file takes its folder's permissions).
    QVERIFY(writeAll(dir.filePath("ablage/c.zip.3des"), "alt"));
    QCOMPARE(::chmod(QFile::encodeName(dir.filePath("ablage/c.zip.3des")).constData(), 0640), 0);
    QVERIFY(fs::copyFile(src, dir.filePath("ablage/c.zip.3des"), true));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(dir.filePath("ablage/c.zip.3des")).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), 0640);
    const mode_t mask = ::umask(022);
    QVERIFY(fs::copyFile(src, dir.filePath("ablage/d.zip.3des"), true));
    ::umask(mask);
    QCOMPARE(::stat(QFile::encodeName(dir.filePath("ablage/d.zip.3des")).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), 0644);
#endif
}

// A FIFO (or a link to a device) in a file's place neither blocks a copy nor feeds it without end.
void TestPlatform::copyTakesOnlyRegularFiles()
{
#ifdef Q_OS_WIN
    QSKIP("Windows has no FIFOs or device files in the file system.");
#else
    QTemporaryDir dir;
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0600), 0);
    QVERIFY(QFile::link("/dev/zero", dir.filePath("null")));
    for (const auto& [source, kind] :
         {std::pair{"pipe", "eine benannte Pipe (FIFO)"}, {"null", "eine Gerätedatei"}}) {
        QString error;
        QVERIFY(!fs::copyFile(dir.filePath(source), dir.filePath("kopie"), true, &error));
        QCOMPARE(error,
                 QStringLiteral("Das ist keine gewöhnliche Datei, sondern %1.").arg(QString::fromUtf8(kind)));
        QVERIFY(!QFileInfo::exists(dir.filePath("kopie")));
    }
#endif
}

void TestPlatform::moveNeverReplaces()
{
    QTemporaryDir dir;
    QVERIFY(writeAll(dir.filePath("a"), "a"));
    QVERIFY(writeAll(dir.filePath("b"), "b"));
    QVERIFY(!fs::moveFile(dir.filePath("a"), dir.filePath("b")));
    QCOMPARE(readAll(dir.filePath("a")), QByteArray("a"));
    QCOMPARE(readAll(dir.filePath("b")), QByteArray("b"));
    QVERIFY(fs::moveFile(dir.filePath("a"), dir.filePath("c")));
    QVERIFY(!QFile::exists(dir.filePath("a")));
    QCOMPARE(readAll(dir.filePath("c")), QByteArray("a"));
}

// A folder built under a temporary name gets its own name in one step, and never takes the place of
// what is there: an empty folder, a file, a link.
void TestPlatform::renameNeverReplaces()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("neu/innen"));
    QVERIFY(QDir(dir.path()).mkdir("leer"));
    QVERIFY(writeAll(dir.filePath("datei"), "x"));
    QVERIFY(QFile::link(dir.filePath("fehlt"), dir.filePath("link")));
    for (const char* taken : {"leer", "datei", "link"}) {
        int err = 0;
        QVERIFY(!fs::renameNoReplace(dir.filePath("neu"), dir.filePath(taken), &err));
        QCOMPARE(err, EEXIST);
    }
    QVERIFY(QFileInfo(dir.filePath("leer")).isDir());
    QCOMPARE(readAll(dir.filePath("datei")), QByteArray("x"));
    QVERIFY(fs::renameNoReplace(dir.filePath("neu"), dir.filePath("fertig")));
    QVERIFY(QFileInfo(dir.filePath("fertig/innen")).isDir());
    QVERIFY(!QFileInfo::exists(dir.filePath("neu")));
}

void TestPlatform::sameFileUsesIdentity()
{
    QTemporaryDir dir;
    QVERIFY(writeAll(dir.filePath("Datei"), "x"));
    QVERIFY(writeAll(dir.filePath("datei"), "y"));
    QVERIFY(QDir(dir.path()).mkdir("sub"));
#ifdef Q_OS_WIN
    // Names that differ in case name one file on Windows: "datei" replaced the content of "Datei".
    QVERIFY(fs::sameFile(dir.filePath("Datei"), dir.filePath("datei")));
    QCOMPARE(readAll(dir.filePath("Datei")), QByteArray("y"));
#else
    QVERIFY(!fs::sameFile(dir.filePath("Datei"), dir.filePath("datei"))); // two files on this system
#endif
    QVERIFY(fs::sameFile(dir.filePath("Datei"), dir.filePath("sub/../Datei")));
    QVERIFY(hardLink(dir.filePath("Datei"), dir.filePath("hart")));
    QVERIFY(fs::sameFile(dir.filePath("Datei"), dir.filePath("hart")));
    QVERIFY(!fs::sameFile(dir.filePath("fehlt"), dir.filePath("Datei")));
}

void TestPlatform::dialogFolderForm_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("form");
    QTest::newRow("trailing separator") << "/daten/qs/"
                                        << "/daten/qs";
    QTest::newRow("none") << "/daten/qs"
                          << "/daten/qs";
    QTest::newRow("root") << "/"
                          << "/";
    QTest::newRow("drive root") << "C:/"
                                << "C:/";
}

void TestPlatform::dialogFolderForm()
{
    QFETCH(QString, path);
    QFETCH(QString, form);
    QCOMPARE(fs::dialogFolderForm(path), form);
}

void TestPlatform::fileErrorTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("2") << 2 << "Datei nicht gefunden";
    QTest::newRow("3") << 3 << "Ungültiger Dateiname";
    QTest::newRow("4") << 4 << "Zu viele geöffnete Dateien";
    QTest::newRow("5") << 5 << "Dateizugriff verweigert";
    QTest::newRow("100") << 100 << "Versuch hinter dem Dateiende zu lesen";
    QTest::newRow("101") << 101 << "Zu wenig Speicherplatz";
    QTest::newRow("106") << 106 << "Ungültige numerische Eingabe";
    QTest::newRow("other") << 32 << "E/A-Fehler 32";
}

void TestPlatform::fileErrorTexts()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(FileError(code).text(), text);
}

void TestPlatform::profileFileRules()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("tolvane.ini");
    {
        ProfileFile ini(path);
        QCOMPARE(ini.read("E", "hh10203", "/home/x"), QStringLiteral("/home/x"));
        QVERIFY(ini.flush());
        QVERIFY(!QFile::exists(path)); // the file comes into being with the first write
        QVERIFY(ini.write("e", "HH10203", QStringLiteral("C:\\")));
        QVERIFY(ini.write("A", "ANTWORT", QStringLiteral("/Daten; \"Ä\" = 5 ")));
    }
    ProfileFile again(path);
    QCOMPARE(again.read("E", "hh10203", "x"), QStringLiteral("C:\\"));
    QCOMPARE(again.read("a", "antwort", "x"), QStringLiteral("/Daten; \"Ä\" = 5 ").trimmed());
    // Values are stored as they are: a backslash at the end is no escape.
    QVERIFY(readAll(path).contains("C:\\\n") || readAll(path).contains("C:\\\r\n"));
}

// An error in an event handler is shown where the handler runs; it never leaves the signal, and
// the next event is handled as usual.
void TestPlatform::handlerErrorsReachTheGenericBox()
{
    ScriptedDialogs dialogs;
    Sender sender;
    Handlers handlers;
    int clicks = 0;
    connectGuarded(&sender, &Sender::picked, &handlers, dialogs, &Handlers::pickedRow);
    connectGuarded(&sender, &Sender::picked, &handlers, dialogs, [&clicks] {
        ++clicks;
        throw TolvaneError(QStringLiteral("E/A-Fehler 32"));
    });
    bool returned = false;
    try {
        Q_EMIT sender.picked(-1);
        Q_EMIT sender.picked(3);
        returned = true;
    } catch (...) {
    }
    QVERIFY(returned);
    QCOMPARE(handlers.rows, (QList<int>{-1, 3}));
    QCOMPARE(clicks, 2);
    QStringList texts;
    for (const auto& box : dialogs.shown) {
        QCOMPARE(box.caption, QStringLiteral("Tolvane - Datencrypter"));
        texts << box.text;
    }
    QCOMPARE(texts, (QStringList{"Dateizugriff verweigert.", "E/A-Fehler 32.", "E/A-Fehler 32."}));
}

// A portable folder keeps everything beside the executable; a system install keeps the user's
// files in the per-user folder and loads the library from its private folder.
void TestPlatform::applicationDirectories()
{
    QTemporaryDir root;
    QTemporaryDir home;
    const QByteArray oldXdg = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    const QString bin = native(root.filePath("bin") + u'/');
    const QString privateDir = native(root.filePath("lib/tolvane") + u'/');
    QVERIFY(QDir().mkpath(bin) && QDir().mkpath(privateDir));

    // Nothing installed yet (a build folder): portable.
    AppDirs dirs = AppDirs::forExecutableIn(bin);
    QCOMPARE(dirs.dataDir, bin);
    QCOMPARE(dirs.libraryDir, bin);
#ifdef Q_OS_WIN
    // The portable zip: the library beside the executable.
    QVERIFY(writeAll(bin + PackingBridge::libraryFileName(), "x"));
    dirs = AppDirs::forExecutableIn(bin);
    QCOMPARE(dirs.dataDir, bin);
    QCOMPARE(dirs.libraryDir, bin);
    // Installed: the same files and the installer's marker. The user's files go to %APPDATA%.
    QVERIFY(writeAll(bin + QString::fromLatin1(AppDirs::kInstalledMarker), {}));
    dirs = AppDirs::forExecutableIn(bin);
    const QString appData =
        native(QDir::cleanPath(qEnvironmentVariable("APPDATA")) + QStringLiteral("/Tolvane/"));
    QCOMPARE(dirs.dataDir.toLower(), appData.toLower());
    QCOMPARE(dirs.libraryDir, bin);
    QVERIFY(QFileInfo(appData).isDir());
#else
    const QString user = native(home.filePath("tolvane") + u'/');
    // A library loaded by hand is looked for beside the executable, then in the private folder.
    const QString module = QStringLiteral("libtolvane_module.so");
    QCOMPARE(AppDirs::findLibrary(bin, module), QString());
    QVERIFY(writeAll(privateDir + module, "x"));
    QCOMPARE(AppDirs::findLibrary(bin, module), privateDir + module);
    QVERIFY(writeAll(bin + module, "x"));
    QCOMPARE(AppDirs::findLibrary(bin, module), bin + module);
    // System install: the library only in the private folder.
    QVERIFY(writeAll(privateDir + PackingBridge::libraryFileName(), "x"));
    dirs = AppDirs::forExecutableIn(bin);
    QCOMPARE(dirs.dataDir, user);
    QCOMPARE(dirs.libraryDir, privateDir);
    QVERIFY(QFileInfo(user).isDir());
    // A library beside the executable makes the folder portable again.
    QVERIFY(writeAll(bin + PackingBridge::libraryFileName(), "x"));
    dirs = AppDirs::forExecutableIn(bin);
    QCOMPARE(dirs.dataDir, bin);
    QCOMPARE(dirs.libraryDir, bin);
#endif
    qputenv("XDG_DATA_HOME", oldXdg);
}

// A dialog without a stored folder opens at the system drive's root on Windows, at home elsewhere.
void TestPlatform::defaultDialogFolder()
{
#ifdef Q_OS_WIN
    QCOMPARE(fs::defaultDialogFolder(), qEnvironmentVariable("SystemDrive", QStringLiteral("C:")) + u'\\');
#else
    QCOMPARE(fs::defaultDialogFolder(), QDir::homePath());
#endif
}

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
