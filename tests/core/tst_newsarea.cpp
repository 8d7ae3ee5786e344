/*
 * Tests NewsArea with the real packing library: it creates encrypted news files named
 * n-<number>-<description>.zip.3des and unpacks news files made with standard tools. init builds a
 * fresh application directory with three key records and a data directory with source folders. In
 * those records hh10203 has a pass phrase and an existing News folder, hh10204 points at a news
 * folder that does not exist, and hh10205 has an empty pass phrase. Each test queues its dialog
 * answers on TestDialogs before the click that needs them. cleanup then checks that every queued
 * answer was used and that no dialog went unexpected. Results are checked through dialog texts,
 * the trees on disk, lastRun(), the status line and the folders passed to the fixture's explorer.
 */
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "support/ScriptedDialogs.h"
#include "support/TestUtil.h"
#include "support/WorkAreaFixture.h"
#include "workareas/news/NewsArea.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tolvane;
using namespace tolvane::testutil;

namespace {

using Answer = Dialogs::Answer;
using Creation = AreaRun::End;
using Files = QMap<QString, QByteArray>;

// Dialog texts are compared in full, so these constants must match the area's wording character
// for character.
const QString kNoRegNr = QStringLiteral(
    "Bitte wählen Sie die Registriernummer des zu verschlüsselnden Datenexports aus! Ist diese nicht in der "
    "Auswahlliste enthalten, importieren Sie die unter dem Punkt \"Stammdaten\" die sogenannte Keydatei "
    "Ihrer datenengegennehmenden Stelle.");
const QString kNoSources = QStringLiteral("Bitte wählen Sie zunächst zu verschlüsselnde Dateien aus.");
const QString kNoDescription = QStringLiteral("Bitte geben Sie eine Dateibezeichnung an.");
const QString kBadDescription = QStringLiteral(
    "Die Dateibezeichnung darf keines der Zeichen \\ / : * ? \" < > | und keine Steuerzeichen enthalten.");
// The desKey of hh10203, so news files made with it open with the first registration number.
const QByteArray kPassPhrase = "geheim-123";
// Contents of news files made with the standard tools; the second entry lies in a subfolder.
const Files kContent{{"Antwort.csv", "Fall;Ergebnis\n1;ok\n"}, {"sub/Bericht.txt", "Bericht"}};

QString overwrite(const QString& name)
{
    // The expected overwrite question for a bare file name, exactly as the area words it.
    return QStringLiteral("Die Datei \"%1 existiert bereits, soll diese überschrieben werden?").arg(name);
}

QString created(const QString& file)
{
    // file is the full native path of the news file.
    return QStringLiteral("Newsdatei \"%1\" wurde erfolgreich erstellt.").arg(file);
}

// Everything below dir: files with their content, folders as "name/".
Files treeOf(const QString& dir)
{
    Files tree;
    // Hidden and system entries are included and subfolders are walked, so a stray file anywhere
    // shows up in comparisons.
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(dir).relativeFilePath(path);
        // Folders get a trailing "/" and empty content, so an empty folder still appears. QMap
        // keeps the keys sorted, so keys() comes out in name order.
        if (it.fileInfo().isDir())
            tree.insert(name + u'/', {});
        else
            tree.insert(name, readAll(path));
    }
    return tree;
}

// Scripted dialogs whose save dialog can also create a folder, as a user can in it.
class TestDialogs : public ScriptedDialogs {
public:
    QString folderMadeInSaveDialog;
    QString saveFile(const FileDialogOptions& options) override
    {
        // Makes the folder before the scripted answer is returned, as a user making it inside the
        // dialog would. The field stays set until init clears it.
        if (!folderMadeInSaveDialog.isEmpty())
            QDir().mkpath(folderMadeInSaveDialog);
        return ScriptedDialogs::saveFile(options);
    }
};

} // namespace

// The news area with the real packing library: news files that the receiving side opens with
// the standard tools, and news files it made with them that unpack here.
class TestNewsArea : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void addingAndRemovingSourceFiles();
    void createdNewsFilesOpenWithTheStandardTools_data();
    void createdNewsFilesOpenWithTheStandardTools();
    void testsInTheirOrder();
    void refusedDescriptions_data();
    void refusedDescriptions();
    void sourceFilesOfOneName_data();
    void sourceFilesOfOneName();
    void secondCreationAsksAndNumbersFolders();
    void failedPackKeepsTheOldNewsFile();
    void missingNewsDirectory();
    void newsDirectoryMadeInTheSaveDialog();
    void failedCopiesAreReported();
    void emptyPassPhrase();
    void registrationNumberWithoutKeyRecord();
    void resetAndEnteringTheArea();
    void newsFilesFromTheStandardToolsUnpack();
    void runsEndAtTheFirstFailure_data();
    void runsEndAtTheFirstFailure();
    void dottedDescriptionFailsTheNameRules();
    void explorerOnlyWhenTicked();
    void statusLineOfCreation();
    void statusLineOfDecryption_data();
    void statusLineOfDecryption();

private:
    // Native path below the data folder. With no name it ends in a separator, and so does news().
    QString data(const QString& name = {}) const { return native(m_data->path() + u'/' + name); }
    QString news(const QString& name = {}) const { return native(data("News/") + name); }
    void writeSource(const QString& path, const QByteArray& content = {})
    {
        // The default content is built from the path, so files of one name in different folders
        // differ, for example "Anders/Bericht.txt Inhalt".
        QVERIFY(writeAll(data(path), content.isEmpty() ? path.toUtf8() + " Inhalt" : content));
    }
    // Chooses the registration number at index and adds the files (paths below the data folder).
    void prepare(const QStringList& paths, const QString& description, int regNr = 0)
    {
        // Index into the list set in init: 0 is hh10203, 1 is hh10204 and 2 is hh10205.
        m_area->chooseRegNr(regNr);
        QStringList files;
        for (const QString& p : paths)
            files << data(p);
        // The queued answer is used by the open dialog that the following click shows.
        m_dialogs.expectOpenFiles(files);
        m_area->bitbtnNwsGetFilesClick();
        m_area->setDescription(description);
    }
    // The inputs a refused or failed creation must leave as they were.
    void verifyInputsKept(const QStringList& paths, const QString& description)
    {
        QStringList files;
        for (const QString& p : paths)
            files << data(p);
        QCOMPARE(m_area->sourceFiles(), files);
        QCOMPARE(m_area->description(), description);
    }

    std::unique_ptr<QTemporaryDir> m_app;
    std::unique_ptr<QTemporaryDir> m_data;
    // Lives as long as the test object, so init clears it instead of making a new one.
    TestDialogs m_dialogs;
    // Counts filled by the focusRequested handler connected in init.
    int m_focusGetFiles = 0;
    int m_focusDescription = 0;
    std::unique_ptr<WorkAreaFixture> m_fixture;
    std::unique_ptr<NewsArea> m_area;
};

void TestNewsArea::init()
{
    // The area is built from the fixture's services, so it is dropped before the fixture.
    m_area.reset();
    m_fixture.reset();
    m_app = std::make_unique<QTemporaryDir>();
    m_data = std::make_unique<QTemporaryDir>();
    m_dialogs.clear();
    m_dialogs.folderMadeInSaveDialog.clear();
    for (const char* dir : {"quelle", "News", "Post", "Anders"})
        QVERIFY(QDir(data()).mkpath(dir));
    QVERIFY(writeKeyFile(m_app->path(), "hh10203", {.desKey = kPassPhrase, .newsDir = news()}));
    // This news folder is never created by init, so creating for hh10204 goes through the save
    // dialog.
    QVERIFY(writeKeyFile(m_app->path(), "hh10204", {.desKey = "zweite-456", .newsDir = data("Fehlt/")}));
    QVERIFY(writeKeyFile(m_app->path(), "hh10205", {.desKey = "", .newsDir = news()}));
    QVERIFY(installPackingLibrary(m_app->path()));
    m_fixture = std::make_unique<WorkAreaFixture>(m_app->path(), m_dialogs);
    // All three key files must load, or the index choices of every test would shift.
    QCOMPARE(m_fixture->store.FCount(), 3);
    m_area = std::make_unique<NewsArea>(m_fixture->services);
    m_focusGetFiles = m_focusDescription = 0;
    // A focus request for any other control name fails the test.
    connect(m_area.get(), &WorkArea::focusRequested, this, [this](const QString& control) {
        if (control == u"bitbtnNwsGetFiles")
            ++m_focusGetFiles;
        else if (control == u"edNewsBezeichnung")
            ++m_focusDescription;
        else
            QFAIL(qPrintable("focus asked for an unknown control " + control));
    });
    // reset empties the registration number list, so the list is set after it.
    m_area->reset();
    m_area->setRegNrList({"hh10203", "hh10204", "hh10205"});
    writeSource("quelle/Bericht.txt", "Bericht\n");
    // 200004 bytes, more than the 100000-byte file limit used in failedCopiesAreReported.
    writeSource("quelle/Daten.bin", QByteArray(200000, '\x5a') + "Ende");
}

void TestNewsArea::cleanup()
{
    // Every answer a test queued must have been used by a dialog.
    QVERIFY(m_dialogs.scriptDone());
    QVERIFY2(m_dialogs.failures.isEmpty(), qPrintable(m_dialogs.failures.join(u'\n')));
}

void TestNewsArea::addingAndRemovingSourceFiles()
{
    // With no number chosen only the information message appears, and no file dialog opens.
    m_area->bitbtnNwsGetFilesClick();
    QCOMPARE(m_dialogs.texts(), QStringList{kNoRegNr});
    QCOMPARE(m_dialogs.shown.first().kind, Dialogs::Kind::Information);
    QVERIFY(m_dialogs.requests.isEmpty());

    m_area->chooseRegNr(0);
    QCOMPARE(m_area->newsPath(), news());
    m_dialogs.expectOpenFiles({data("quelle/Bericht.txt"), data("quelle/Daten.bin")});
    m_area->bitbtnNwsGetFilesClick();
    const ScriptedDialogs::Request& request = m_dialogs.requests.last();
    QCOMPARE(request.options.title, QString());
    QCOMPARE(request.options.filter, QStringLiteral("Alle Dateien (*.*)"));
    // With no folder stored yet for hh10203, the dialog starts in the default folder.
    QCOMPARE(request.options.initialDir, fs::defaultDialogFolder());
    QVERIFY(request.options.multiSelect);
    QVERIFY(request.options.mustExist);
    // The dialog's folder, per registration number, in dialog folder form.
    QCOMPARE(m_fixture->settings.read("N", "hh10203", "-"), data("quelle"));
    // Only the chosen number gets an entry; "-" is the default returned for a missing key.
    QCOMPARE(m_fixture->settings.read("N", "hh10204", "-"), QStringLiteral("-"));

    // The same file again is appended; the dialog opens where the last files came from.
    m_dialogs.expectOpenFiles({data("quelle/Bericht.txt")});
    m_area->bitbtnNwsGetFilesClick();
    QCOMPARE(m_dialogs.requests.last().options.initialDir, data("quelle"));
    QCOMPARE(m_area->sourceFiles(),
             (QStringList{data("quelle/Bericht.txt"), data("quelle/Daten.bin"), data("quelle/Bericht.txt")}));
    // A cancelled dialog adds nothing.
    m_dialogs.expectOpenFiles({});
    m_area->bitbtnNwsGetFilesClick();
    QCOMPARE(m_area->sourceFiles().size(), 3);

    // The remove button does nothing without a selection.
    m_area->bitbtnClick(); // nothing selected
    QCOMPARE(m_area->sourceFiles().size(), 3);
    // Removing index 0 three times leaves 2, 1 and 0 files. The create button is disabled only
    // once the list is empty.
    for (int left = 2; left >= 0; --left) {
        m_area->chooseSourceFile(0);
        m_area->bitbtnClick();
        QCOMPARE(m_area->sourceFiles().size(), left);
        QCOMPARE(m_area->controls().erzeugenEnabled, left > 0);
    }
    // Dropped files go the same way, after the same test.
    m_area->dropSourceFiles({data("quelle/Daten.bin")});
    QCOMPARE(m_area->sourceFiles(), QStringList{data("quelle/Daten.bin")});
    QVERIFY(m_area->controls().erzeugenEnabled);
    // Index -1 clears the choice, so the drop is refused with the same message as the button.
    m_area->chooseRegNr(-1);
    m_area->dropSourceFiles({data("quelle/Bericht.txt")});
    QCOMPARE(m_dialogs.texts(), (QStringList{kNoRegNr, kNoRegNr}));
    QCOMPARE(m_area->sourceFiles(), QStringList{data("quelle/Daten.bin")});
}

void TestNewsArea::createdNewsFilesOpenWithTheStandardTools_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("fileName");
    // Row 1: each hyphen becomes an underscore, "Info-12-2002" giving "Info_12_2002". The other
    // rows keep blanks at both ends, umlauts, case and dots unchanged.
    QTest::newRow("hyphens become underscores") << "Info-12-2002"
                                                << "n-hh10203-Info_12_2002.zip.3des";
    QTest::newRow("blanks, umlauts and case stay") << " Rundschreiben März Übersicht "
                                                   << "n-hh10203- Rundschreiben März Übersicht .zip.3des";
    QTest::newRow("dots stay") << "info.old"
                               << "n-hh10203-info.old.zip.3des";
}

void TestNewsArea::createdNewsFilesOpenWithTheStandardTools()
{
    QFETCH(QString, description);
    QFETCH(QString, fileName);
    prepare({"quelle/Bericht.txt", "quelle/Daten.bin"}, description);
    QCOMPARE(m_area->bitbtnNwsErzeugenClick().end, Creation::Completed);
    QCOMPARE(m_dialogs.texts(), QStringList{created(news(fileName))});
    QCOMPARE(m_dialogs.shown.first().kind, Dialogs::Kind::Information);

    const Files sources{{"Bericht.txt", "Bericht\n"}, {"Daten.bin", readAll(data("quelle/Daten.bin"))}};
    // The news file opens with the pass phrase to the two sources under their bare names.
    QCOMPARE(openWithStandardTools(news(fileName), kPassPhrase), sources);
    // The "v_" folder in the news directory holds an unpacked copy of the same files.
    QCOMPARE(filesBelow(news("v_" + fileName)), sources);
    QCOMPARE(m_area->lastRun().items.value(0).file, news(fileName));
    QCOMPARE(m_area->lastRun().items.value(0).folder, news("v_" + fileName));
    // The explorer opens the news directory once, since the box is ticked from the start.
    QCOMPARE(m_fixture->explored, QStringList{news()});
    QCOMPARE(m_area->newsPath(), news());
    // A completed creation empties the file list and the description, yet the create button stays
    // enabled.
    QVERIFY(m_area->sourceFiles().isEmpty());
    QVERIFY(m_area->description().isEmpty());
    QVERIFY(m_area->controls().erzeugenEnabled);
    // The sources stay where they are, and nothing else is written.
    QCOMPARE(treeOf(data("quelle")).size(), 2);
    // QMap order puts the news file before its "v_" folder, since "n" sorts before "v".
    QCOMPARE(treeOf(news()).keys(),
             (QStringList{fileName, "v_" + fileName + "/", "v_" + fileName + "/Bericht.txt",
                          "v_" + fileName + "/Daten.bin"}));
}

void TestNewsArea::testsInTheirOrder()
{
    const Files before = treeOf(data());
    // Nothing given: only the source list is reported.
    QCOMPARE(m_area->bitbtnNwsErzeugenClick().end, Creation::Refused);
    QCOMPARE(m_dialogs.texts(), QStringList{kNoSources});
    QCOMPARE(m_dialogs.shown.last().kind, Dialogs::Kind::Error);
    QCOMPARE(m_focusGetFiles, 1);

    // prepare needs some description; it is cleared next so the second check fails alone.
    prepare({"quelle/Bericht.txt"}, "-");
    m_area->setDescription({});
    QCOMPARE(m_area->bitbtnNwsErzeugenClick().end, Creation::Refused);
    QCOMPARE(m_dialogs.texts().last(), kNoDescription);
    QCOMPARE(m_dialogs.shown.last().kind, Dialogs::Kind::Error);
    QCOMPARE(m_focusDescription, 1);

    m_area->setDescription("Info");
    m_area->chooseRegNr(-1);
    // The registration number is checked last, and only after sources and description pass.
    QCOMPARE(m_area->bitbtnNwsErzeugenClick().end, Creation::Refused);
    QCOMPARE(m_dialogs.texts(), (QStringList{kNoSources, kNoDescription, kNoRegNr}));
    QCOMPARE(m_dialogs.shown.last().kind, Dialogs::Kind::Information);
    // A refusal for the registration number asks for no focus, so the sum stays 2.
    QCOMPARE(m_focusGetFiles + m_focusDescription, 2);
    QCOMPARE(treeOf(data()), before);
    QVERIFY(m_fixture->explored.isEmpty());
}

void TestNewsArea::refusedDescriptions_data()
{
    QTest::addColumn<QString>("description");
    // Every row carries a path separator, a colon, a control character or a wildcard or quote.
    QTest::newRow("slash") << "Info/12";
    QTest::newRow("parent folder") << "..\\Info";
    QTest::newRow("colon") << "Info:12";
    QTest::newRow("tab") << "Info\t12";
    QTest::newRow("line feed") << "Info\n";
    QTest::newRow("wildcards and quotes") << "Info*?\"<>|";
}

void TestNewsArea::refusedDescriptions()
{
    QFETCH(QString, description);
    prepare({"quelle/Bericht.txt"}, description);
    // Both temporary trees are snapshotted so a refusal is shown to write nowhere.
    const Files data = treeOf(m_data->path());
    const Files app = treeOf(m_app->path());
    QCOMPARE(m_area->bitbtnNwsErzeugenClick().end, Creation::Refused);
    QCOMPARE(m_dialogs.texts(), QStringList{kBadDescription});
    QCOMPARE(m_dialogs.shown.first().kind, Dialogs::Kind::Error);
    QCOMPARE(m_focusDescription, 1);
    QCOMPARE(treeOf(m_data->path()), data);
    QCOMPARE(treeOf(m_app->path()), app);
    QVERIFY(m_fixture->explored.isEmpty());
    verifyInputsKept({"quelle/Bericht.txt"}, description);
}

void TestNewsArea::sourceFilesOfOneName_data()
{
    // "@1" and "@2" are replaced with the full paths of the two clashing entries.
    const QString twoFiles =
        "Die Dateien \"@1\" und \"@2\" haben denselben Dateinamen (Groß- und Kleinschreibung "
        "zählen nicht). Eine Newsdatei kann jeden Dateinamen nur einmal aufnehmen; bitte "
        "entfernen Sie eine der beiden Dateien aus der Liste.";
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("text"); // @1 and @2: the two entries
    // Entries 1 and 2 share the name Bericht.txt; Daten.bin at 0 takes no part.
    QTest::newRow("two folders") << QStringList{"quelle/Daten.bin", "quelle/Bericht.txt",
                                                "Anders/Bericht.txt"}
                                 << 1 << 2 << twoFiles;
    QTest::newRow("letter case only")
        << QStringList{"quelle/Bericht.txt", "quelle/Daten.bin", "Anders/BERICHT.TXT"} << 0 << 2 << twoFiles;
    // Ü and ü count as one letter, so case folding goes beyond ASCII.
    QTest::newRow("umlaut in other case")
        << QStringList{"quelle/Übersicht.txt", "Anders/übersicht.TXT"} << 0 << 1 << twoFiles;
    // The same path twice gets its own text, which names only the second entry.
    QTest::newRow("one file twice")
        << QStringList{"quelle/Bericht.txt", "quelle/Bericht.txt"} << 0 << 1
        << "Die Datei \"@2\" steht zweimal in der Liste. Eine Newsdatei kann jeden Dateinamen nur einmal "
           "aufnehmen; bitte entfernen Sie einen der beiden Einträge aus der Liste.";
}

void TestNewsArea::sourceFilesOfOneName()
{
    QFETCH(QStringList, files);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QString, text);
    for (const QString& f : files) {
        // Creates the source files init did not write, with content taken from their path.
        if (!QFile::exists(data(f)))
            writeSource(f);
    }
    prepare(files, "Info");
    const Files before = treeOf(m_data->path());
    QCOMPARE(m_area->bitbtnNwsErzeugenClick().end, Creation::Refused);
    QCOMPARE(m_dialogs.texts(),
             QStringList{text.replace("@1", data(files.at(first))).replace("@2", data(files.at(second)))});
    QCOMPARE(m_dialogs.shown.first().kind, Dialogs::Kind::Error);
    QCOMPARE(treeOf(m_data->path()), before);
    verifyInputsKept(files, "Info");
    // The later one is selected, ready for "Datei aus Liste entfernen"; then it goes through.
    QCOMPARE(m_area->sourceSelection(), second);
    m_area->bitbtnClick();
    QCOMPARE(m_area->bitbtnNwsErzeugenClick().end, Creation::Completed);
    // One of the clashing entries was removed, so the archive folder holds one file less than the
    // list had.
    QCOMPARE(treeOf(news("v_n-hh10203-Info.zip.3des")).size(), files.size() - 1);
}

void TestNewsArea::secondCreationAsksAndNumbersFolders()
{
    prepare({"quelle/Bericht.txt"}, "Info");
    QCOMPARE(m_area->bitbtnNwsErzeugenClick().end, Creation::Completed);
    // The first news file's bytes, to show that a declined overwrite keeps them.
    const QByteArray first = readAll(news("n-hh10203-Info.zip.3des"));

    writeSource("quelle/Bericht.txt", "Bericht, zweite Fassung\n");
    prepare({"quelle/Bericht.txt"}, "Info");
    m_dialogs.expectQuestion(overwrite("n-hh10203-Info.zip.3des"), Answer::No);
    // Answering No cancels before anything is written: no "_1" folder and the inputs unchanged.
    QCOMPARE(m_area->bitbtnNwsErzeugenClick().end, Creation::Cancelled);
    QCOMPARE(readAll(news("n-hh10203-Info.zip.3des")), first);
    QVERIFY(!QFileInfo::exists(news("v_n-hh10203-Info.zip.3des_1")));
    verifyInputsKept({"quelle/Bericht.txt"}, "Info");

    m_dialogs.expectQuestion(overwrite("n-hh10203-Info.zip.3des"), Answer::Yes);
    // After Yes the news file is replaced, the new archive folder gets "_1", and the first folder
    // keeps the first version.
    QCOMPARE(m_area->bitbtnNwsErzeugenClick().end, Creation::Completed);
    QCOMPARE(openWithStandardTools(news("n-hh10203-Info.zip.3des"), kPassPhrase),
             (Files{{"Bericht.txt", "Bericht, zweite Fassung\n"}}));
    QCOMPARE(filesBelow(news("v_n-hh10203-Info.zip.3des_1")),
             (Files{{"Bericht.txt", "Bericht, zweite Fassung\n"}}));
    QCOMPARE(filesBelow(news("v_n-hh10203-Info.zip.3des")), (Files{{"Bericht.txt", "Bericht\n"}}));
    QCOMPARE(m_dialogs.texts().last(), created(news("n-hh10203-Info.zip.3des")));
}

void TestNewsArea::failedPackKeepsTheOldNewsFile()
{
    // An existing news file forces the overwrite question before the packing fails.
    QVERIFY(writeAll(news("n-hh10203-Info.zip.3des"), "das alte Archiv"));
    writeSource("quelle/Weg.txt");
    prepare({"quelle/Bericht.txt", "quelle/Weg.txt"}, "Info");
    // The file goes away after it was added: the library fails on it.
    QVERIFY(QFile::remove(data("quelle/Weg.txt")));
    m_dialogs.expectQuestion(overwrite("n-hh10203-Info.zip.3des"), Answer::Yes);
    // Two dialogs: the overwrite question and an error that names the vanished file.
    QCOMPARE(m_area->bitbtnNwsErzeugenClick().end, Creation::Failed);
    QCOMPARE(m_dialogs.shown.size(), 2);
    QCOMPARE(m_dialogs.shown.last().kind, Dialogs::Kind::Error);
    QVERIFY2(m_dialogs.shown.last().text.contains(data("quelle/Weg.txt")),
             qPrintable(m_dialogs.shown.last().text));
    QCOMPARE(readAll(news("n-hh10203-Info.zip.3des")), QByteArray("das alte Archiv"));
    // The failed run leaves neither a new file nor a "v_" folder, and the old file keeps its
    // bytes.
    QCOMPARE(treeOf(news()).keys(), QStringList{"n-hh10203-Info.zip.3des"});
    verifyInputsKept({"quelle/Bericht.txt", "quelle/Weg.txt"}, "Info");
    QVERIFY(m_fixture->explored.isEmpty());
}

void TestNewsArea::missingNewsDirectory()
{
    prepare({"quelle/Bericht.txt"}, "Info");
    m_area->chooseRegNr(1);
    // hh10204's folder does not exist, so a save dialog is shown; an empty answer cancels
    // silently.
    QCOMPARE(m_area->newsPath(), data("Fehlt/"));
    m_dialogs.expectSaveFile({});
    QCOMPARE(m_area->bitbtnNwsErzeugenClick().end, Creation::Cancelled);
    QVERIFY(m_dialogs.shown.isEmpty());
    verifyInputsKept({"quelle/Bericht.txt"}, "Info");

    // Only the folder of the chosen path counts.
    m_dialogs.expectSaveFile(data("Anders/anderer Name.3des"));
    QCOMPARE(m_area->bitbtnNwsErzeugenClick().end, Creation::Completed);
    const ScriptedDialogs::Request& request = m_dialogs.requests.last();
    QCOMPARE(request.options.filter, QStringLiteral("3DES - Dateien (*.3des)"));
    QCOMPARE(request.options.initialDir, fs::defaultDialogFolder());
    QCOMPARE(request.options.initialName, QStringLiteral("n-hh10204-Info.zip.3des"));
    // The name typed in the dialog is dropped; the file keeps its built name in the chosen folder.
    QCOMPARE(m_dialogs.texts(), QStringList{created(data("Anders/n-hh10204-Info.zip.3des"))});
    QCOMPARE(openWithStandardTools(data("Anders/n-hh10204-Info.zip.3des"), "zweite-456").keys(),
             QStringList{"Bericht.txt"});
    QCOMPARE(treeOf(data("Anders")).keys(), QStringList{"n-hh10204-Info.zip.3des"});
    // The missing news folder is not created, and no archive folder is made in the chosen folder.
    QVERIFY(!QFileInfo::exists(data("Fehlt")));
    QCOMPARE(m_area->lastRun().items.value(0).folder, QString());
    // The chosen folder, with a separator, becomes the news path and is opened in the explorer.
    QCOMPARE(m_area->newsPath(), data("Anders/"));
    QCOMPARE(m_fixture->explored, QStringList{data("Anders/")});
}

void TestNewsArea::newsDirectoryMadeInTheSaveDialog()
{
    // The user makes the news directory in the save dialog but saves elsewhere: the archive folder
    // and a copy of the news file go into the news directory all the same.
    prepare({"quelle/Bericht.txt"}, "Info", 1);
    // The folder exists by the time the area looks again after the dialog.
    m_dialogs.folderMadeInSaveDialog = data("Fehlt");
    m_dialogs.expectSaveFile(data("Anders/n-hh10204-Info.zip.3des"));
    QCOMPARE(m_area->bitbtnNwsErzeugenClick().end, Creation::Completed);
    // The copy in the news folder has the same bytes as the saved file.
    QCOMPARE(readAll(data("Fehlt/n-hh10204-Info.zip.3des")), readAll(data("Anders/n-hh10204-Info.zip.3des")));
    QCOMPARE(filesBelow(data("Fehlt/v_n-hh10204-Info.zip.3des")), (Files{{"Bericht.txt", "Bericht\n"}}));
    QCOMPARE(m_area->lastRun().items.value(0).file, data("Anders/n-hh10204-Info.zip.3des"));
    QCOMPARE(m_area->lastRun().items.value(0).folder, data("Fehlt/v_n-hh10204-Info.zip.3des"));
}

// A copy into the news directory that fails is reported instead of the success message, and the
// inputs stay: a full disk with room for the news file but not for the archive copies, and a
// folder where the copy of the news file goes.
void TestNewsArea::failedCopiesAreReported()
{
    // Skips the test where a file size limit cannot be set.
    SKIP_WITHOUT_FILE_SIZE_LIMIT();
    prepare({"quelle/Bericht.txt", "quelle/Daten.bin"}, "Info");
    AreaRun run;
    // Under the 100000-byte limit the news file is written. The 200004-byte copy of Daten.bin in
    // the archive folder is not.
    withFileSizeLimit(100000, [&] { run = m_area->bitbtnNwsErzeugenClick(); });
    QCOMPARE(run.end, Creation::Stopped);
    QCOMPARE(m_dialogs.texts(),
             QStringList{archiveFolderFullText("Die Newsdatei \"" + news("n-hh10203-Info.zip.3des") +
                                                   "\" wurde erstellt",
                                               data("quelle/Daten.bin"))});
    QCOMPARE(m_dialogs.shown.first().kind, Dialogs::Kind::Error);
    // The partly written archive folder is removed; only the news file stays.
    QCOMPARE(treeOf(news()).keys(), QStringList{"n-hh10203-Info.zip.3des"});
    QCOMPARE(run.items.size(), 1);
    QCOMPARE(run.items.first().folder, QString());
    verifyInputsKept({"quelle/Bericht.txt", "quelle/Daten.bin"}, "Info");
    QVERIFY(m_fixture->explored.isEmpty());

    // The news directory made in the save dialog, with a folder where the copy goes.
    m_dialogs.shown.clear();
    // Clears the inputs of the stopped run before the second case.
    m_area->enterArea();
    prepare({"quelle/Bericht.txt"}, "Zwei", 1);
    // A folder carrying the news file's name sits where its copy must go, so that copy fails while
    // the archive folder is still made.
    m_dialogs.folderMadeInSaveDialog = data("Fehlt/n-hh10204-Zwei.zip.3des");
    m_dialogs.expectSaveFile(data("Anders/n-hh10204-Zwei.zip.3des"));
    QCOMPARE(m_area->bitbtnNwsErzeugenClick().end, Creation::Stopped);
    QCOMPARE(m_dialogs.texts(),
             QStringList{"Die Newsdatei \"" + data("Anders/n-hh10204-Zwei.zip.3des") +
                         "\" wurde erstellt, konnte aber nicht in das Newsverzeichnis \"" + data("Fehlt/") +
                         "\" kopiert werden. Der angegebene Pfad ist ein Verzeichnis."});
    QCOMPARE(filesBelow(data("Fehlt/v_n-hh10204-Zwei.zip.3des")), (Files{{"Bericht.txt", "Bericht\n"}}));
    QCOMPARE(m_area->lastRun().items.value(0).folder, data("Fehlt/v_n-hh10204-Zwei.zip.3des"));
    QVERIFY(m_fixture->explored.isEmpty());
}

void TestNewsArea::emptyPassPhrase()
{
    // hh10205 has an empty pass phrase; creation is refused before anything is written.
    prepare({"quelle/Bericht.txt"}, "Info", 2);
    const Files before = treeOf(m_data->path());
    QCOMPARE(m_area->bitbtnNwsErzeugenClick().end, Creation::Refused);
    QCOMPARE(m_dialogs.texts(),
             QStringList{"Für die Registriernummer \"hh10205\" wurde kein Schlüsselcode in den Stammdaten "
                         "hinterlegt. Ohne Schlüsselcode kann keine Newsdatei erstellt werden."});
    QCOMPARE(m_dialogs.shown.first().kind, Dialogs::Kind::Error);
    QCOMPARE(treeOf(m_data->path()), before);
    verifyInputsKept({"quelle/Bericht.txt"}, "Info");
}

// The list mirrors the store only until the store changes: an entry without a key record, and no
// entry at all, read no record and count as no choice.
void TestNewsArea::registrationNumberWithoutKeyRecord()
{
    // hh99999 has no key record, so choosing it yields no news path and counts as no choice.
    m_area->setRegNrList({"hh99999", "hh10203"});
    m_area->chooseRegNr(0);
    QCOMPARE(m_area->newsPath(), QString());
    m_area->bitbtnNwsGetFilesClick();
    QCOMPARE(m_dialogs.texts(), QStringList{kNoRegNr});

    // Index 1 is hh10203 in this list, which has a record and the News folder.
    prepare({"quelle/Bericht.txt"}, "Info", 1);
    QCOMPARE(m_area->newsPath(), news());
    m_area->chooseRegNr(0);
    QCOMPARE(m_area->newsPath(), QString());
    const Files before = treeOf(m_data->path());
    QCOMPARE(m_area->bitbtnNwsErzeugenClick().end, Creation::Refused);
    QCOMPARE(m_dialogs.texts(), (QStringList{kNoRegNr, kNoRegNr}));
    QCOMPARE(treeOf(m_data->path()), before);

    m_area->chooseRegNr(1);
    QCOMPARE(m_area->newsPath(), news());
    m_area->chooseRegNr(-1);
    QCOMPARE(m_area->newsPath(), QString());
}

void TestNewsArea::resetAndEnteringTheArea()
{
    prepare({"quelle/Bericht.txt"}, "Info");
    m_area->setOpenExplorer(false);
    QVERIFY(makeWithStandardTools(data("Post/n-hh10203-Info.zip.3des"), kContent, kPassPhrase));
    // Unpacking sets the output path that reset must keep.
    QVERIFY(m_area->DecryptNewsFile(data("Post/n-hh10203-Info.zip.3des")));
    // The shared reset empties the list only.
    m_area->reset();
    QVERIFY(m_area->regNrList().isEmpty());
    QCOMPARE(m_area->regNrIndex(), -1);
    QCOMPARE(m_area->newsPath(), news());
    QCOMPARE(m_area->outputPath(), news("v_n-hh10203-Info.zip.3des"));
    verifyInputsKept({"quelle/Bericht.txt"}, "Info");

    m_area->setRegNrList({"hh10203", "hh10204", "hh10205"});
    m_area->chooseRegNr(0);
    m_area->chooseSourceFile(0);
    // Removing the only source disables the create button before enterArea.
    m_area->bitbtnClick();
    QVERIFY(!m_area->controls().erzeugenEnabled);
    // enterArea keeps the list but clears the choice, both paths, the description and the sources.
    m_area->enterArea();
    QCOMPARE(m_area->regNrList().size(), 3);
    QCOMPARE(m_area->regNrIndex(), -1);
    QCOMPARE(m_area->newsPath(), QString());
    QCOMPARE(m_area->outputPath(), QString());
    QCOMPARE(m_area->description(), QString());
    QVERIFY(m_area->sourceFiles().isEmpty());
    QVERIFY(!m_area->controls().erzeugenEnabled); // not touched
    QVERIFY(!m_area->controls().openExplorer);    // the user's choice stays
}

void TestNewsArea::newsFilesFromTheStandardToolsUnpack()
{
    // Upper-case description with underscores: a name the decryption rules accept.
    const QString name = "n-hh10203-INFO_12_2002.zip.3des";
    QVERIFY(makeWithStandardTools(data("Post/") + name, kContent, kPassPhrase));
    m_dialogs.expectOpenFiles({data("Post/") + name});
    // Unpacks into a "v_" folder in the news directory and copies the news file there.
    m_area->bitbtnNwsEntschluesselnClick();
    QVERIFY2(m_dialogs.shown.isEmpty(), qPrintable(m_dialogs.texts().join(u'\n')));
    const ScriptedDialogs::Request& request = m_dialogs.requests.first();
    QCOMPARE(request.options.title, QString());
    QCOMPARE(request.options.filter, QStringLiteral("3DES - Dateien (*.3des)"));
    QCOMPARE(request.options.initialDir, fs::defaultDialogFolder());
    QVERIFY(request.options.multiSelect);
    // Unlike the source dialog, this one does not require the files to exist.
    QVERIFY(!request.options.mustExist);
    // The folder of the chosen news files, stored under the key "NEWS".
    QCOMPARE(m_fixture->settings.read("N", "NEWS", "-"), data("Post"));

    QCOMPARE(filesBelow(news("v_") + name), kContent);
    QCOMPARE(readAll(news(name)), readAll(data("Post/") + name));
    QCOMPARE(m_area->outputPath(), news("v_") + name);
    QCOMPARE(m_fixture->explored, QStringList{news("v_") + name});
    QCOMPARE(m_area->lastRun().items.size(), 1);

    // Chosen from the news directory itself, here through a link: no question, no copy, and the
    // file stays.
    const QString linked = otherPathTo(news().chopped(1), data("Verweis"));
    QVERIFY(!linked.isEmpty());
    m_dialogs.expectOpenFiles({native(linked + "/") + name});
    m_area->bitbtnNwsEntschluesselnClick();
    QVERIFY(m_dialogs.shown.isEmpty());
    // The next dialog starts in the folder stored by the previous run.
    QCOMPARE(m_dialogs.requests.last().options.initialDir, data("Post"));
    // The folder is stored as chosen, through the link, not as the news directory.
    QCOMPARE(m_fixture->settings.read("N", "NEWS", "-"), linked);
    // The first "v_" folder exists, so this unpacking gets "_1".
    QCOMPARE(filesBelow(news("v_") + name + "_1"), kContent);
    QCOMPARE(readAll(news(name)), readAll(data("Post/") + name));
    QCOMPARE(m_area->outputPath(), news("v_") + name + "_1");
}

void TestNewsArea::runsEndAtTheFirstFailure_data()
{
    QTest::addColumn<QString>("second");    // the second of three news files in Post
    QTest::addColumn<QByteArray>("phrase"); // its pass phrase; empty: the file is not there
    QTest::addColumn<QStringList>("texts"); // what is shown ("@" stands for the Post folder)
    QTest::addColumn<bool>("third");        // whether the third file is unpacked

    // Rows 1 to 3 end the run at the second file, so only the first is unpacked. In the last two
    // rows the failure is reported and the third file still unpacks.
    QTest::newRow("no key record")
        << "n-hh99999-Zwei.zip.3des" << kPassPhrase
        << QStringList{"Für die Registriernummer \"hh99999\" sind keine Stammdaten vorhanden, keine "
                       "Entschlüsselung möglich."}
        << false;
    QTest::newRow("empty pass phrase")
        << "n-hh10205-Zwei.zip.3des" << kPassPhrase
        << QStringList{"Für die Registriernummer \"hh10205\" wurde kein Schlüsselcode in den Stammdaten "
                       "hinterlegt. Keine Entschlüsselung möglich."}
        << false;
    // The first file is opened twice; its copy in the news directory exists by then, so the
    // overwrite question comes and is answered No.
    QTest::newRow("copy declined") << "n-hh10203-Eins.zip.3des" << kPassPhrase
                                   << QStringList{overwrite("n-hh10203-Eins.zip.3des")} << false;
    QTest::newRow("wrong pass phrase goes on")
        << "n-hh10203-Zwei.zip.3des" << QByteArray("anders-456")
        << QStringList{"Die Datei \"@n-hh10203-Zwei.zip.3des\" konnte nicht entschlüsselt werden: falsches "
                       "Passwort oder beschädigte Datei."}
        << true;
    QTest::newRow("missing file goes on")
        << "n-hh10203-Zwei.zip.3des" << QByteArray()
        << QStringList{"Die Archivdatei \"@n-hh10203-Zwei.zip.3des\" wurde nicht gefunden."} << true;
}

void TestNewsArea::runsEndAtTheFirstFailure()
{
    QFETCH(QString, second);
    QFETCH(QByteArray, phrase);
    QFETCH(QStringList, texts);
    QFETCH(bool, third);
    for (QString& t : texts)
        t.replace(u'@', data("Post/"));
    QVERIFY(makeWithStandardTools(data("Post/n-hh10203-Eins.zip.3des"), kContent, kPassPhrase));
    QVERIFY(makeWithStandardTools(data("Post/n-hh10203-Drei.zip.3des"), kContent, kPassPhrase));
    // An empty phrase leaves the second file out. An existing file is kept, which matters in the
    // row that reuses the first file.
    if (!phrase.isEmpty() && !QFile::exists(data("Post/") + second))
        QVERIFY(makeWithStandardTools(data("Post/") + second, kContent, phrase));
    m_dialogs.expectOpenFiles(
        {data("Post/n-hh10203-Eins.zip.3des"), data("Post/") + second, data("Post/n-hh10203-Drei.zip.3des")});
    // Only the overwrite question starts with "Die Datei \"n-"; the wrong pass phrase text has the
    // Post path after the quote. So only that row queues an answer.
    if (texts.first().startsWith("Die Datei \"n-"))
        m_dialogs.expectQuestion(texts.first(), Answer::No);
    m_area->bitbtnNwsEntschluesselnClick();
    QCOMPARE(m_dialogs.texts(), texts);
    QCOMPARE(filesBelow(news("v_n-hh10203-Eins.zip.3des")), kContent);
    QCOMPARE(QFileInfo::exists(news("v_n-hh10203-Drei.zip.3des")), third);
    // Three items when the run goes on past the failure, one when it ends there.
    QCOMPARE(m_area->lastRun().items.size(), third ? 3 : 1);
    QCOMPARE(m_area->outputPath(),
             third ? news("v_n-hh10203-Drei.zip.3des") : news("v_n-hh10203-Eins.zip.3des"));
    QCOMPARE(m_fixture->explored.size(), third ? 3 : 1);
    if (third)
        QCOMPARE(m_area->lastRun().items.at(1).errorText, texts.first());
}

void TestNewsArea::dottedDescriptionFailsTheNameRules()
{
    prepare({"quelle/Bericht.txt"}, "info.old");
    QCOMPARE(m_area->bitbtnNwsErzeugenClick().end, Creation::Completed);
    m_dialogs.clear();
    // A description with a dot creates fine, but its news file fails the name rules on unpacking.
    QVERIFY(!m_area->DecryptNewsFile(news("n-hh10203-info.old.zip.3des")));
    QCOMPARE(m_dialogs.texts(),
             QStringList{"Der Zip-Teil der Dateiendung \"n-hh10203-info.old.zip.3des\" wurde "
                         "nicht korrekt angegeben. Richtig wäre z.B. "
                         "\"n-hh10203-INFO_12_2002.zip.3des\""});
    QCOMPARE(m_area->outputPath(), QString());
    // The refused file sets no output path and makes no "_1" folder.
    QVERIFY(!QFileInfo::exists(news("v_n-hh10203-info.old.zip.3des_1")));
}

void TestNewsArea::explorerOnlyWhenTicked()
{
    QVERIFY(m_area->controls().openExplorer); // ticked at start
    QVERIFY(makeWithStandardTools(data("Post/n-hh10203-Info.zip.3des"), kContent, kPassPhrase));
    m_area->setOpenExplorer(false);
    // A drop unpacks without a file dialog but still stores the Post folder.
    m_area->dropNewsFiles({data("Post/n-hh10203-Info.zip.3des")});
    QVERIFY(m_fixture->explored.isEmpty());
    QCOMPARE(m_area->outputPath(), news("v_n-hh10203-Info.zip.3des"));
    QCOMPARE(m_fixture->settings.read("N", "NEWS", "-"), data("Post"));

    m_area->setOpenExplorer(true);
    m_dialogs.expectOpenFiles({data("Post/n-hh10203-Info.zip.3des")});
    // The copy in the news directory exists from the drop, so the question comes first and the
    // output goes to "_1".
    m_dialogs.expectQuestion(overwrite("n-hh10203-Info.zip.3des"), Answer::Yes);
    m_area->bitbtnNwsEntschluesselnClick();
    QCOMPARE(m_fixture->explored, QStringList{news("v_n-hh10203-Info.zip.3des_1")});
}

// The status line says how the last creation went, whichever way it ended.
void TestNewsArea::statusLineOfCreation()
{
    // The status for any refusal by the input checks.
    const QString refused = QStringLiteral("Keine Newsdatei erstellt: Die Eingaben wurden nicht angenommen.");
    QCOMPARE(m_area->statusText(), QString());
    // Refused because no sources are given.
    m_area->bitbtnNwsErzeugenClick();
    QCOMPARE(m_area->statusText(), refused);

    prepare({"quelle/Bericht.txt"}, "Info-12");
    QCOMPARE(m_area->bitbtnNwsErzeugenClick().end, Creation::Completed);
    // The status names the file without its folder.
    QCOMPARE(m_area->statusText(), QStringLiteral("Newsdatei n-hh10203-Info_12.zip.3des erstellt."));

    prepare({"quelle/Bericht.txt"}, "Info-12");
    m_dialogs.expectQuestion(overwrite("n-hh10203-Info_12.zip.3des"), Answer::No);
    m_area->bitbtnNwsErzeugenClick();
    QCOMPARE(m_area->statusText(),
             QStringLiteral("Keine Newsdatei erstellt: n-hh10203-Info_12.zip.3des existiert "
                            "bereits und sollte nicht überschrieben werden."));

    // The archive folder cannot be made: the news file is there, and the line says both.
    QVERIFY(writeAll(news("v_n-hh10203-Info_12.zip.3des_1"), "im Weg"));
    m_dialogs.expectQuestion(overwrite("n-hh10203-Info_12.zip.3des"), Answer::Yes);
    // The FileError propagates out of the click, and the status line is set all the same.
    QVERIFY_THROWS_EXCEPTION(FileError, m_area->bitbtnNwsErzeugenClick());
    QCOMPARE(m_area->statusText(),
             QStringLiteral("Newsdatei n-hh10203-Info_12.zip.3des erstellt, aber der "
                            "Archivordner konnte nicht angelegt werden (E/A-Fehler 183)."));

    // hh10204 has no news folder, so the save dialog is shown and cancelled.
    m_area->chooseRegNr(1); // no news directory: the save dialog
    m_dialogs.expectSaveFile({});
    QCOMPARE(m_area->bitbtnNwsErzeugenClick().end, Creation::Cancelled);
    QCOMPARE(m_area->statusText(),
             QStringLiteral("Keine Newsdatei erstellt: Der Dialog zum Speichern wurde abgebrochen."));

    m_area->chooseRegNr(2);
    QCOMPARE(m_area->bitbtnNwsErzeugenClick().end, Creation::Refused);
    QCOMPARE(m_area->statusText(), QStringLiteral("Keine Newsdatei erstellt: Für die Registriernummer "
                                                  "\"hh10205\" ist kein Schlüsselcode hinterlegt."));

    m_area->chooseRegNr(0);
    m_area->setDescription({});
    m_area->bitbtnNwsErzeugenClick();
    QCOMPARE(m_area->statusText(), refused);
    // reset also clears the status line.
    m_area->reset();
    QCOMPARE(m_area->statusText(), QString());
    m_dialogs.shown.clear();
}

void TestNewsArea::statusLineOfDecryption_data()
{
    QTest::addColumn<QString>("second"); // the second of three news files in Post
    QTest::addColumn<QString>("status");
    QTest::newRow("all three") << "n-hh10203-Zwei.zip.3des"
                               << "3 von 3 Newsdateien entpackt.";
    QTest::newRow("no key record")
        << "n-hh99999-Zwei.zip.3des"
        << "1 von 3 Newsdateien entpackt, beendet bei n-hh99999-Zwei.zip.3des: Für die Registriernummer "
           "\"hh99999\" sind keine Stammdaten vorhanden. 1 weitere ausgewählte Datei wurde nicht bearbeitet.";
    QTest::newRow("empty pass phrase")
        << "n-hh10205-Zwei.zip.3des"
        << "1 von 3 Newsdateien entpackt, beendet bei n-hh10205-Zwei.zip.3des: Für die Registriernummer "
           "\"hh10205\" ist kein Schlüsselcode hinterlegt. 1 weitere ausgewählte Datei wurde nicht "
           "bearbeitet.";
    // hh10204's news folder is missing, so a folder dialog is shown and cancelled.
    QTest::newRow("no news directory chosen")
        << "n-hh10204-Zwei.zip.3des"
        << "1 von 3 Newsdateien entpackt, beendet bei n-hh10204-Zwei.zip.3des: Es wurde kein Ausgabepfad "
           "gewählt. 1 weitere ausgewählte Datei wurde nicht bearbeitet.";
    // The name lacks ".3des" and fails the name rules.
    QTest::newRow("wrong name") << "n-hh10203-Zwei.zip"
                                << "1 von 3 Newsdateien entpackt, beendet bei n-hh10203-Zwei.zip: Der "
                                   "Dateiname ist ungültig. 1 weitere "
                                   "ausgewählte Datei wurde nicht bearbeitet.";
}

void TestNewsArea::statusLineOfDecryption()
{
    QFETCH(QString, second);
    QFETCH(QString, status);
    m_area->setOpenExplorer(false);
    for (const QString& name :
         {QStringLiteral("n-hh10203-Eins.zip.3des"), second, QStringLiteral("n-hh10203-Drei.zip.3des")})
        QVERIFY(makeWithStandardTools(data("Post/") + name, kContent, kPassPhrase));
    m_dialogs.expectOpenFiles(
        {data("Post/n-hh10203-Eins.zip.3des"), data("Post/") + second, data("Post/n-hh10203-Drei.zip.3des")});
    // Only the hh10204 row shows the folder dialog and needs a queued answer.
    if (second.startsWith("n-hh10204"))
        m_dialogs.expectChooseDirectory({});
    m_area->bitbtnNwsEntschluesselnClick();
    QCOMPARE(m_area->statusText(), status);
    // A cancelled dialog does not start a run.
    m_dialogs.expectOpenFiles({});
    m_area->bitbtnNwsEntschluesselnClick();
    // The status of the last real run stays.
    QCOMPARE(m_area->statusText(), status);
    m_dialogs.shown.clear();
}

QTEST_GUILESS_MAIN(TestNewsArea)
#include "tst_newsarea.moc"
