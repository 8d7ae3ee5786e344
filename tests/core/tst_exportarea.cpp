/*
 * Drives an ExportArea through its button handlers against temporary folders, scripted dialogs and
 * a WorkAreaFixture, then checks its lists, control states, dialog texts, status line and the
 * encrypted transaction files and archive folders it writes. Before every test, init builds fresh
 * application and data folders, writes two key files, installs the packing library and then
 * creates the fixture and the area on top of them. The choose helper picks a registration number
 * and scripts the file dialog before pressing the transaction button, so every dialog a test
 * triggers must be scripted first. cleanup then requires the script to be used up and no dialog
 * failures recorded. Written output is checked by opening it with standard tools and the pass
 * phrase, and by listing the archive folders.
 */
#include "masterdata/MasterDataStore.h"
#include "packer/u3Des.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/ProfileFile.h"
#include "support/ScriptedDialogs.h"
#include "support/TestUtil.h"
#include "support/WorkAreaFixture.h"
#include "workareas/WorkAreaServices.h"
#include "workareas/export/ExportArea.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace tolvane;
using namespace tolvane::testutil;

namespace {

using Controls = ExportArea::Controls;
using Generation = AreaRun::End;
using Answer = Dialogs::Answer;

// Expected information text when the transaction button is pressed before any registration number
// has been chosen; no file dialog is opened in that case.
const QString kNoRegNr = QStringLiteral(
    "Bitte wählen Sie die Registriernummer des zu verschlüsselnden Datenexports aus! Ist diese nicht in der "
    "Auswahlliste enthalten, importieren Sie die unter dem Punkt \"Stammdaten\" die sogenannte Keydatei "
    "Ihrer "
    "datenengegennehmenden Stelle.");
// Expected information text when the target directory is missing at generation time; it is also
// shown ahead of the missing pass phrase check.
const QString kNoTarget = QStringLiteral(
    "Bevor Sie Ihre Exportdateien verschlüsseln, geben Sie bitte einen gültigen Ausgabepfad an.");
// Pass phrase of the key record hh10203; it is written into the key file in init and used again to
// open the produced files, and ExpDesKey must equal it read as Latin-1.
const QByteArray kPassPhrase = "geheim-123";

// Builds the overwrite question exactly as the area must ask it; file is passed as a full native
// path from target(), so the question text contains the whole path.
QString overwrite(const QString& file)
{
    return QStringLiteral("Die Datei \"%1\" existiert bereits, soll diese überschrieben werden?").arg(file);
}

// The arguments fill Controls positionally, so their order must follow its field order; the tests
// read the first as erzeugenVisible, the second as deleteEnabled and the last as viewVisible.
Controls controls(bool erzeugen, bool del, bool search, bool openDir, bool view)
{
    return Controls{erzeugen, del, search, openDir, view};
}

} // namespace

// Each private slot is a Qt Test case; init and cleanup run around every one of them, and the
// _data slots supply rows to the slot of the same name.
class TestExportArea : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void transactions_data();
    void transactions();
    void noRegistrationNumber();
    void dialogFolderPerRegistrationNumber();
    void numberThatIsNotAnIntegerDiscardsTheSelection();
    void stateTable();
    void removingFiles();
    void generationWritesFilesTheOtherSideCanOpen();
    void repeatedGenerationAsksAndNumbersFolders();
    void noStopsTheGeneration();
    void failedPackKeepsTheOldTransactionFile();
    void missingTargetDirectory();
    void archiveFolderThatCannotBeCreated();
    void failedArchiveCopyIsReported();
    void entriesThatAreNotPlainFiles();
    void refusedBeforeAnythingIsWritten_data();
    void refusedBeforeAnythingIsWritten();
    void caseOnlyPairGoesWhenOneIsRemoved();
    void targetDirectoryChangedAndOpened();
    void umlautPassPhraseOpensOnTheOtherSide();
    void statusLine_data();
    void statusLine();
    void noPassPhraseRefusesBeforeTheLibrary();

private:
    // Native path of the data folder with a trailing separator; source() and target() append a
    // subfolder, so with no name they also end in a separator, and the tests use chopped(1) to get
    // the plain folder form.
    QString dataDir() const { return native(m_data->path() + u'/'); }
    QString source(const QString& name = {}) const
    {
        return native(dataDir() + QStringLiteral("quelle/") + name);
    }
    QString target(const QString& name = {}) const
    {
        return native(dataDir() + QStringLiteral("Export/") + name);
    }
    // Without content the file gets its own name plus " Inhalt", so each file differs; an
    // explicitly empty content falls back to that default too, so this helper cannot write an
    // empty file.
    void writeSource(const QString& name, const QByteArray& content = {})
    {
        QVERIFY(writeAll(source(name), content.isEmpty() ? name.toUtf8() + " Inhalt" : content));
    }
    // Chooses the registration number at index and the given files of the source folder.
    void choose(const QStringList& names, int regNr = 0)
    {
        // The registration number has to be chosen first, otherwise the click only shows kNoRegNr
        // and no file dialog consumes the scripted answer.
        m_area->chooseRegNr(regNr);
        QStringList paths;
        for (const QString& n : names)
            paths << source(n);
        // The answer is queued before the click because the click takes it from the script; an
        // empty list here would act as a cancelled dialog.
        m_dialogs.expectOpenFiles(paths);
        m_area->bitbtnGetTransaktionClick();
    }
    // TrName of each transaction in selection order, for comparison with the expected names.
    QStringList transactionNames() const
    {
        QStringList names;
        for (const TTransaktion& t : m_area->selection().ExpTransaktionen)
            names << t.TrName;
        return names;
    }

    // m_app holds the key files and the packing library, m_data the folders quelle, Export and
    // Export2 that the tests read and write.
    std::unique_ptr<QTemporaryDir> m_app;
    std::unique_ptr<QTemporaryDir> m_data;
    ScriptedDialogs m_dialogs;
    // Members are destroyed in reverse order, so m_area, built from m_fx->services, goes before
    // the fixture it uses.
    std::unique_ptr<WorkAreaFixture> m_fx;
    std::unique_ptr<ExportArea> m_area;
};

void TestExportArea::init()
{
    // The old area is dropped first so that it never outlives the fixture and folders it was built
    // on while those are replaced below.
    m_area.reset();
    m_app = std::make_unique<QTemporaryDir>();
    m_data = std::make_unique<QTemporaryDir>();
    m_dialogs.clear();
    QVERIFY(QDir(dataDir()).mkpath("quelle"));
    QVERIFY(QDir(dataDir()).mkpath("Export"));
    QVERIFY(QDir(dataDir()).mkpath("Export2"));
    // hh10203 exports with kPassPhrase into Export/, hh10204 with another key into Export2/, so
    // switching the registration number also switches the target path.
    QVERIFY(writeKeyFile(m_app->path(), "hh10203", {.desKey = kPassPhrase, .exportDir = target()}));
    QVERIFY(writeKeyFile(m_app->path(), "hh10204",
                         {.desKey = "zweite-456", .exportDir = dataDir() + "Export2/"}));
    QVERIFY(installPackingLibrary(m_app->path()));
    // The fixture reads the key files just written, so it must be created after them and after the
    // library is installed.
    m_fx = std::make_unique<WorkAreaFixture>(m_app->path(), m_dialogs);
    m_area = std::make_unique<ExportArea>(m_fx->services);
    // reset empties the registration number list (see stateTable), so the list is set only after
    // it.
    m_area->reset();
    m_area->setRegNrList({"hh10203", "hh10204"});
}

void TestExportArea::cleanup()
{
    // Fails the test if a scripted answer was not consumed or an unexpected dialog was recorded as
    // a failure.
    QVERIFY(m_dialogs.scriptDone());
    QVERIFY2(m_dialogs.failures.isEmpty(), qPrintable(m_dialogs.failures.join(u'\n')));
}

// Rows give the folder content and the chosen headers. The number is the text after the dot; each
// transaction holds every folder entry with that suffix, and the transactions are ordered as text.
// Example: Header.2, Header.10 and Header.1 sort as 1, 10, 2. Header.12345678901 yields
// transaction 1234567890, so only Daten.1234567890 is in it. A suffix of $1F gives TrNr 31 while
// the name keeps $1F.
void TestExportArea::transactions_data()
{
    QTest::addColumn<QStringList>("present");    // files of the source folder
    QTest::addColumn<QStringList>("chosen");     // files chosen in the dialog
    QTest::addColumn<QStringList>("lines");      // lbExpTransaktionen
    QTest::addColumn<QStringList>("names");      // TrName of each transaction
    QTest::addColumn<QList<int>>("numbers");     // TrNr of each transaction
    QTest::addColumn<QStringList>("firstFiles"); // TrDateinamen of transaction 0

    QTest::newRow("text order, not numeric order")
        << QStringList{"Header.1", "Header.2", "Header.10", "Daten.2"}
        << QStringList{"Header.2", "Header.10", "Header.1"}
        << QStringList{"hh10203 - Transaktion 1", "hh10203 - Transaktion 10", "hh10203 - Transaktion 2"}
        << QStringList{"t-hh10203-1", "t-hh10203-10", "t-hh10203-2"} << QList<int>{1, 10, 2}
        << QStringList{"Header.1"};
    QTest::newRow("leading zeros stay in the name")
        << QStringList{"Header.007", "Daten.007", "Header.7"} << QStringList{"Header.007"}
        << QStringList{"hh10203 - Transaktion 007"} << QStringList{"t-hh10203-007"} << QList<int>{7}
        << QStringList{"Daten.007", "Header.007"};
    QTest::newRow("eleven digits: the file itself is not in its transaction")
        << QStringList{"Header.12345678901", "Daten.1234567890"} << QStringList{"Header.12345678901"}
        << QStringList{"hh10203 - Transaktion 1234567890"} << QStringList{"t-hh10203-1234567890"}
        << QList<int>{1234567890} << QStringList{"Daten.1234567890"};
    QTest::newRow("duplicates are not merged")
        << QStringList{"Header.5", "Daten.5"} << QStringList{"Header.5", "Daten.5"}
        << QStringList{"hh10203 - Transaktion 5", "hh10203 - Transaktion 5"}
        << QStringList{"t-hh10203-5", "t-hh10203-5"} << QList<int>{5, 5}
        << QStringList{"Daten.5", "Header.5"};
    QTest::newRow("hidden files and sub-directories belong to it")
        << QStringList{"Header.5", ".versteckt.5", "x.5/"} << QStringList{"Header.5"}
        << QStringList{"hh10203 - Transaktion 5"} << QStringList{"t-hh10203-5"} << QList<int>{5}
        << QStringList{".versteckt.5", "Header.5", "x.5"};
    QTest::newRow("hexadecimal number")
        << QStringList{"Header.$1F"} << QStringList{"Header.$1F"} << QStringList{"hh10203 - Transaktion $1F"}
        << QStringList{"t-hh10203-$1F"} << QList<int>{31} << QStringList{"Header.$1F"};
}

void TestExportArea::transactions()
{
    QFETCH(QStringList, present);
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, numbers);
    QFETCH(QStringList, firstFiles);
    // A name ending in "/" makes a sub-directory instead of a file.
    for (const QString& name : present) {
        if (name.endsWith(u'/'))
            QVERIFY(QDir(source()).mkdir(name.chopped(1)));
        else
            writeSource(name);
    }
    choose(chosen);
    QCOMPARE(m_area->transactionLines(), lines);
    QCOMPARE(transactionNames(), names);
    QList<int> trNrs;
    for (const TTransaktion& t : m_area->selection().ExpTransaktionen) {
        trNrs << t.TrNr;
        // TrDateinamen and TrDateien are parallel lists: each path is the source folder joined
        // with the name at the same index.
        QCOMPARE(t.TrDateinamen.size(), t.TrDateien.size());
        for (int j = 0; j < t.TrDateinamen.size(); ++j)
            QCOMPARE(t.TrDateien.at(j), source(t.TrDateinamen.at(j)));
    }
    QCOMPARE(trNrs, numbers);
    // ExpAnzahl counts the chosen files, duplicates included, not the distinct transactions.
    QCOMPARE(m_area->selection().ExpAnzahl, chosen.size());
    QCOMPARE(m_area->selection().ExpRegNr, QStringLiteral("hh10203"));
    QCOMPARE(m_area->selection().ExpDesKey, QString::fromLatin1(kPassPhrase));
    // After a choice the first transaction is selected, so fileLines shows the files of
    // transaction 0.
    QCOMPARE(m_area->transactionSelection(), 0);
    QCOMPARE(m_area->fileLines(), firstFiles);
    QCOMPARE(m_area->sourcePath(), source());

    // The first request is the open-files dialog; multiple selection is allowed and files need not
    // exist.
    const auto& request = m_dialogs.requests.first();
    QCOMPARE(request.options.title, QStringLiteral("Auswählen des zu verschlüsselnden Datenexports"));
    QCOMPARE(request.options.filter, QStringLiteral("Header - Dateien (Header.*);;Alle Dateien (*.*)"));
    QVERIFY(request.options.multiSelect);
    QVERIFY(!request.options.mustExist);
}

void TestExportArea::noRegistrationNumber()
{
    writeSource("Header.5");
    // No registration number chosen yet: only the information box appears and no file dialog is
    // requested.
    m_area->bitbtnGetTransaktionClick();
    QCOMPARE(m_dialogs.texts(), QStringList{kNoRegNr});
    QCOMPARE(m_dialogs.shown.first().kind, Dialogs::Kind::Information);
    QVERIFY(m_dialogs.requests.isEmpty());

    // A cancelled dialog changes nothing.
    choose({"Header.5"});
    // An empty answer counts as cancel; the previous selection, its lines and the visible generate
    // button stay.
    m_dialogs.expectOpenFiles({});
    m_area->bitbtnGetTransaktionClick();
    QCOMPARE(m_area->transactionLines(), QStringList{"hh10203 - Transaktion 5"});
    QVERIFY(m_area->controls().erzeugenVisible);
}

// Each registration number remembers the folder its files were last chosen from in the settings
// section "E", in native form without trailing separator; a number never used falls back to the
// default dialog folder, and the target path comes from its key record.
void TestExportArea::dialogFolderPerRegistrationNumber()
{
    writeSource("Header.5");
    m_area->chooseRegNr(0);
    QCOMPARE(m_area->sourcePath(), fs::defaultDialogFolder());
    QCOMPARE(m_area->targetPath(), target());
    choose({"Header.5"});
    QCOMPARE(m_dialogs.requests.first().options.initialDir, fs::defaultDialogFolder());
    // Stored in dialog folder form, under the registration number.
    QCOMPARE(m_fx->settings.read("E", "hh10203", "-"), QDir::toNativeSeparators(source().chopped(1)));
    QCOMPARE(m_fx->settings.read("E", "hh10204", "-"), QStringLiteral("-"));

    m_area->chooseRegNr(1);
    QCOMPARE(m_area->sourcePath(), fs::defaultDialogFolder());
    QCOMPARE(m_area->targetPath(), dataDir() + "Export2/");
    m_area->chooseRegNr(0);
    // Switching back restores the stored folder, which the next file dialog then opens in.
    QCOMPARE(m_area->sourcePath(), source().chopped(1));
    m_dialogs.expectOpenFiles({});
    m_area->bitbtnGetTransaktionClick();
    QCOMPARE(m_dialogs.requests.last().options.initialDir, source().chopped(1));
}

// A suffix that is not an integer throws a TolvaneError carrying the conversion message; "Ohne"
// has no dot, so its number text is empty. The whole selection is discarded, while the stored
// dialog folder is kept.
void TestExportArea::numberThatIsNotAnIntegerDiscardsTheSelection()
{
    writeSource("Header.5");
    writeSource("Header.txt");
    writeSource("Ohne");
    choose({"Header.5"});
    for (const auto& [name, text] : {std::pair{"Header.txt", "'txt' ist kein gültiger Integerwert"},
                                     std::pair{"Ohne", "'' ist kein gültiger Integerwert"}}) {
        m_dialogs.expectOpenFiles({source("Header.5"), source(name)});
        try {
            m_area->bitbtnGetTransaktionClick();
            QFAIL("no error for a number that is not an integer");
        } catch (const TolvaneError& e) {
            QCOMPARE(e.text(), QString::fromUtf8(text));
        }
        QCOMPARE(m_area->selection().ExpAnzahl, 0);
        QVERIFY(m_area->selection().ExpTransaktionen.isEmpty());
        QVERIFY(m_area->transactionLines().isEmpty());
        QVERIFY(m_area->fileLines().isEmpty());
        QVERIFY(!m_area->controls().erzeugenVisible);
        QVERIFY(!m_area->controls().deleteEnabled);
        QCOMPARE(m_fx->settings.read("E", "hh10203", "-"), QDir::toNativeSeparators(source().chopped(1)));
        // Nothing can be generated from it.
        QCOMPARE(m_area->bitbtnErzeugenClick().end, Generation::NothingToDo);
    }
}

void TestExportArea::stateTable()
{
    writeSource("Header.4");
    writeSource("Header.5");
    // reset: hidden, disabled, disabled, (untouched), hidden
    QCOMPARE(m_area->controls(), controls(false, false, false, true, false));
    m_area->chooseRegNr(0);
    // Choosing a registration number alone shows the view of its target directory but enables
    // nothing else.
    QCOMPARE(m_area->controls(), controls(false, false, false, false, true));
    choose({"Header.4", "Header.5"});
    // With transactions chosen every control is on.
    QCOMPARE(m_area->controls(), controls(true, true, true, true, true));
    // Another registration number empties the lists but keeps the selection.
    m_area->chooseRegNr(1);
    // The lists are cleared for the other number, so generate is hidden and delete disabled, while
    // the old selection data and its count of 2 remain.
    QCOMPARE(m_area->controls(), controls(false, false, true, false, true));
    QVERIFY(m_area->transactionLines().isEmpty());
    QVERIFY(m_area->fileLines().isEmpty());
    QCOMPARE(m_area->targetPath(), dataDir() + "Export2/");
    QCOMPARE(m_area->selection().ExpAnzahl, 2);
    // reset clears the lists, paths and controls but leaves the selection count untouched.
    m_area->reset();
    QCOMPARE(m_area->controls(), controls(false, false, false, false, false));
    QVERIFY(m_area->regNrList().isEmpty());
    QVERIFY(m_area->targetPath().isEmpty());
    QVERIFY(m_area->sourcePath().isEmpty());
    QCOMPARE(m_area->selection().ExpAnzahl, 2);

    m_area->setRegNrList({"hh10203", "hh10204"});
    choose({"Header.4", "Header.5"});
    // A completed generation empties the lists and hides generate, keeps open and view on, roots
    // the view at the target and refreshes it once.
    QCOMPARE(m_area->bitbtnErzeugenClick().end, Generation::Completed);
    QCOMPARE(m_area->controls(), controls(false, false, false, true, true));
    QVERIFY(m_area->transactionLines().isEmpty());
    QCOMPARE(m_area->viewRoot(), target());
    QCOMPARE(m_area->viewRefreshes(), 1);
}

void TestExportArea::removingFiles()
{
    writeSource("Header.1");
    writeSource("Header.2");
    writeSource("Daten.2");
    choose({"Header.1", "Header.2"});
    // With no file row selected, delete changes nothing.
    m_area->bitbtnDeleteClick(); // nothing selected
    QCOMPARE(m_area->fileLines(), QStringList{"Header.1"});
    // The only file of transaction 1 goes while transaction 2 still has files.
    m_area->chooseFile(0);
    m_area->bitbtnDeleteClick();
    QVERIFY(m_area->fileLines().isEmpty());
    QVERIFY(!m_area->controls().erzeugenVisible);
    m_area->chooseTransaction(1);
    QCOMPARE(m_area->fileLines(), (QStringList{"Daten.2", "Header.2"}));
    m_area->chooseFile(0);
    m_area->bitbtnDeleteClick();
    QCOMPARE(m_area->fileLines(), QStringList{"Header.2"});
    // Deleting a row removes the path from TrDateien as well as from the list.
    QCOMPARE(m_area->selection().ExpTransaktionen.at(1).TrDateien, QStringList{source("Header.2")});
    QVERIFY(QFile::exists(source("Daten.2"))); // only the list changes

    // A removed file is neither packed nor copied; the emptied transaction goes to the library
    // as it is, which refuses an empty list.
    m_dialogs.expectOpenFiles({source("Header.2")});
    // Choosing Header.2 again rebuilds transaction 2 from the folder, so Daten.2 is back in it at
    // index 0 and the next delete removes it from the list once more.
    m_area->bitbtnGetTransaktionClick();
    m_area->chooseFile(0);
    m_area->bitbtnDeleteClick();
    QCOMPARE(m_area->bitbtnErzeugenClick().end, Generation::Completed);
    // Only Header.2 is packed and copied, showing the generation works from the edited list rather
    // than from the folder.
    QCOMPARE(openWithStandardTools(target("t-hh10203-2.zip.3des"), kPassPhrase).keys(),
             QStringList{"Header.2"});
    QCOMPARE(filesBelow(target("v_t-hh10203-2.zip.3des")).keys(), QStringList{"Header.2"});
}

void TestExportArea::generationWritesFilesTheOtherSideCanOpen()
{
    // Daten.4 is large so the packed file is checked with content that is not trivial.
    writeSource("Header.4", "Kopf 4\n");
    writeSource("Daten.4", QByteArray(300000, 'x') + "Ende");
    writeSource("Header.5", "Kopf 5\n");
    writeSource("Header.007", "Kopf 7\n");
    choose({"Header.4", "Header.5", "Header.007"});
    QCOMPARE(m_area->bitbtnErzeugenClick().end, Generation::Completed);
    QVERIFY2(m_dialogs.shown.isEmpty(), qPrintable(m_dialogs.texts().join(u'\n')));

    // The packed file and its archive folder must hold the same names and bytes.
    const QMap<QString, QByteArray> four{{"Daten.4", readAll(source("Daten.4"))}, {"Header.4", "Kopf 4\n"}};
    QCOMPARE(openWithStandardTools(target("t-hh10203-4.zip.3des"), kPassPhrase), four);
    QCOMPARE(filesBelow(target("v_t-hh10203-4.zip.3des")), four);
    QCOMPARE(openWithStandardTools(target("t-hh10203-5.zip.3des"), kPassPhrase).keys(),
             QStringList{"Header.5"});
    // The file name keeps the leading zeros of TrName, while the archive folder below uses the
    // numeric TrNr 7.
    QCOMPARE(openWithStandardTools(target("t-hh10203-007.zip.3des"), kPassPhrase).keys(),
             QStringList{"Header.007"});
    QCOMPARE(filesBelow(target("v_t-hh10203-7.zip.3des")).keys(), QStringList{"Header.007"});
    // One item per transaction written, each recording its transaction file and archive folder.
    QCOMPARE(m_area->lastRun().items.size(), 3);
    // Text order: 007 comes first.
    QCOMPARE(m_area->lastRun().items.at(0).file, target("t-hh10203-007.zip.3des"));
    QCOMPARE(m_area->lastRun().items.at(0).folder, target("v_t-hh10203-7.zip.3des"));
    // The export files stay where they are.
    QVERIFY(QFile::exists(source("Daten.4")));
    // Success empties the transaction list and hides the generate button.
    QVERIFY(m_area->transactionLines().isEmpty());
    QVERIFY(!m_area->controls().erzeugenVisible);
}

void TestExportArea::repeatedGenerationAsksAndNumbersFolders()
{
    writeSource("Header.5");
    writeSource("Daten.5");
    // Two transactions of one name: the second replaces what the first has just written.
    choose({"Header.5", "Daten.5"});
    // Both transactions are named t-hh10203-5, so the second asks to overwrite the file the first
    // has just written.
    m_dialogs.expectQuestion(overwrite(target("t-hh10203-5.zip.3des")), Answer::Yes);
    QCOMPARE(m_area->bitbtnErzeugenClick().end, Generation::Completed);
    QVERIFY(QFileInfo(target("v_t-hh10203-5.zip.3des")).isDir());
    // The archive folder is not overwritten: the second copy goes into a folder with suffix _1.
    QVERIFY(QFileInfo(target("v_t-hh10203-5.zip.3des_1")).isDir());

    // Renaming _1 to _2 leaves _1 free, to test which suffix the next run picks.
    QVERIFY(QDir(target()).rename("v_t-hh10203-5.zip.3des_1", "v_t-hh10203-5.zip.3des_2"));
    choose({"Header.5"});
    m_dialogs.expectQuestion(overwrite(target("t-hh10203-5.zip.3des")), Answer::Yes);
    QCOMPARE(m_area->bitbtnErzeugenClick().end, Generation::Completed);
    // The free "_1" is used while "_2" exists.
    QCOMPARE(filesBelow(target("v_t-hh10203-5.zip.3des_1")).keys(), (QStringList{"Daten.5", "Header.5"}));
    choose({"Header.5"});
    m_dialogs.expectQuestion(overwrite(target("t-hh10203-5.zip.3des")), Answer::Yes);
    QCOMPARE(m_area->bitbtnErzeugenClick().end, Generation::Completed);
    // With _1 and _2 taken, the next free suffix is _3.
    QVERIFY(QFileInfo(target("v_t-hh10203-5.zip.3des_3")).isDir());
    QCOMPARE(m_dialogs.shown.size(), 3); // the questions only
}

void TestExportArea::noStopsTheGeneration()
{
    for (const char* name : {"Header.1", "Header.2", "Header.3"})
        writeSource(name);
    // A file already standing at transaction 2's name triggers the question; transaction 1 is
    // written before it is reached.
    QVERIFY(writeAll(target("t-hh10203-2.zip.3des"), "alt"));
    choose({"Header.1", "Header.2", "Header.3"});
    m_dialogs.expectQuestion(overwrite(target("t-hh10203-2.zip.3des")), Answer::No);
    // Answering No stops the run at transaction 2: transaction 1 stays written with its folder,
    // the old file 2 is untouched and transaction 3 is never attempted.
    QCOMPARE(m_area->bitbtnErzeugenClick().end, Generation::Stopped);
    QVERIFY(QFile::exists(target("t-hh10203-1.zip.3des")));
    QVERIFY(QFileInfo(target("v_t-hh10203-1.zip.3des")).isDir());
    QCOMPARE(readAll(target("t-hh10203-2.zip.3des")), QByteArray("alt"));
    QVERIFY(!QFileInfo::exists(target("v_t-hh10203-2.zip.3des")));
    QVERIFY(!QFileInfo::exists(target("t-hh10203-3.zip.3des")));
    // The work area is unchanged, so ">> 3DES" can be pressed again.
    QCOMPARE(m_area->transactionLines().size(), 3);
    QVERIFY(m_area->controls().erzeugenVisible);
    // A stopped run does not refresh the view.
    QCOMPARE(m_area->viewRefreshes(), 0);
}

void TestExportArea::failedPackKeepsTheOldTransactionFile()
{
    writeSource("Header.4");
    QVERIFY(writeAll(target("t-hh10203-4.zip.3des"), "das alte Archiv"));
    choose({"Header.4"});
    // The file goes away after the selection: the library fails on it.
    QVERIFY(QFile::remove(source("Header.4")));
    m_dialogs.expectQuestion(overwrite(target("t-hh10203-4.zip.3des")), Answer::Yes);
    QCOMPARE(m_area->bitbtnErzeugenClick().end, Generation::Stopped);
    // Two dialogs: the overwrite question, then an error naming the missing file.
    QCOMPARE(m_dialogs.shown.size(), 2);
    QCOMPARE(m_dialogs.shown.last().kind, Dialogs::Kind::Error);
    QVERIFY2(m_dialogs.shown.last().text.contains("Header.4"), qPrintable(m_dialogs.shown.last().text));
    QCOMPARE(readAll(target("t-hh10203-4.zip.3des")), QByteArray("das alte Archiv"));
    QVERIFY(!QFileInfo::exists(target("v_t-hh10203-4.zip.3des")));
    // The target holds only the old file, so a failed pack leaves no partial or temporary file
    // behind and does not replace the existing one.
    QCOMPARE(QDir(target()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"t-hh10203-4.zip.3des"});
    QCOMPARE(m_area->transactionLines().size(), 1);
}

void TestExportArea::missingTargetDirectory()
{
    writeSource("Header.4");
    QStringList focus;
    // Records every control name the area asks to focus.
    connect(m_area.get(), &WorkArea::focusRequested, [&focus](const QString& control) { focus << control; });
    choose({"Header.4"});
    // The target directory disappears after the choice, so the check happens at generation time.
    QVERIFY(QDir(target()).removeRecursively());
    QCOMPARE(m_area->bitbtnErzeugenClick().end, Generation::Stopped);
    QCOMPARE(m_dialogs.texts(), QStringList{kNoTarget});
    QCOMPARE(m_dialogs.shown.first().kind, Dialogs::Kind::Information);
    // The area points the user to the button that chooses the target directory.
    QCOMPARE(focus, QStringList{"bitbtnSearchExport"});
    // The missing directory is reported, not created.
    QVERIFY(!QFileInfo::exists(target()));
}

void TestExportArea::archiveFolderThatCannotBeCreated()
{
    writeSource("Header.4");
    // A file bears the folder's name.
    QVERIFY(writeAll(target("v_t-hh10203-4.zip.3des"), "im Weg"));
    choose({"Header.4"});
    // Here the failure is not shown as a dialog: bitbtnErzeugenClick throws a FileError with the
    // given text.
    try {
        m_area->bitbtnErzeugenClick();
        QFAIL("no error for an archive folder that cannot be created");
    } catch (const FileError& e) {
        QCOMPARE(e.text(), QStringLiteral("E/A-Fehler 183"));
    }
    // The transaction file was written before the folder failed, and the area stays ready for
    // another attempt.
    QVERIFY(QFile::exists(target("t-hh10203-4.zip.3des")));
    QCOMPARE(m_area->transactionLines().size(), 1);
    QVERIFY(m_area->controls().erzeugenVisible);
}

// A full disk with room for the transaction file but not for the archive copies: the failed copy
// is reported and stops the generation, and no archive folder is left, not even a part of one.
void TestExportArea::failedArchiveCopyIsReported()
{
    writeSource("Header.4", "Kopf 4\n");
    // The data is highly repetitive, so the packed file stays below the limit while the copy of
    // the original does not.
    writeSource("Daten.4", QByteArray(300000, 'x')); // packs to a few hundred bytes
    writeSource("Header.5");
    choose({"Header.4", "Header.5"});
    AreaRun run;
    // The file size limit applies only while the generation runs, so the retry below works
    // normally.
    withFileSizeLimit(100000, [&] { run = m_area->bitbtnErzeugenClick(); });
    QCOMPARE(run.end, Generation::Stopped);
    QCOMPARE(m_dialogs.texts(),
             QStringList{"Die Transaktionsdatei \"" + target("t-hh10203-4.zip.3des") +
                         "\" wurde geschrieben, ihr Archivordner aber nicht: Die Datei \"" +
                         source("Daten.4") +
                         "\" konnte nicht in den Archivordner kopiert werden. Die Datei ist zu groß für den "
                         "Datenträger."});
    QCOMPARE(m_dialogs.shown.first().kind, Dialogs::Kind::Error);
    QCOMPARE(QDir(target()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"t-hh10203-4.zip.3des"});
    // The transaction file itself is complete and opens with both files.
    QCOMPARE(openWithStandardTools(target("t-hh10203-4.zip.3des"), kPassPhrase).keys(),
             (QStringList{"Daten.4", "Header.4"}));
    // The run recorded the written file with an empty folder, and transaction 5 was never reached.
    QCOMPARE(run.items.size(), 1);
    QCOMPARE(run.items.first().folder, QString());
    // The generation stopped as after a library error: ">> 3DES" can be pressed again.
    QCOMPARE(m_area->transactionLines().size(), 2);
    QVERIFY(m_area->controls().erzeugenVisible);
    // The retry meets the existing file, so it asks to overwrite; answered Yes, both archive
    // folders are then made.
    m_dialogs.expectQuestion(overwrite(target("t-hh10203-4.zip.3des")), Answer::Yes);
    QCOMPARE(m_area->bitbtnErzeugenClick().end, Generation::Completed);
    QCOMPARE(filesBelow(target("v_t-hh10203-4.zip.3des")).keys(), (QStringList{"Daten.4", "Header.4"}));
    QVERIFY(QFileInfo(target("v_t-hh10203-5.zip.3des")).isDir());
}

void TestExportArea::entriesThatAreNotPlainFiles()
{
    writeSource("Header.5");
    QVERIFY(QDir(source()).mkpath("x.5/innen"));
    QVERIFY(writeAll(source("x.5/innen/a.txt"), "tief"));
    choose({"Header.5"});
    // A sub-directory with the transaction's suffix is listed like a file.
    QCOMPARE(m_area->fileLines(), (QStringList{"Header.5", "x.5"}));
    QCOMPARE(m_area->bitbtnErzeugenClick().end, Generation::Completed);
    // The folder is packed with what is inside; it cannot be copied as a file and is skipped.
    QCOMPARE(openWithStandardTools(target("t-hh10203-5.zip.3des"), kPassPhrase).keys(),
             (QStringList{"Header.5", "x.5/innen/a.txt"}));
    QCOMPARE(filesBelow(target("v_t-hh10203-5.zip.3des")).keys(), QStringList{"Header.5"});

    // A dangling link: the library's message names it, and nothing is written.
#ifdef Q_OS_WIN
    QSKIP("QFile::link makes a Windows shortcut, a plain file that is packed like any other");
#endif
    // A link to a path that does not exist, carrying suffix 6, so it belongs to transaction 6.
    QVERIFY(QFile::link(source("fehlt"), source("kaputt.6")));
    writeSource("Header.6");
    choose({"Header.6"});
    // The library fails on the link, the run stops, and the single error names it; no transaction
    // file is written and the source stays.
    QCOMPARE(m_area->bitbtnErzeugenClick().end, Generation::Stopped);
    QCOMPARE(m_dialogs.shown.size(), 1);
    QVERIFY2(m_dialogs.shown.first().text.contains("kaputt.6"), qPrintable(m_dialogs.shown.first().text));
    QVERIFY(!QFileInfo::exists(target("t-hh10203-6.zip.3des")));
    QVERIFY(QFile::exists(source("Header.6")));
}

// A transaction that cannot be sent whole is refused before anything of the generation is
// written: a file whose name is not text (no listing shows it, so it would be left out), a FIFO or
// a link to a device (which would block or never end), two names that differ in letter case only
// (which overwrite each other on the receiving side). The transaction and file concerned are
// selected, and the work area stays as it was.
void TestExportArea::refusedBeforeAnythingIsWritten_data()
{
    // Each value has an optional prefix: "fifo:", "link:" or "latin1:" selects how the entry is
    // made, otherwise it is a plain file name.
    QTest::addColumn<QString>("special"); // what stands in the source folder besides Header.4, Header.5
    QTest::addColumn<QString>("message"); // "@" stands for the source folder
    QTest::addColumn<int>("file");        // the selected row of transaction 5 afterwards
    // The expected row -1 means no file row is selected after the refusal.
    QTest::newRow("name that is not UTF-8")
        << "latin1:Müller.5"
        << "Der Name der Datei \"@M\\xFCller.5\" ist kein gültiger Text in der Zeichenkodierung UTF-8: das "
           "Byte "
           "0xFC an Stelle 2 bildet kein Zeichen. Die Datei gehört zur Transaktion t-hh10203-5, Tolvane kann "
           "sie "
           "aber weder verschlüsseln noch archivieren. Bitte benennen Sie die Datei um und wählen Sie die "
           "Transaktionen neu aus; es wurde nichts geschrieben."
        << -1;
    QTest::newRow("FIFO") << "fifo:Daten.5"
                          << "Die Datei \"@Daten.5\" der Transaktion t-hh10203-5 kann weder verschlüsselt "
                             "noch archiviert werden: "
                             "Das ist keine gewöhnliche Datei, sondern eine benannte Pipe (FIFO). Bitte "
                             "entfernen Sie sie aus der "
                             "Liste; es wurde nichts geschrieben."
                          << 0;
    QTest::newRow("link to a device") << "link:Daten.5"
                                      << "Die Datei \"@Daten.5\" der Transaktion t-hh10203-5 kann weder "
                                         "verschlüsselt noch archiviert werden: "
                                         "Das ist keine gewöhnliche Datei, sondern eine Gerätedatei. Bitte "
                                         "entfernen Sie sie aus der Liste; es "
                                         "wurde nichts geschrieben."
                                      << 0;
    // HEADER.5 beside Header.5; the message lists the two in folder order, filled in from
    // fileLines by the test.
    QTest::newRow("names that differ in letter case only")
        << "HEADER.5"
        << "Die Dateien \"@{0}\" und \"@{1}\" der Transaktion t-hh10203-5 haben denselben "
           "Dateinamen "
           "(Groß- und Kleinschreibung zählen nicht). Eine Transaktion kann jeden Dateinamen nur einmal "
           "aufnehmen; bitte entfernen Sie eine der beiden Dateien aus der Liste."
        << 1;
}

void TestExportArea::refusedBeforeAnythingIsWritten()
{
    QFETCH(QString, special);
    QFETCH(QString, message);
    QFETCH(int, file);
    writeSource("Header.4");
    writeSource("Header.5");
    // mid(5) strips "fifo:" or "link:", leaving the file name inside the source folder.
    if (special.startsWith("fifo:") || special.startsWith("link:")) {
        SKIP_WITHOUT_SPECIAL_FILES();
        QVERIFY(makeSpecialFile(special.startsWith("fifo:") ? "fifo" : "device", source(special.mid(5))));
    } else if (special.startsWith("latin1:")) {
#ifdef Q_OS_WIN
        QSKIP("Windows keeps file names in UTF-16; no name there is undecodable bytes.");
#else
        // Latin-1 bytes, as a program of another encoding writes them.
        const int fd = ::open(QFile::encodeName(source()) + special.mid(7).toLatin1(), O_CREAT | O_WRONLY, 0600);
        QVERIFY(fd >= 0);
        ::close(fd);
#endif
    } else {
        writeSource(special);
    }
    choose({"Header.4", "Header.5"});
    // Refused means a check before writing stopped the run, as opposed to Stopped for failures
    // during it.
    QCOMPARE(m_area->bitbtnErzeugenClick().end, Generation::Refused);
    // Two names equal but for letter case are listed in the order the folder gives them.
    const QStringList lines = m_area->fileLines();
    // "{0}" and "{1}" are filled from the listed file names and "@" with the source path, so each
    // row's template matches the real message.
    QCOMPARE(m_dialogs.texts(), QStringList{QString(message)
                                                .replace("{0}", lines.value(0))
                                                .replace("{1}", lines.value(1))
                                                .replace("@", source())});
    QCOMPARE(m_dialogs.shown.first().kind, Dialogs::Kind::Error);
    // Nothing at all lands in the target folder.
    QCOMPARE(QDir(target()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    // Transaction 1, t-hh10203-5, is selected, and the row in the file column is selected where
    // one applies.
    QCOMPARE(m_area->transactionSelection(), 1);
    QCOMPARE(m_area->fileSelection(), file);
    QCOMPARE(m_area->transactionLines().size(), 2);
    QVERIFY(m_area->controls().erzeugenVisible);
    // No refresh, since nothing was written.
    QCOMPARE(m_area->viewRefreshes(), 0);
#ifndef Q_OS_WIN
    if (special.startsWith("latin1:"))
        // QTemporaryDir cannot name a name that is not text.
        ::unlink(QFile::encodeName(source()) + special.mid(7).toLatin1());
#endif
}

// The selected one of two names that differ in letter case only is removed: the generation runs.
void TestExportArea::caseOnlyPairGoesWhenOneIsRemoved()
{
    writeSource("daten.7");
    writeSource("DATEN.7");
    writeSource("Header.7");
    // Header.7 brings daten.7 and DATEN.7 into the transaction as well, so the first run is
    // refused.
    choose({"Header.7"});
    QCOMPARE(m_area->bitbtnErzeugenClick().end, Generation::Refused);
    // The second of the pair is selected, so a plain delete removes it.
    QCOMPARE(m_area->fileSelection(), 1);
    // The two are listed in the order the folder gives them; the second is selected.
    const QString kept = m_area->fileLines().at(0);
    // Folder order is not fixed, so only the case-insensitive names are compared.
    QCOMPARE(QStringList({kept, m_area->fileLines().at(1)}).join(u' ').toLower(),
             QStringLiteral("daten.7 daten.7"));
    m_area->bitbtnDeleteClick();
    // Deleting leaves the other spelling and Header.7, which no longer clash.
    QCOMPARE(m_area->fileLines(), (QStringList{kept, "Header.7"}));
    QCOMPARE(m_area->bitbtnErzeugenClick().end, Generation::Completed);
    QStringList packed{kept, "Header.7"};
    packed.sort(); // the order of the map's keys
    QCOMPARE(openWithStandardTools(target("t-hh10203-7.zip.3des"), kPassPhrase).keys(), packed);
    // Only the refusal was shown; the second run passed without any dialog.
    QCOMPARE(m_dialogs.shown.size(), 1);
}

void TestExportArea::targetDirectoryChangedAndOpened()
{
    writeSource("Header.4");
    choose({"Header.4"});
    // The chosen directory comes without trailing separator; the area stores it in native form
    // with one.
    m_dialogs.expectChooseDirectory(dataDir() + "Export2");
    m_area->bitbtnSearchExportClick();
    QCOMPARE(m_area->targetPath(), native(dataDir() + "Export2/"));
    QCOMPARE(m_area->viewRoot(), native(dataDir() + "Export2/"));
    m_area->bitbtnExpOpenDirClick();
    // Opening the directory hands its path to the fixture's explorer, which records it.
    QCOMPARE(m_fx->explored, QStringList{native(dataDir() + "Export2/")});
    // Generation now writes into Export2, not into the key record's Export folder.
    QCOMPARE(m_area->bitbtnErzeugenClick().end, Generation::Completed);
    QVERIFY(QFile::exists(dataDir() + "Export2/t-hh10203-4.zip.3des"));
    QVERIFY(!QFile::exists(target("t-hh10203-4.zip.3des")));

    // Cancelled: the target directory is empty, the view hidden, and opening does nothing.
    m_dialogs.expectChooseDirectory({});
    m_area->bitbtnSearchExportClick();
    QVERIFY(m_area->targetPath().isEmpty());
    QVERIFY(!m_area->controls().viewVisible);
    m_area->bitbtnExpOpenDirClick();
    QCOMPARE(m_fx->explored.size(), 1);
    // The key record keeps its export directory.
    QCOMPARE(m_fx->store.record(0).FDirs.VExport(), target());
}

// The receiving side derives its key from the pass phrase's Windows-1252 bytes, on every platform.
void TestExportArea::umlautPassPhraseOpensOnTheOtherSide()
{
    const QString phrase = QStringLiteral("Prüfstelle-Ä1ß");
    QVERIFY(writeKeyFile(m_app->path(), "hh10205", {.desKey = phrase, .exportDir = target()}));
    // The store has to reload the key files to see the new hh10205 record, and the list is
    // extended so index 2 selects it.
    m_fx->store.LoadKeyFiles();
    m_area->setRegNrList({"hh10203", "hh10204", "hh10205"});
    writeSource("Header.4", "Kopf");
    choose({"Header.4"}, 2);
    // ExpDesKey keeps the phrase as text; the byte encoding only matters when the key is derived.
    QCOMPARE(m_area->selection().ExpDesKey, phrase);
    QCOMPARE(m_area->bitbtnErzeugenClick().end, Generation::Completed);
    const QByteArray ansi = "Pr\xfc"
                            "fstelle-\xc4"
                            "1\xdf";
    QCOMPARE(openWithStandardTools(target("t-hh10205-4.zip.3des"), ansi),
             (QMap<QString, QByteArray>{{"Header.4", "Kopf"}}));
    // Opening with the UTF-8 bytes gives an empty map, so only the other encoding opens the file.
    QVERIFY(openWithStandardTools(target("t-hh10205-4.zip.3des"), phrase.toUtf8()).isEmpty());
}

// The status line after a generation: how many transaction files were written, and where a run
// stopped, after which one and why.
void TestExportArea::statusLine_data()
{
    // obstacle says what goes wrong and N is the transaction number it hits.
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QString>("obstacle"); // "" none, "target", "file N", "folder N", "source N"
    QTest::addColumn<QString>("status");

    QTest::newRow("two written") << QStringList{"Header.1", "Header.2"} << QString()
                                 << "2 Transaktionsdateien erzeugt.";
    QTest::newRow("one written") << QStringList{"Header.1"} << QString() << "1 Transaktionsdatei erzeugt.";
    QTest::newRow("no target directory")
        << QStringList{"Header.1"} << "target" << "Keine Transaktionsdatei erzeugt: Das Ablageverzeichnis existiert nicht.";
    QTest::newRow("first kept") << QStringList{"Header.1", "Header.2"} << "file 1"
                                << "Keine Transaktionsdatei erzeugt: t-hh10203-1.zip.3des existiert bereits und "
                                   "sollte nicht überschrieben werden.";
    QTest::newRow("second of three kept")
        << QStringList{"Header.1", "Header.2", "Header.3"} << "file 2"
        << "1 von 3 Transaktionsdateien erzeugt, nach t-hh10203-1.zip.3des angehalten: t-hh10203-2.zip.3des "
           "existiert bereits und sollte nicht überschrieben werden.";
    QTest::newRow("library refused the second")
        << QStringList{"Header.1", "Header.2"} << "source 2"
        << "1 von 2 Transaktionsdateien erzeugt, nach t-hh10203-1.zip.3des angehalten: Die Packbibliothek hat "
           "t-hh10203-2.zip.3des nicht geschrieben.";
    // The folder case counts the second transaction file as written, since it exists before its
    // folder fails: 2 of 3.
    QTest::newRow("archive folder of the second")
        << QStringList{"Header.1", "Header.2", "Header.3"} << "folder 2"
        << "2 von 3 Transaktionsdateien erzeugt, nach t-hh10203-2.zip.3des angehalten: Der Archivordner zu "
           "t-hh10203-2.zip.3des konnte nicht angelegt werden (E/A-Fehler 183).";
}

void TestExportArea::statusLine()
{
    QFETCH(QStringList, chosen);
    QFETCH(QString, obstacle);
    QFETCH(QString, status);
    for (const QString& name : chosen)
        writeSource(name);
    // N is the text after the space, e.g. "2" from "file 2"; it is empty when there is no
    // obstacle.
    const QString n = obstacle.section(u' ', 1);
    // Obstacles in the target folder are placed before the choice; the others are applied after
    // it, so the choice still sees a normal folder.
    if (obstacle.startsWith("file"))
        QVERIFY(writeAll(target("t-hh10203-" + n + ".zip.3des"), "alt"));
    if (obstacle.startsWith("folder"))
        QVERIFY(writeAll(target("v_t-hh10203-" + n + ".zip.3des"), "im Weg"));
    choose(chosen);
    // No status text exists before a generation.
    QCOMPARE(m_area->statusText(), QString());
    if (obstacle == u"target")
        QVERIFY(QDir(target()).removeRecursively());
    if (obstacle.startsWith("source"))
        QVERIFY(QFile::remove(source("Header." + n)));
    if (obstacle.startsWith("file"))
        m_dialogs.expectQuestion(overwrite(target("t-hh10203-" + n + ".zip.3des")), Answer::No);
    // The panel learns of the new line through changed().
    QString announced;
    // Captures the status text at each changed() emission, so the last value seen is the one
    // announced to the panel.
    connect(m_area.get(), &WorkArea::changed, this, [&] { announced = m_area->statusText(); });
    try {
        // Only the folder obstacle throws, as a FileError; every other case must return normally.
        m_area->bitbtnErzeugenClick();
        QVERIFY(!obstacle.startsWith("folder"));
    } catch (const FileError& e) {
        QVERIFY(obstacle.startsWith("folder"));
        QCOMPARE(e.text(), QStringLiteral("E/A-Fehler 183"));
    }
    QCOMPARE(m_area->statusText(), status);
    // The text was announced through changed(), not only stored.
    QCOMPARE(announced, status);
    // The main window's reset empties it.
    m_area->reset();
    QCOMPARE(m_area->statusText(), QString());
    // reset must emit changed() too, since announced turns empty again.
    QCOMPARE(announced, QString());
    // Dialogs shown by the failing runs are dropped here.
    m_dialogs.shown.clear();
}

// A key record without a pass phrase: ">> 3DES" refuses before the library is called, with a
// message that says where the pass phrase is entered; nothing is written.
void TestExportArea::noPassPhraseRefusesBeforeTheLibrary()
{
    // The key file gets no desKey, so the record has no pass phrase.
    QVERIFY(writeKeyFile(m_app->path(), "hh10205", {.exportDir = target()}));
    m_fx->store.LoadKeyFiles();
    const int record = m_fx->store.FindRegNr("hh10205");
    QVERIFY(record >= 0);
    QStringList regNrs;
    // The list follows the store's record order, so the record index found above is also the list
    // index passed to choose.
    for (int i = 0; i < m_fx->store.FCount(); ++i)
        regNrs << m_fx->store.record(i).FRegNr;
    m_area->setRegNrList(regNrs);
    writeSource("Header.4");
    writeSource("Header.5");
    choose({"Header.4", "Header.5"}, record);
    // The empty pass phrase is taken over into the selection without complaint; the check happens
    // at generation.
    QCOMPARE(m_area->selection().ExpDesKey, QString());

    QCOMPARE(m_area->bitbtnErzeugenClick().end, Generation::Refused);
    QCOMPARE(m_dialogs.texts(),
             QStringList{"Für die Registriernummer \"hh10205\" wurde kein Schlüsselcode in den Stammdaten "
                         "hinterlegt. Ohne Schlüsselcode können keine Transaktionsdateien erzeugt werden. Bitte "
                         "tragen Sie ihn unter \"Keydateien\" ein."});
    QCOMPARE(m_dialogs.shown.first().kind, Dialogs::Kind::Error);
    QCOMPARE(QDir(target()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    // No item was recorded, confirming the library was never called.
    QVERIFY(m_area->lastRun().items.isEmpty());
    QCOMPARE(m_area->statusText(),
             QStringLiteral("Keine Transaktionsdatei erzeugt: Für die Registriernummer \"hh10205\" ist kein "
                            "Schlüsselcode hinterlegt."));
    // The selection stays, so ">> 3DES" can follow once the key record has its pass phrase and the
    // files were chosen again.
    QCOMPARE(m_area->transactionLines().size(), 2);
    QVERIFY(m_area->controls().erzeugenVisible);

    // A missing target directory is still reported first, and alone.
    QVERIFY(QDir(target()).removeRecursively());
    m_dialogs.shown.clear();
    QCOMPARE(m_area->bitbtnErzeugenClick().end, Generation::Stopped);
    QCOMPARE(m_dialogs.texts(), QStringList{kNoTarget});
}

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(TestExportArea)
#include "tst_exportarea.moc"
