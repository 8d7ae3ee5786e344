/*
 * Drives the key-manager window logic against real key files in a fresh temporary application
 * directory for each test. Tests act only through KeyManager's click handlers, setText and
 * FormCloseQuery, while ScriptedDialogs supplies queued answers to every question, input, file and
 * directory prompt and records each box it shows. Each test writes key files with writeKey, then
 * calls open(), which builds a MasterDataStore and a KeyManager over it, loads the files and
 * zeroes the reload counter, so m_loads later counts only the reloads caused by the action under
 * test. Results are checked through the control states, field texts and dialog texts, and by
 * rereading key files from disk independently of the store.
 */
#include "common/Ansi.h"
#include "masterdata/KeyFiles.h"
#include "masterdata/KeyManager.h"
#include "masterdata/MasterDataStore.h"
#include "masterdata/StammText.h"
#include "platform/FileError.h"
#include "support/ScriptedDialogs.h"
#include "support/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tolvane;
using namespace tolvane::testutil;

namespace {

using Field = KeyManager::Field;
using Controls = KeyManager::Controls;
using Answer = Dialogs::Answer;

// First box of bitbtnNeuClick; the registration number prompt follows only when it is answered
// Yes, so newRecord scripts the input only in that case.
const QString kNewQuestion = QStringLiteral("Hinweis: Wenn die VQZ Ihre datenentgegennehmende Stelle ist, "
                                            "erhalten Sie die Keydatei als registrierter "
                                            "Kunde per Email. Wollen Sie fortfahren?");
// Text of the input dialog that asks for the number; newRecord also checks its title and that it
// starts empty.
const QString kNewPrompt = QStringLiteral("Bitte geben Sie Ihre neue Registriernummer ein (z.B. vq12345).");
// Shown by a save whenever the pass phrase is too short, including the empty pass phrase of a
// freshly created record.
const QString kShortKey =
    QStringLiteral("Bitte geben Sie mindestens 8 zeichen für den Verschlüsselungscode an.");
// %1 is the offending character quoted together with its code point, or the code point alone for
// an invisible character, as the rows of saveValidation_data build it.
const QString kNotWindows1252 = QStringLiteral("Die Passphrase enthält das Zeichen %1, das im Zeichensatz "
                                               "Windows-1252 nicht vorkommt. Die Passphrase wird in "
                                               "diesem Zeichensatz gespeichert und zur Verschlüsselung "
                                               "verwendet; bitte wählen Sie eine Passphrase ohne dieses "
                                               "Zeichen.");
// %1 is the code point of the control character in U+XXXX form.
const QString kControl = QStringLiteral(
    "Die Passphrase enthält ein Steuerzeichen (%1). Bitte wählen Sie eine Passphrase ohne Steuerzeichen.");
// Asked by FormCloseQuery only when there are unsaved changes.
const QString kSaveQuestion = QStringLiteral("Wollen Sie die Änderungen speichern?");
// Taken from the keyfiles constant, so the test follows whatever text the import actually asks
// with.
const QString kOverwrite = QString::fromUtf8(keyfiles::kOverwriteQuestion);
// Written as both KeyDate and DirsDate, so changeFlagsAndDates can check that an unchanged date
// keeps exactly this value; unlike the default 0, it yields a real Stand text.
const double kOldDate = 45000.75; // 15.03.2023 18:00

// Expected controls in Browse: the Controls defaults, except that the export button follows
// whether a record is loaded, which is off after loading an empty directory.
Controls browseControls(bool exportEnabled = true)
{
    Controls c;
    c.exportBtn = exportEnabled;
    return c;
}

// Expected controls in Edit: save and cancel on; Neu, import, export and the list off; directory
// fields and buttons on. The pass phrase field is enabled only when the record is not locked, and
// issued key files are locked.
Controls editControls(bool locked)
{
    Controls c;
    c.speichern = c.abbrechen = true;
    c.neu = false;
    c.importBtn = c.exportBtn = false;
    c.dirButtons = true;
    c.list = false;
    c.desKey = !locked;
    c.dirFields = true;
    return c;
}

} // namespace

// Each private slot is one QtTest case; the *_data slots feed rows to the case of the same name,
// and init/cleanup run around every row.
class TestKeyManager : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void loadShowsFirstRecord();
    void states_data();
    void states();
    void changeFlagsAndDates_data();
    void changeFlagsAndDates();
    void closingQuestion_data();
    void closingQuestion();
    void newRecord_data();
    void newRecord();
    void newNeverReplacesAnExistingKeyFile_data();
    void newNeverReplacesAnExistingKeyFile();
    void saveValidation_data();
    void saveValidation();
    void issuedPassPhraseIsNotChecked();
    void saveShowsFirstRecordAndAppendsSeparators();
    void cancelRestoresTheStore();
    void importAsksPerFileAndReloadsOnce();
    void importFailureKeepsExistingKeyFile();
    void importOfItselfTouchesNothing();
    void exportNameRule_data();
    void exportNameRule();
    void deleteNeverDestroysAKeyFile();
    void deleteCannotCreateFolder();
    void proposal_data();
    void proposal();
    void createSubdirectories();
    void browseButtons();

private:
    // Native separators plus a trailing separator, so path() needs no separator of its own and
    // comparisons with dialog texts match on every platform.
    QString appDir() const { return native(m_dir->path() + u'/'); }
    // The MasterDataStore is built from this executable path inside the temporary directory.
    QString exe() const { return appDir() + QStringLiteral("tolvane"); }
    QString path(const QString& name) const { return appDir() + name; }
    // A key file written by Tolvane itself.
    void writeKey(const QString& regNr, const QString& desKey = {}, double keyDate = 0,
                  const QString& rootDir = {}, bool issued = false, const QString& fileName = {})
    {
        // A failing write marks the test failed but only returns from this helper, so the caller
        // carries on.
        QVERIFY(writeKeyFile(appDir(), regNr, {desKey, keyDate, rootDir, issued, fileName}));
    }
    void open(const QString& exeName = {})
    {
        // An empty name means the default executable; the "newfailed" row passes one inside a
        // missing folder, so writing key files fails.
        m_store = std::make_unique<MasterDataStore>(exeName.isEmpty() ? exe() : exeName, m_dialogs);
        m_keys = std::make_unique<KeyManager>(*m_store, m_dialogs);
        // Connected before the first load, then reset right after it, so the initial load is never
        // counted. The connection ends with the store.
        QObject::connect(m_store.get(), &MasterDataStore::loaded, [this] { ++m_loads; });
        m_store->LoadKeyFiles();
        m_loads = 0;
    }
    // The record as it is now in its key file.
    std::unique_ptr<TStamm> reread(const QString& name)
    {
        bool ok = false;
        // Reads the file directly, bypassing the store's in-memory record, and returns nullptr
        // when the constructor reports failure through ok.
        auto rec = std::make_unique<TStamm>(QString(), exe(), path(name), ok, m_dialogs);
        return ok ? std::move(rec) : nullptr;
    }
    KeyManager& keys() { return *m_keys; }
    // The texts of the boxes shown that were not questions.
    QStringList messages() const
    {
        // Only boxes with a lone Ok button are kept, so questions are excluded and newRecord sees
        // just its warning or error texts.
        QStringList result;
        for (const auto& s : m_dialogs.shown) {
            if (s.buttons == Dialogs::Buttons::Ok)
                result << s.text;
        }
        return result;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<MasterDataStore> m_store;
    std::unique_ptr<KeyManager> m_keys;
    int m_loads = 0;
};

void TestKeyManager::init()
{
    // A new directory per test; assigning the unique_ptr in the next init destroys and removes the
    // previous one.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Drops the expectations and the recorded boxes of the previous test.
    m_dialogs.clear();
    m_loads = 0;
}

void TestKeyManager::cleanup()
{
    // Checked first, so a test that scripted a prompt which was never asked fails. The manager is
    // reset before the store because it holds a reference to it.
    QVERIFY2(m_dialogs.scriptDone(), "a scripted prompt was not asked");
    m_keys.reset();
    m_store.reset();
}

void TestKeyManager::loadShowsFirstRecord()
{
    // Written out of order: the list shows hh10203 first because entries come out sorted by
    // number.
    writeKey("hh10204", "zweites-passwort", kOldDate, "/qs/b/");
    writeKey("hh10203", "erstes-passwort", 0, "/qs/a/");
    open();
    QCOMPARE(keys().listEntries(), (QStringList{"hh10203", "hh10204"}));
    QCOMPARE(keys().listSelection(), 0);
    // The header text carries a leading blank before the number.
    QCOMPARE(keys().text(KeyManager::RegNrHeader), QStringLiteral(" hh10203"));
    QCOMPARE(keys().text(KeyManager::DesKey), QStringLiteral("erstes-passwort"));
    QCOMPARE(keys().text(KeyManager::RootDir), QStringLiteral("/qs/a/"));
    // A KeyDate of 0 gives the "bisher keine Angaben" text.
    QCOMPARE(keys().standText(), QStringLiteral("Stand: bisher keine Angaben"));
    QVERIFY(!keys().FModified);
    QCOMPARE(keys().controls(), browseControls());

    keys().lbRegNrClick(1);
    QCOMPARE(m_store->FCurrent, 1);
    QCOMPARE(keys().text(KeyManager::DesKey), QStringLiteral("zweites-passwort"));
    // standText is the helper that formats a date the way the window shows it.
    QCOMPARE(keys().standText(), standText(kOldDate));
    QVERIFY(keys().standText() != QStringLiteral("Stand: bisher keine Angaben"));
    QVERIFY(!keys().FModified);

    // An empty directory: no record, the export button off, the fields empty.
    QVERIFY(QFile::remove(path("hh10203.key")) && QFile::remove(path("hh10204.key")));
    // Reloading with no key files left clears the list and the fields and turns the export button
    // off.
    m_store->LoadKeyFiles();
    QVERIFY(keys().listEntries().isEmpty());
    QCOMPARE(keys().controls(), browseControls(false));
    QCOMPARE(keys().text(KeyManager::RegNrHeader), QString());
    QCOMPARE(keys().text(KeyManager::DesKey), QString());
    // Cleared so that only the refusal of Bearbeiten is compared.
    m_dialogs.clear();
    // With no record, Bearbeiten shows a hint and stays in Browse.
    keys().bitbtnBearbeitenClick();
    QCOMPARE(m_dialogs.texts(),
             QStringList{QStringLiteral("Bitte importieren Sie zuerst eine Keydatei mit Ihren Stammdaten.")});
    QCOMPARE(keys().state(), KeyManager::State::Browse);
}

// The controls of each state, reached the way a user reaches it.
void TestKeyManager::states_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("state");
    QTest::addColumn<Controls>("controls");
    // focus is the field passed to onFocus by the last action, or -1 when no focus was requested.
    QTest::addColumn<int>("focus");

    // Expected controls of the New state, starting from the Controls defaults.
    Controls fresh; // the new state changes only Neu, the list and the two bottom buttons
    fresh.neu = false;
    fresh.list = false;
    fresh.speichern = fresh.abbrechen = true;
    fresh.exportBtn = false; // as the load of the empty directory left it

    QTest::newRow("initial") << "initial" << int(KeyManager::State::Browse) << browseControls() << -1;
    QTest::newRow("double click") << "dblclick" << int(KeyManager::State::Edit) << editControls(false)
                                  << int(KeyManager::DesKey);
    QTest::newRow("menu Bearbeiten") << "menu" << int(KeyManager::State::Edit) << editControls(false)
                                     << int(KeyManager::DesKey);
    // An issued record locks the pass phrase, so focus goes to the root directory field instead.
    QTest::newRow("issued record") << "issued" << int(KeyManager::State::Edit) << editControls(true)
                                   << int(KeyManager::RootDir);
    QTest::newRow("cancel from edit") << "cancel" << int(KeyManager::State::Browse) << browseControls() << -1;
    QTest::newRow("save") << "save" << int(KeyManager::State::Browse) << browseControls() << -1;
    QTest::newRow("failed save") << "failedsave" << int(KeyManager::State::Edit) << editControls(false)
                                 << int(KeyManager::DesKey);
    // After a failed file creation the window stays in New with the unsaved record listed.
    QTest::newRow("new, key file not written") << "newfailed" << int(KeyManager::State::New) << fresh << -1;
}

void TestKeyManager::states()
{
    QFETCH(QString, how);
    QFETCH(int, state);
    QFETCH(Controls, controls);
    QFETCH(int, focus);

    writeKey("hh10203", "geheim-123", kOldDate);
    // The issued record sorts second and is the one the "issued" row opens.
    writeKey("vq00001", "VQZ-PASSPHRASE", kOldDate, {}, true);
    // Reset to -1 after entering Edit in the cancel and save rows, so only focus requests from the
    // last action count.
    int focused = -1;
    if (how == u"newfailed") {
        // An application directory that does not exist: the key file cannot be written.
        open(appDir() + QStringLiteral("fehlt/tolvane"));
    } else {
        open();
    }
    // Installed after open(), so focus requests during the load are not recorded.
    keys().onFocus = [&focused](Field f) { focused = int(f); };

    if (how == u"dblclick") {
        keys().lbRegNrDblClick(0);
    } else if (how == u"menu") {
        keys().bitbtnBearbeitenClick();
    } else if (how == u"issued") {
        keys().lbRegNrDblClick(1);
        QVERIFY(keys().FKeyLocked);
        QVERIFY(keys().vqzVisible());
    } else if (how == u"cancel") {
        keys().lbRegNrDblClick(0);
        focused = -1;
        keys().bitbtnAbbrechenClick();
    } else if (how == u"save") {
        keys().lbRegNrDblClick(0);
        focused = -1;
        keys().bitbtnSpeichernClick();
    } else if (how == u"failedsave") {
        keys().lbRegNrDblClick(0);
        // "kurz" is below the minimum length, so the save is refused and the window stays in Edit.
        keys().setText(KeyManager::DesKey, QStringLiteral("kurz"));
        focused = -1;
        keys().bitbtnSpeichernClick();
        QCOMPARE(m_dialogs.texts().last(), kShortKey);
    } else if (how == u"newfailed") {
        // Yes, then the number; creating the key file fails, yet the record is added to the list.
        m_dialogs.expectQuestion(kNewQuestion, Answer::Yes);
        m_dialogs.expectInput(QStringLiteral("hh10205"));
        keys().bitbtnNeuClick();
        QCOMPARE(m_dialogs.texts().last(),
                 QStringLiteral("Beim Erstellen einer neuen Schlüsseldatei ist ein Fehler aufgetreten."));
        QCOMPARE(keys().listEntries(), QStringList{"hh10205"});
        QCOMPARE(keys().text(KeyManager::RegNrHeader), QStringLiteral(" hh10205"));
        // Saving stops at the empty pass phrase; cancelling leaves the state.
        keys().bitbtnSpeichernClick();
        QCOMPARE(m_dialogs.texts().last(), kShortKey);
    }
    QCOMPARE(int(keys().state()), state);
    QCOMPARE(keys().controls(), controls);
    QCOMPARE(focused, focus);

    // Cancelling from New removes the unsaved record again, leaving the list and header empty.
    if (how == u"newfailed") {
        keys().bitbtnAbbrechenClick();
        QCOMPARE(keys().state(), KeyManager::State::Browse);
        QVERIFY(keys().listEntries().isEmpty());
        QCOMPARE(keys().text(KeyManager::RegNrHeader), QString());
    }
}

// KeyDate changes only with the pass phrase, DirsDate only with the directories, and the
// change flags go into the record as they stand at the save.
void TestKeyManager::changeFlagsAndDates_data()
{
    QTest::addColumn<bool>("changeKey");
    QTest::addColumn<bool>("changeDirs");
    QTest::newRow("directories only") << false << true;
    QTest::newRow("pass phrase only") << true << false;
    QTest::newRow("both") << true << true;
    QTest::newRow("nothing") << false << false;
}

void TestKeyManager::changeFlagsAndDates()
{
    QFETCH(bool, changeKey);
    QFETCH(bool, changeDirs);
    // The root directory is the existing application directory, and the export directory starts
    // empty.
    writeKey("hh10203", "geheim-123", kOldDate, appDir());
    open();
    const QString standBefore = keys().standText();

    keys().lbRegNrDblClick(0);
    QVERIFY(!keys().FEditKey.KeyChanged());
    QVERIFY(!keys().FEditDirs.DirsChanged());
    // Entering Edit alone leaves both change flags and FModified false.
    QVERIFY(!keys().FModified);
    if (changeKey)
        keys().setText(KeyManager::DesKey, QStringLiteral("neues-geheimnis"));
    // An existing directory, so the directory check of the save passes.
    if (changeDirs)
        keys().setText(KeyManager::ExportDir, appDir());
    QCOMPARE(keys().FModified, changeKey || changeDirs);
    QCOMPARE(keys().FEditKey.KeyChanged(), changeKey);
    QCOMPARE(keys().FEditDirs.DirsChanged(), changeDirs);

    // One second back, which leaves slack for the conversion when the dates stamped by the save
    // are compared.
    const double before = dateTimeToOleDate(QDateTime::currentDateTime().addSecs(-1));
    keys().bitbtnSpeichernClick();
    QCOMPARE(keys().state(), KeyManager::State::Browse);

    auto rec = reread("hh10203.key");
    QVERIFY(rec);
    QCOMPARE(rec->FKey.KeyChanged(), changeKey);
    QCOMPARE(rec->FDirs.DirsChanged(), changeDirs);
    if (changeKey)
        QVERIFY(rec->FKey.KeyDate() >= before);
    else
        QCOMPARE(rec->FKey.KeyDate(), kOldDate);
    if (changeDirs)
        QVERIFY(rec->FDirs.DirsDate() >= before);
    else
        QCOMPARE(rec->FDirs.DirsDate(), kOldDate);
    QCOMPARE(rec->FKey.DesKey(),
             changeKey ? QStringLiteral("neues-geheimnis") : QStringLiteral("geheim-123"));
    // The written file had no export directory, so it stays empty unless the directories were
    // changed.
    QCOMPARE(rec->FDirs.VExport(), changeDirs ? appDir() : QString());
    // The shown record says the same.
    if (!changeKey)
        QCOMPARE(keys().standText(), standBefore);
}

void TestKeyManager::closingQuestion_data()
{
    // Rows: Ja saves the typed text, Nein discards it and closes, Abbrechen keeps the window open
    // with the typed text still there.
    QTest::addColumn<int>("answer"); // -1: nothing typed, no question
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("stored");
    QTest::newRow("unchanged") << -1 << true << "geheim-123";
    QTest::newRow("Ja saves") << int(Answer::Yes) << true << "getippt-456";
    QTest::newRow("Nein restores") << int(Answer::No) << true << "geheim-123";
    QTest::newRow("Abbrechen stays") << int(Answer::Cancel) << false << "geheim-123";
}

void TestKeyManager::closingQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(QString, stored);
    writeKey("hh10203", "geheim-123", kOldDate);
    open();
    keys().lbRegNrDblClick(0);
    // Typing sets FModified, which is what makes FormCloseQuery ask the question.
    if (answer >= 0) {
        keys().setText(KeyManager::DesKey, QStringLiteral("getippt-456"));
        m_dialogs.expectQuestion(kSaveQuestion, Answer(answer));
    }
    // The return value says whether the window may close.
    QCOMPARE(keys().FormCloseQuery(), closes);
    // Read from disk: only Ja changes the file.
    QCOMPARE(reread("hh10203.key")->FKey.DesKey(), stored);
    if (answer == int(Answer::Cancel)) {
        QCOMPARE(keys().state(), KeyManager::State::Edit);
        QCOMPARE(keys().text(KeyManager::DesKey), QStringLiteral("getippt-456"));
        QVERIFY(keys().FModified);
    } else if (answer >= 0) {
        QCOMPARE(keys().state(), KeyManager::State::Browse);
        QCOMPARE(keys().text(KeyManager::DesKey), stored);
        QVERIFY(!keys().FModified);
    } else {
        // Without changes the window closes in the state it is in.
        QCOMPARE(keys().state(), KeyManager::State::Edit);
    }
}

void TestKeyManager::newRecord_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<std::optional<QString>>("input");
    QTest::addColumn<QString>("created"); // empty: nothing created
    QTest::addColumn<QString>("message");
    // Input is trimmed and lower-cased before the length check; the message quotes the normalized
    // text, and exactly seven characters of any kind are accepted.
    QTest::newRow("blanks and capitals") << true << std::optional<QString>(" HH10205  ") << "hh10205"
                                         << "";
    QTest::newRow("six characters")
        << true << std::optional<QString>("hh1020") << ""
        << "Die eingegeben Registriernummer \"hh1020\" - (Ländercode + Registriercode) "
           "muß 7-stellig sein.";
    QTest::newRow("eight characters") << true << std::optional<QString>(" HH102055") << ""
                                      << "Die eingegeben Registriernummer \"hh102055\" - (Ländercode + "
                                         "Registriercode) muß 7-stellig sein.";
    QTest::newRow("any characters") << true << std::optional<QString>("ab-12_ü") << "ab-12_ü"
                                    << "";
    // Nein asks no input; a nullopt input in the next row stands for a cancelled input dialog.
    QTest::newRow("Nein") << false << std::optional<QString>() << ""
                          << "";
    QTest::newRow("input cancelled") << true << std::optional<QString>() << ""
                                     << "";
}

void TestKeyManager::newRecord()
{
    QFETCH(bool, confirm);
    QFETCH(std::optional<QString>, input);
    QFETCH(QString, created);
    QFETCH(QString, message);
    // An existing record, so after a refused Neu the list still holds exactly this one.
    writeKey("hh10209", "geheim-123", kOldDate, appDir());
    open();
    m_dialogs.expectQuestion(kNewQuestion, confirm ? Answer::Yes : Answer::No);
    if (confirm)
        m_dialogs.expectInput(input);
    keys().bitbtnNeuClick();
    // Only the length rows show a box; Nein and a cancelled input end silently.
    QCOMPARE(messages(), message.isEmpty() ? QStringList() : QStringList{message});
    if (confirm) {
        // The last request is the input dialog.
        const auto& request = m_dialogs.requests.last();
        QCOMPARE(request.inputTitle, QStringLiteral("Neue Registriernummer"));
        QCOMPARE(request.text, kNewPrompt);
        QCOMPARE(request.inputValue, QString());
    }

    QDir dir(appDir());
    const QStringList keyFiles = dir.entryList({"*.key"}, QDir::Files, QDir::Name);
    if (created.isEmpty()) {
        QCOMPARE(keyFiles, QStringList{"hh10209.key"});
        QCOMPARE(keys().state(), KeyManager::State::Browse);
        QCOMPARE(keys().listEntries(), QStringList{"hh10209"});
        return;
    }
    QVERIFY(keyFiles.contains(created + ".key"));
    // Creating the record reloads the store exactly once.
    QCOMPARE(m_loads, 1);
    QCOMPARE(keys().state(), KeyManager::State::Edit);
    // The new record's position is looked up because the list is sorted, and the selection must
    // follow it.
    const int index = m_store->FindRegNr(created);
    QVERIFY(index >= 0);
    QCOMPARE(m_store->FCurrent, index);
    QCOMPARE(keys().listSelection(), index);
    QCOMPARE(keys().text(KeyManager::RegNrHeader), u' ' + created);
    QCOMPARE(keys().text(KeyManager::DesKey), QString());
    QCOMPARE(keys().text(KeyManager::RootDir), QString());
    QCOMPARE(keys().standText(), QStringLiteral("Stand: bisher keine Angaben"));
    QVERIFY(keys().controls().desKey);
    // The empty pass phrase has to be filled before a save succeeds.
    keys().bitbtnSpeichernClick();
    QCOMPARE(m_dialogs.texts().last(), kShortKey);
    keys().setText(KeyManager::DesKey, QStringLiteral("acht8888"));
    keys().bitbtnSpeichernClick();
    QCOMPARE(keys().state(), KeyManager::State::Browse);
    QCOMPARE(reread(created + ".key")->FKey.DesKey(), QStringLiteral("acht8888"));
}

// A key file holds the pass phrase agreed with the data-receiving body; "Neu" for its number
// must leave it as it is.
void TestKeyManager::newNeverReplacesAnExistingKeyFile_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("same name") << "hh10203.key";
    QTest::newRow("other letter case") << "HH10203.KEY";
}

void TestKeyManager::newNeverReplacesAnExistingKeyFile()
{
    QFETCH(QString, fileName);
    // The file name may differ in letter case from the number; writeKey writes it under the given
    // name.
    writeKey("hh10203", "vereinbart-mit-stelle", kOldDate, {}, false, fileName);
    const QByteArray before = readAll(path(fileName));
    QVERIFY(!before.isEmpty());
    open();
    m_dialogs.expectQuestion(kNewQuestion, Answer::Yes);
    m_dialogs.expectInput(QStringLiteral("HH10203"));
    keys().bitbtnNeuClick();
    // Exactly two boxes: the question and the warning that the file is not overwritten.
    QCOMPARE(m_dialogs.shown.size(), 2);
    QCOMPARE(m_dialogs.shown.last().kind, Dialogs::Kind::Warning);
#ifdef Q_OS_WIN
    // One file whatever the case of its name: the message may name it in either.
    QVERIFY(m_dialogs.shown.last().text.contains(path(fileName), Qt::CaseInsensitive));
#else
    QVERIFY(m_dialogs.shown.last().text.contains(path(fileName)));
#endif
    QVERIFY(m_dialogs.shown.last().text.contains(QStringLiteral("nicht überschrieben")));
    // The bytes are unchanged and no second file exists beside the original.
    QCOMPARE(readAll(path(fileName)), before);
    QCOMPARE(QDir(appDir()).entryList({"*.key"}, QDir::Files), QStringList{fileName});
    QCOMPARE(keys().state(), KeyManager::State::Browse);
    QCOMPARE(keys().text(KeyManager::DesKey), QStringLiteral("vereinbart-mit-stelle"));
    QCOMPARE(keys().listEntries(), QStringList{"hh10203"});
}

void TestKeyManager::saveValidation_data()
{
    QTest::addColumn<QString>("desKey");
    // Rows: at least 8 characters are required and the field keeps up to 24; pass phrase checks
    // come before the directory check.
    QTest::addColumn<QString>("exportDir"); // relative to the application directory, "@" = absent
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");
    QTest::newRow("seven characters") << "1234567"
                                      << "" << kShortKey << int(KeyManager::DesKey);
    QTest::newRow("eight characters") << "12345678"
                                      << ""
                                      << "" << -1;
    QTest::newRow("twenty-four") << QString(24, u'x') << ""
                                 << "" << -1;
    // The message names the directory with a trailing separator added.
    QTest::newRow("missing directory") << "12345678"
                                       << "@fehlt"
                                       << "Das angegebene Verzeichnis \"@fehlt/\" "
                                          "existiert nicht. Bitte prüfen Sie dies."
                                       << int(KeyManager::ExportDir);
    // Pass phrases are stored and used in Windows-1252: what it holds is accepted, anything else
    // would be stored as "?".
    QTest::newRow("umlauts and euro sign") << QStringLiteral("Pässwort€1") << ""
                                           << "" << -1;
    QTest::newRow("outside Windows-1252") << QStringLiteral("Pāsswort1") << ""
                                          << kNotWindows1252.arg("\"ā\" (U+0101)") << int(KeyManager::DesKey);
    QTest::newRow("outside the BMP") << QStringLiteral("Passwort\U0001F600") << ""
                                     << kNotWindows1252.arg(QStringLiteral("\"\U0001F600\" (U+1F600)"))
                                     << int(KeyManager::DesKey);
    // For an invisible character the message gives only the code point, without the quoted
    // character.
    QTest::newRow("invisible character") << QStringLiteral("\uFEFFPasswort1") << ""
                                         << kNotWindows1252.arg("U+FEFF") << int(KeyManager::DesKey);
    QTest::newRow("tab") << "geheim\t123"
                         << "" << kControl.arg("U+0009") << int(KeyManager::DesKey);
    QTest::newRow("C1 control") << QStringLiteral("geheim\u0085123") << "" << kControl.arg("U+0085")
                                << int(KeyManager::DesKey);
    // Split into two literals because a hex escape takes every following hex digit, so "\x7f123"
    // would not end after 7f.
    QTest::newRow("DEL") << "geheim\x7f"
                            "123"
                         << "" << kControl.arg("U+007F") << int(KeyManager::DesKey);
    // The checks run in order and stop at the first failure.
    QTest::newRow("length first") << QStringLiteral("Pā") << "" << kShortKey << int(KeyManager::DesKey);
    QTest::newRow("pass phrase before directories")
        << QStringLiteral("Pāsswort1") << "@fehlt" << kNotWindows1252.arg("\"ā\" (U+0101)")
        << int(KeyManager::DesKey);
}

void TestKeyManager::saveValidation()
{
    QFETCH(QString, desKey);
    QFETCH(QString, exportDir);
    QFETCH(QString, message);
    QFETCH(int, focus);
    writeKey("hh10203", "geheim-123", kOldDate);
    open();
    const QByteArray before = readAll(path("hh10203.key"));
    keys().lbRegNrDblClick(0);
    int focused = -1;
    keys().onFocus = [&focused](Field f) { focused = int(f); };
    keys().setText(KeyManager::DesKey, desKey);
    // setText truncates to 24 characters; every row is at most that long, so the text stays whole.
    QCOMPARE(keys().text(KeyManager::DesKey), desKey.left(24));
    // An empty column leaves the export field empty; "@" becomes the application directory.
    keys().setText(KeyManager::ExportDir, native(QString(exportDir).replace(u'@', appDir())));
    keys().bitbtnSpeichernClick();
    QCOMPARE(m_dialogs.texts(),
             message.isEmpty() ? QStringList() : QStringList{native(message.replace(u'@', appDir()))});
    QCOMPARE(focused, focus);
    if (message.isEmpty()) {
        QCOMPARE(keys().state(), KeyManager::State::Browse);
        // Accepted rows are saved as typed, with no replacement characters.
        QCOMPARE(reread("hh10203.key")->FKey.DesKey(), desKey);
    } else {
        QCOMPARE(keys().state(), KeyManager::State::Edit);
        QCOMPARE(readAll(path("hh10203.key")), before);
        // Pass phrase refusals are information boxes; the missing directory is an error box.
        QCOMPARE(m_dialogs.shown.first().kind,
                 focus == int(KeyManager::DesKey) ? Dialogs::Kind::Information : Dialogs::Kind::Error);
    }
}

// The pass phrase of an issued key file cannot be edited: its bytes are the issuer's own and stay,
// so a save of the directories is not refused for them.
void TestKeyManager::issuedPassPhraseIsNotChecked()
{
    // The tab would be refused for an editable record, as the "tab" row of saveValidation shows.
    writeKey("vq00001", "VQZ\tPASS-123", kOldDate, {}, true);
    open();
    keys().lbRegNrDblClick(0);
    QVERIFY(keys().FKeyLocked);
    // An existing directory, so the only check left is the directory one, and it passes.
    keys().setText(KeyManager::RootDir, appDir());
    keys().bitbtnSpeichernClick();
    QCOMPARE(m_dialogs.texts(), QStringList());
    QCOMPARE(keys().state(), KeyManager::State::Browse);
    QCOMPARE(reread("vq00001.key")->FDirs.VRootDir(), appDir());
    QCOMPARE(reread("vq00001.key")->FKey.DesKey(), QStringLiteral("VQZ\tPASS-123"));
}

void TestKeyManager::saveShowsFirstRecordAndAppendsSeparators()
{
    writeKey("hh10201", "erstes-123");
    writeKey("hh10202", "zweites-123");
    // Created so that the typed root directory exists.
    QVERIFY(QDir(appDir()).mkpath("qs"));
    open();
    keys().lbRegNrDblClick(1);
    const QString typed = appDir() + QStringLiteral("qs");
    keys().setText(KeyManager::RootDir, typed);
    keys().bitbtnSpeichernClick();
    // The save appends the missing separator; the untouched export directory stays empty.
    QCOMPARE(reread("hh10202.key")->FDirs.VRootDir(), typed + QDir::separator());
    QCOMPARE(reread("hh10202.key")->FDirs.VExport(), QString());
    // After the save the first record is shown again, not the one that was edited.
    QCOMPARE(m_store->FCurrent, 0);
    QCOMPARE(keys().listSelection(), 0);
    QCOMPARE(keys().text(KeyManager::RegNrHeader), QStringLiteral(" hh10201"));
}

void TestKeyManager::cancelRestoresTheStore()
{
    writeKey("hh10203", "geheim-123", kOldDate, appDir());
    open();
    keys().lbRegNrDblClick(0);
    keys().setText(KeyManager::DesKey, QStringLiteral("verworfen"));
    keys().setText(KeyManager::RootDir, QStringLiteral("/anders/"));
    // The key file changes behind the window's back: cancel shows the store, not the file.
    writeKey("hh10203", "auf-platte", kOldDate);
    keys().bitbtnAbbrechenClick();
    QCOMPARE(keys().state(), KeyManager::State::Browse);
    QCOMPARE(keys().text(KeyManager::DesKey), QStringLiteral("geheim-123"));
    // Restored from the store's record, not from the file rewritten behind it and not from
    // "/anders/".
    QCOMPARE(keys().text(KeyManager::RootDir), appDir());
    QVERIFY(!keys().FModified);
}

void TestKeyManager::importAsksPerFileAndReloadsOnce()
{
    // Three files to import; the first and the third exist in the application directory.
    QTemporaryDir source;
    // Each file is written in the application directory and moved into the source folder, so the
    // source holds the "neu-" versions.
    for (const QString regNr : {"hh10201", "hh10202", "hh10203"}) {
        writeKey(regNr, QStringLiteral("neu-") + regNr);
        QVERIFY(QFile::rename(path(regNr + ".key"), source.filePath(regNr + ".key")));
    }
    writeKey("hh10201", "alt-alt-1");
    writeKey("hh10203", "alt-alt-3");
    open();

    // Chosen in the order 3, 2, 1: hh10203 is asked first and gets Yes, hh10201 is asked second
    // and gets No, and hh10202 is new and copied without a question.
    const QStringList chosen = {source.filePath("hh10203.key"), source.filePath("hh10202.key"),
                                source.filePath("hh10201.key")};
    m_dialogs.expectOpenFiles(chosen);
    m_dialogs.expectQuestion(kOverwrite, Answer::Yes);
    m_dialogs.expectQuestion(kOverwrite, Answer::No);
    keys().bitbtnImportClick();
    // One reload after all files, not one per file.
    QCOMPARE(m_loads, 1);
    const auto& open = m_dialogs.requests.first().options;
    QCOMPARE(open.filter, QStringLiteral("Key-Datei (*.key)"));
    QVERIFY(open.multiSelect);
    QCOMPARE(readAll(path("hh10203.key")), readAll(source.filePath("hh10203.key")));
    QCOMPARE(readAll(path("hh10202.key")), readAll(source.filePath("hh10202.key")));
    // No kept the old file, and the store still shows its old pass phrase.
    QVERIFY(readAll(path("hh10201.key")) != readAll(source.filePath("hh10201.key")));
    QCOMPARE(m_store->record(m_store->FindRegNr("hh10201")).FKey.DesKey(), QStringLiteral("alt-alt-1"));
    QCOMPARE(m_store->record(m_store->FindRegNr("hh10203")).FKey.DesKey(), QStringLiteral("neu-hh10203"));
    // The folder of the chosen files is remembered as importDir.
    QCOMPARE(keys().importDir, source.path());

    // The next import starts where this one ended; cancelling reloads nothing.
    m_dialogs.expectOpenFiles({});
    keys().bitbtnImportClick();
    QCOMPARE(m_dialogs.requests.last().options.initialDir, source.path());
    QCOMPARE(m_loads, 1);
}

// Yes to the overwrite question must not cost the existing key file when the copy fails.
void TestKeyManager::importFailureKeepsExistingKeyFile()
{
    // Skipped where the platform cannot limit the file size.
    SKIP_WITHOUT_FILE_SIZE_LIMIT();
    writeKey("hh10203", "vereinbart-123");
    const QByteArray before = readAll(path("hh10203.key"));
    QTemporaryDir source;
    // Writes straight into the source folder, with only the pass phrase set.
    QVERIFY(writeKeyFile(source.path(), "hh10203", {.desKey = QStringLiteral("vereinbart-neu")}));
    open();
    m_dialogs.expectOpenFiles({source.filePath("hh10203.key")});
    m_dialogs.expectQuestion(kOverwrite, Answer::Yes);
    // The copy fails half-way, as on a full disk.
    withFileSizeLimit(1000, [this] { keys().bitbtnImportClick(); });
    // The existing file is byte for byte the same, so the failed copy did not write over it.
    QCOMPARE(readAll(path("hh10203.key")), before);
    QCOMPARE(m_dialogs.shown.last().kind, Dialogs::Kind::Error);
    QCOMPARE(m_dialogs.shown.last().text, QStringLiteral("Die Key-Datei ") + source.filePath("hh10203.key") +
                                              QStringLiteral(" konnte nicht importiert werden."));
    // The store still holds the one old record.
    QCOMPARE(m_store->FCount(), 1);
    QCOMPARE(m_store->record(0).FKey.DesKey(), QStringLiteral("vereinbart-123"));
    // No partial or temporary file is left beside the key file.
    QCOMPARE(QDir(appDir()).entryList(QDir::Files), (QStringList{"hh10203.key"}));
}

void TestKeyManager::importOfItselfTouchesNothing()
{
    writeKey("hh10203", "vereinbart-123");
    const QByteArray before = readAll(path("hh10203.key"));
    const QDateTime modified = QFileInfo(path("hh10203.key")).lastModified();
    open();
    // Importing a file onto its own path reports success without copying; the second call spells
    // the same path differently after cleanPath.
    QVERIFY(keys().ImportKeyFile(path("hh10203.key")));
    QVERIFY(keys().ImportKeyFile(QDir::cleanPath(appDir() + "./x/../hh10203.key")));
    QCOMPARE(readAll(path("hh10203.key")), before);
    // Not even the modification time changes, so nothing was rewritten.
    QCOMPARE(QFileInfo(path("hh10203.key")).lastModified(), modified);
    QVERIFY(m_dialogs.shown.isEmpty());
}

void TestKeyManager::exportNameRule_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("written");
    // Only names ending in lower-case ".key" are written, including a bare ".key"; an empty name
    // is refused.
    QTest::newRow("other name") << "backup.key" << true;
    QTest::newRow("extension in capitals") << "backup.KEY" << false;
    QTest::newRow("no extension") << "backup" << false;
    QTest::newRow("key inside the name") << "backup.key.bak" << false;
    QTest::newRow("no name part") << "" << false;
    QTest::newRow("dot file") << ".key" << true;
}

void TestKeyManager::exportNameRule()
{
    QFETCH(QString, name);
    QFETCH(bool, written);
    writeKey("hh10203", "vereinbart-123");
    QTemporaryDir target;
    // A file already there is replaced.
    QVERIFY(writeAll(target.filePath("backup.key"), "alt"));
    open();
    // With the empty name the chosen path ends in a slash.
    const QString chosen = target.path() + u'/' + name;
    m_dialogs.expectSaveFile(chosen);
    keys().bitbtnExportClick();
    const auto& save = m_dialogs.requests.first().options;
    QCOMPARE(save.initialName, QStringLiteral("hh10203.key"));
    QCOMPARE(save.filter, QStringLiteral("Key-Datei (*.key)"));
    if (written) {
        QVERIFY(m_dialogs.shown.isEmpty());
        QCOMPARE(readAll(chosen), readAll(path("hh10203.key")));
    } else {
        QCOMPARE(m_dialogs.texts(), QStringList{QString::fromUtf8(keyfiles::kBadExportName)});
        QCOMPARE(m_dialogs.shown.first().kind, Dialogs::Kind::Information);
        // Hidden is included so a ".key" file would show up here.
        QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"backup.key"});
        QCOMPARE(readAll(target.filePath("backup.key")), QByteArray("alt"));
    }
    // The export folder is remembered even when the name is refused.
    QCOMPARE(keys().exportDir, target.path());
    // Exporting reloads nothing.
    QCOMPARE(m_loads, 0);
}

// Deleting moves the key file into "Deleted Keyfiles"; a second copy of the same name goes into
// a dated subfolder, so neither is lost and each still loads under its own name.
void TestKeyManager::deleteNeverDestroysAKeyFile()
{
    const QString question = QStringLiteral("Möchten Sie die Stamminformationen [hh10203] wirklich löschen?");
    const QString deleted = appDir() + QStringLiteral("Deleted Keyfiles/");
    writeKey("hh10203", "erste-passphrase");
    writeKey("hh10204", "bleibt-da");
    const QByteArray first = readAll(path("hh10203.key"));
    open();

    // No leaves the file in place and reloads nothing.
    m_dialogs.expectQuestion(question, Answer::No);
    keys().bitbtnLoeschenClick();
    QVERIFY(QFile::exists(path("hh10203.key")));
    QCOMPARE(m_loads, 0);

    m_dialogs.expectQuestion(question, Answer::Yes);
    keys().bitbtnLoeschenClick();
    QVERIFY(!QFile::exists(path("hh10203.key")));
    // The moved file keeps its bytes.
    QCOMPARE(readAll(deleted + "hh10203.key"), first);
    QCOMPARE(m_loads, 1);
    QCOMPARE(keys().listEntries(), QStringList{"hh10204"});

    writeKey("hh10203", "zweite-passphrase");
    const QByteArray second = readAll(path("hh10203.key"));
    // Reloaded so the second copy becomes record 0, since hh10203 sorts before hh10204.
    m_store->LoadKeyFiles();
    QCOMPARE(m_store->record(0).FRegNr, QStringLiteral("hh10203"));
    m_dialogs.expectQuestion(question, Answer::Yes);
    keys().bitbtnLoeschenClick();
    QVERIFY(!QFile::exists(path("hh10203.key")));
    // The first deleted copy is left where it was.
    QCOMPARE(readAll(deleted + "hh10203.key"), first);
    const QStringList sub = QDir(deleted).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(sub.size(), 1);
    // The subfolder name must parse with this timestamp format.
    QVERIFY2(QDateTime::fromString(sub.first(), "yyyy-MM-dd_HH-mm-ss").isValid(), qPrintable(sub.first()));
    const QString copy = deleted + sub.first() + QStringLiteral("/hh10203.key");
    QCOMPARE(readAll(copy), second);
    // The three delete questions are the only boxes shown.
    QVERIFY(m_dialogs.shown.size() == 3); // the three questions, nothing else

    // The kept copy imports and loads again.
    m_dialogs.expectOpenFiles({copy});
    keys().bitbtnImportClick();
    QCOMPARE(m_store->record(m_store->FindRegNr("hh10203")).FKey.DesKey(),
             QStringLiteral("zweite-passphrase"));
}

void TestKeyManager::deleteCannotCreateFolder()
{
    writeKey("hh10203", "erste-passphrase");
    // A file takes the folder's name: an input/output error of its own number.
    QVERIFY(writeAll(path("Deleted Keyfiles"), "x"));
    open();
    m_dialogs.expectQuestion(QStringLiteral("Möchten Sie die Stamminformationen [hh10203] wirklich löschen?"),
                             Answer::Yes);
    // The failure is raised as a FileError out of the click handler rather than shown in a box.
    try {
        keys().bitbtnLoeschenClick();
        QFAIL("the failed folder creation was not raised");
    } catch (const FileError& e) {
        QCOMPARE(e.text(), QStringLiteral("E/A-Fehler 183"));
    }
    // Nothing was moved and the store keeps its record.
    QVERIFY(QFile::exists(path("hh10203.key")));
    QCOMPARE(m_store->FCount(), 1);
}

void TestKeyManager::proposal_data()
{
    // Rows: a root with or without a separator gives the same proposal; a missing root shows a
    // message and leaves the fields; an empty root leaves them silently.
    QTest::addColumn<QString>("root"); // "@" stands for the application directory
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("exportDir");
    QTest::newRow("existing root") << "@qs"
                                   << ""
                                   << "@qs/hh10203/Export/";
    QTest::newRow("with separator") << "@qs/"
                                    << ""
                                    << "@qs/hh10203/Export/";
    QTest::newRow("missing root")
        << "@fehlt"
        << "Das Wurzelverzeichnis \"@fehlt/\" existiert nicht. Bitte nur existierende "
           "Verzeichnisse angeben."
        << "/alt/";
    QTest::newRow("empty root") << ""
                                << ""
                                << "/alt/";
}

void TestKeyManager::proposal()
{
    QFETCH(QString, root);
    QFETCH(QString, message);
    QFETCH(QString, exportDir);
    // Only the texts that name folders below the application folder take its separators.
    const auto expand = [this](QString s) {
        return s.contains(u'@') ? native(s.replace(u'@', appDir())) : s;
    };
    QVERIFY(QDir(appDir()).mkpath("qs"));
    writeKey("hh10203", "erste-passphrase");
    open();
    keys().lbRegNrDblClick(0);
    // "/alt/" marks the fields so that untouched ones can be recognized.
    keys().setText(KeyManager::ExportDir, QStringLiteral("/alt/"));
    keys().setText(KeyManager::AntwortDir, QStringLiteral("/alt/"));
    keys().setText(KeyManager::RootDir, expand(root));
    keys().bitbtnVVorschlagClick();
    QCOMPARE(m_dialogs.texts(), message.isEmpty() ? QStringList() : QStringList{expand(message)});
    QCOMPARE(keys().text(KeyManager::RootDir), expand(root));
    QCOMPARE(keys().text(KeyManager::ExportDir), expand(exportDir));
    if (exportDir != u"/alt/") {
        QCOMPARE(keys().text(KeyManager::AntwortDir), expand("@qs/hh10203/Antwort/"));
        QCOMPARE(keys().text(KeyManager::NewsDir), expand("@qs/hh10203/News/"));
        // The proposal only fills the fields; it creates no folders.
        QVERIFY(!QFileInfo::exists(expand("@qs/hh10203")));
    } else {
        QCOMPARE(keys().text(KeyManager::AntwortDir), QStringLiteral("/alt/"));
    }
}

void TestKeyManager::createSubdirectories()
{
    const QString success = QStringLiteral("Die angegebenen Pfade wurden erfolgreich erstellt.");
    writeKey("hh10203", "erste-passphrase");
    // A plain file, so a folder below it cannot be created.
    QVERIFY(writeAll(path("datei"), "x"));
    open();
    keys().lbRegNrDblClick(0);
    keys().setText(KeyManager::ExportDir, path("qs/a/Export/"));
    // An empty field is skipped; this first call creates the other two and shows no box at all.
    keys().setText(KeyManager::AntwortDir, QString());
    keys().setText(KeyManager::NewsDir, path("qs/a/News/"));
    keys().bitbtnVErzeugenClick();
    QVERIFY(QFileInfo(path("qs/a/Export")).isDir());
    QVERIFY(QFileInfo(path("qs/a/News")).isDir());
    QVERIFY(m_dialogs.shown.isEmpty());

    keys().setText(KeyManager::AntwortDir, path("datei/Antwort/"));
    keys().bitbtnVErzeugenClick();
    // The failure names the path that could not be created.
    QCOMPARE(m_dialogs.texts(), QStringList{QStringLiteral("Das Verzeichnis \"") + path("datei/Antwort/") +
                                            QStringLiteral("\" konnte nicht erfolgreich angelegt werden.")});

    m_dialogs.clear();
    keys().setText(KeyManager::AntwortDir, path("qs/a/Antwort/"));
    keys().bitbtnVErzeugenClick();
    // The success message appears once all three paths are set and created.
    QCOMPARE(m_dialogs.texts(), QStringList{success});
    QCOMPARE(m_dialogs.shown.first().kind, Dialogs::Kind::Information);
}

void TestKeyManager::browseButtons()
{
    writeKey("hh10203", "erste-passphrase", 0, QStringLiteral("/qs/"));
    open();
    keys().lbRegNrDblClick(0);
    // The dialog returns the folder without a trailing separator; the field receives it in native
    // form with one.
    m_dialogs.expectChooseDirectory(appDir() + QStringLiteral("gewaehlt"));
    keys().chooseDirectoryFor(KeyManager::RootDir);
    // The dialog opens at the field's current text.
    QCOMPARE(m_dialogs.requests.last().startDir, QStringLiteral("/qs/"));
    QCOMPARE(keys().text(KeyManager::RootDir), native(appDir() + QStringLiteral("gewaehlt/")));
    QVERIFY(keys().FEditDirs.DirsChanged());
    // An empty field opens where the last choice ended; a cancel keeps the text.
    m_dialogs.expectChooseDirectory(QString());
    keys().chooseDirectoryFor(KeyManager::NewsDir);
    // The empty field starts at the folder of the previous choice.
    QCOMPARE(m_dialogs.requests.last().startDir, native(appDir() + QStringLiteral("gewaehlt/")));
    QCOMPARE(keys().text(KeyManager::NewsDir), QString());
}

// Runs without a GUI application; the window logic is tested without widgets.
QTEST_GUILESS_MAIN(TestKeyManager)
#include "tst_keymanager.moc"
