/*
 * Tests the answer area, which takes encrypted answer files chosen in a file dialog, dropped, or
 * given singly. It copies each file into its registration's answer directory and unpacks it there
 * into a `v_` folder, adding `_1`, `_2` when the name is taken. The files are made by the standard
 * tools in `Post` and unpacked by the real packing library. `init` builds fresh folders and three
 * key records: hh10203 complete, hh10204 without an answer directory, and hh10205 without a pass
 * phrase. `ScriptedDialogs` answers each file dialog, question and folder chooser in the order it
 * was queued and records every message shown; `WorkAreaFixture` supplies the key store, settings
 * and the list of folders opened in the explorer. The tests check which failures skip a file and
 * which end the run, what the area displays afterwards, and its status line. `cleanup` fails a
 * test whose scripted dialogs went unused or that recorded a dialog failure.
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
#include "workareas/answer/AnswerArea.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace tolvane;
using namespace tolvane::testutil;

namespace {

using Controls = AnswerArea::Controls;
using Answer = Dialogs::Answer;
using Kind = Dialogs::Kind;

// The key stored for hh10203 and hh10204 and the pass phrase answer files are packed with, unless
// a test passes another one.
const QByteArray kPassPhrase = "geheim-123";
// Shown as information before the folder chooser whenever the key record has no answer directory.
const QString kChooseFolder =
    QStringLiteral("Bitte wählen Sie ein Ausgabepfad für die entschlüsselten Dateien aus.");

// The question asked when a copy of the chosen file already lies in the answer directory; tests
// compare it verbatim and answer Yes or No.
QString copyQuestion(const QString& name)
{
    return QStringLiteral("Die Datei \"%1 existiert bereits, soll diese überschrieben werden?").arg(name);
}

// The error shown for a key record whose key is empty, as hh10205's is.
QString noPassPhrase(const QString& regNr)
{
    return QStringLiteral(
               "Für die Registriernummer \"%1\" wurde kein Schlüsselcode in den Stammdaten hinterlegt. "
               "Keine Entschlüsselung möglich.")
        .arg(regNr);
}

// What an answer file of the data-receiving body holds: text, binary bytes and a sub-folder.
QMap<QString, QByteArray> content(const QString& tag)
{
    // All 256 byte values, including zero, CR and LF, so that any byte changed by unpacking fails
    // the comparison.
    QByteArray binary;
    for (int i = 0; i < 256; ++i)
        binary.append(char(i));
    // The tag makes every file's content different, so a folder filled from the wrong file fails
    // `filesBelow`; `Anlagen/` checks that sub-folders are unpacked too.
    return {{"Auswertung.csv", "Fall;Ergebnis\r\n1;" + tag.toUtf8() + "\r\n"},
            {"Anlagen/Tabelle.bin", binary + tag.toUtf8()}};
}

// The `controls()` state after a run that leaves a folder on display.
const Controls kFinalDisplay{true, true, true};
// The `controls()` state after `reset()`, and after a run that ended before showing a folder.
const Controls kResetState{true, false, false};

} // namespace

// The answer area's runs over answer files made by the standard tools, unpacked by the real
// packing library.
class TestAnswerArea : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void dialogRunUnpacksByteForByte();
    void cancelledDialogChangesNothing();
    void repeatedRunAsksAndNumbersTheFolder();
    void yesKeepsTheOldCopyUntilTheNewOneIsComplete();
    void threeFilesWithTheSecondFailing_data();
    void threeFilesWithTheSecondFailing();
    void fileChosenFromTheAnswerDirectoryItself();
    void emptyPassPhraseWithAnExistingCopy();
    void wrongPassPhrase();
    void missingAnswerDirectory();
    void outputFolderThatCannotBeCreatedEndsTheRun();
    void singleFileRun();
    void listClickExplorerAndReset();
    void droppedFilesRunWithoutTheDialog();
    void fieldsViewAndExplorerNameOneFolder_data();
    void fieldsViewAndExplorerNameOneFolder();
    void statusLine_data();
    void statusLine();

private:
    QString data(const QString& name = {}) const { return native(m_data->path() + u'/' + name); }
    // Without a name these helpers end in a separator; e.g. `answers()` is what `directoryText()`
    // shows, and `post().chopped(1)` is the form kept in the settings.
    QString post(const QString& name = {}) const { return native(data("Post/") + name); }
    QString answers(const QString& name = {}) const { return native(data("Antwort/") + name); }
    void makeAnswerFile(const QString& name, const QByteArray& passPhrase = kPassPhrase)
    {
        // The content is tagged with the file's own name, so each file's folder can be told apart.
        QVERIFY(makeWithStandardTools(post(name), content(name), passPhrase));
    }
    // A dialog run over these files (of the folder Post unless given in full); script scripts
    // what the run will ask after the file dialog.
    void choose(const QStringList& names, const std::function<void()>& script = {})
    {
        // Relative names resolve in Post; absolute ones pass unchanged, which lets a test reach
        // the answer directory through other spellings.
        QStringList paths;
        for (const QString& n : names)
            paths << (QDir::isAbsolutePath(n) ? n : post(n));
        // The file dialog is scripted first, because the click asks for it before anything the
        // script queues.
        m_dialogs.expectOpenFiles(paths);
        if (script)
            script();
        // The click runs the whole run before it returns, so checks after `choose` see its end
        // state.
        m_area->bitbtnSearchAntwortClick();
    }
    // The settings file that `WorkAreaFixture` uses in the app folder.
    QString iniText() const { return QString::fromUtf8(readAll(m_app->filePath("tolvane.ini"))); }

    std::unique_ptr<QTemporaryDir> m_app;
    std::unique_ptr<QTemporaryDir> m_data;
    // Survives across tests and is cleared in `init`; the fixture is built with it, so it must
    // outlive `m_fx` and `m_area`.
    ScriptedDialogs m_dialogs;
    // Every stAntUnterPfad text the panel was shown, in order.
    QStringList m_subFolderTexts;
    std::unique_ptr<WorkAreaFixture> m_fx;
    // Declared after `m_fx` so it is destroyed before the fixture whose services it was built
    // from.
    std::unique_ptr<AnswerArea> m_area;
};

void TestAnswerArea::init()
{
    // Drops the previous test's area first, before the fixture and the folders it was built on are
    // replaced.
    m_area.reset();
    m_app = std::make_unique<QTemporaryDir>();
    m_data = std::make_unique<QTemporaryDir>();
    m_dialogs.clear();
    m_subFolderTexts.clear();
    QVERIFY(QDir(data()).mkpath("Post"));
    QVERIFY(QDir(data()).mkpath("Antwort"));
    // hh10203 is the complete record and points at Antwort with its trailing separator.
    QVERIFY(writeKeyFile(m_app->path(), "hh10203", {.desKey = kPassPhrase, .answerDir = answers()}));
    // No answer directory, and no pass phrase.
    QVERIFY(writeKeyFile(m_app->path(), "hh10204", {.desKey = kPassPhrase}));
    // No `desKey`, so hh10205 has an empty pass phrase.
    QVERIFY(writeKeyFile(m_app->path(), "hh10205", {.answerDir = answers()}));
    QVERIFY(installPackingLibrary(m_app->path()));
    m_fx = std::make_unique<WorkAreaFixture>(m_app->path(), m_dialogs);
    // All three key files must have loaded; the tests depend on each record's gaps.
    QCOMPARE(m_fx->store.FCount(), 3);
    m_area = std::make_unique<AnswerArea>(m_fx->services);
    // Records `subFolderText` on every `changed` signal, but only when it differs from the last
    // entry. The fallback `-` for an empty list means the very first text is always recorded, even
    // an empty one.
    connect(m_area.get(), &WorkArea::changed, this, [this] {
        if (m_subFolderTexts.value(m_subFolderTexts.size() - 1, QStringLiteral("-")) !=
            m_area->subFolderText())
            m_subFolderTexts << m_area->subFolderText();
    });
    // Called after connecting, so the empty text `reset` leaves becomes the first recorded entry.
    m_area->reset();
}

void TestAnswerArea::cleanup()
{
    // Every expected dialog must have been consumed; a question the area never asked fails here.
    QVERIFY(m_dialogs.scriptDone());
    QVERIFY2(m_dialogs.failures.isEmpty(), qPrintable(m_dialogs.failures.join(u'\n')));
}

void TestAnswerArea::dialogRunUnpacksByteForByte()
{
    makeAnswerFile("a-hh10203-4.zip.3des");
    // Upper-case names are accepted like lower-case ones and keep their spelling in the list and
    // the folder names.
    makeAnswerFile("A-HH10203-5.ZIP.3DES");
    choose({"a-hh10203-4.zip.3des", "A-HH10203-5.ZIP.3DES"});
    // A clean run shows no message; on failure the texts shown are printed.
    QVERIFY2(m_dialogs.shown.isEmpty(), qPrintable(m_dialogs.texts().join(u'\n')));

    const FileDialogOptions& options = m_dialogs.requests.first().options;
    QCOMPARE(options.title, QStringLiteral("Auswählen der verschlüsselten Antwortdatei"));
    QCOMPARE(options.filter, QStringLiteral("Triple-DES-Dateien (*.3des)"));
    // With nothing remembered, the dialog starts in `fs::defaultDialogFolder()`.
    QCOMPARE(options.initialDir, fs::defaultDialogFolder());
    QVERIFY(options.multiSelect);
    QVERIFY(options.mustExist);
    // The folder is remembered without its trailing separator.
    QCOMPARE(m_fx->settings.read("A", "ANTWORT", QString()), post().chopped(1));

    QCOMPARE(m_area->fileLines(), (QStringList{"a-hh10203-4.zip.3des", "A-HH10203-5.ZIP.3DES"}));
    // After a dialog run the last listed file is selected; with two files that is index 1.
    QCOMPARE(m_area->fileSelection(), 1);
    QCOMPARE(m_area->outputFolders(),
             (QStringList{answers("v_a-hh10203-4.zip.3des"), answers("v_A-HH10203-5.ZIP.3DES")}));
    // Each folder holds exactly the packed content, and the copy in Antwort is byte-identical to
    // the chosen file.
    for (const QString name : {"a-hh10203-4.zip.3des", "A-HH10203-5.ZIP.3DES"}) {
        QCOMPARE(filesBelow(answers("v_" + name)), content(name));
        QCOMPARE(readAll(answers(name)), readAll(post(name)));
    }
    QVERIFY(m_area->lastRun().allDone());

    // The final display: the last file's folder, the directory with its separator, the folder's
    // name without one. While a file was being unpacked its name showed with a separator.
    QCOMPARE(m_area->controls(), kFinalDisplay);
    QCOMPARE(m_area->viewRoot(), answers("v_A-HH10203-5.ZIP.3DES"));
    QCOMPARE(m_area->directoryText(), answers());
    QCOMPARE(m_area->subFolderText(), QStringLiteral("v_A-HH10203-5.ZIP.3DES"));
    // The empty text from `reset`, then each folder name with a separator while that file was
    // unpacked, then the last folder's name without one.
    QCOMPARE(m_subFolderTexts, (QStringList{"", native("v_a-hh10203-4.zip.3des/"),
                                            native("v_A-HH10203-5.ZIP.3DES/"), "v_A-HH10203-5.ZIP.3DES"}));

    // The next run opens where the last one chose.
    m_dialogs.expectOpenFiles({});
    m_area->bitbtnSearchAntwortClick();
    QCOMPARE(m_dialogs.requests.last().options.initialDir, post().chopped(1));
}

void TestAnswerArea::cancelledDialogChangesNothing()
{
    makeAnswerFile("a-hh10203-4.zip.3des");
    choose({"a-hh10203-4.zip.3des"});
    // Deleted so that its absence afterwards proves a cancelled dialog writes no settings.
    QVERIFY(QFile::remove(m_app->filePath("tolvane.ini")));
    m_dialogs.expectOpenFiles({});
    m_area->bitbtnSearchAntwortClick();
    // The previous run's list, folders and display stay as they were.
    QCOMPARE(m_area->fileLines(), QStringList{"a-hh10203-4.zip.3des"});
    QCOMPARE(m_area->outputFolders(), QStringList{answers("v_a-hh10203-4.zip.3des")});
    QCOMPARE(m_area->controls(), kFinalDisplay);
    QVERIFY(!QFile::exists(m_app->filePath("tolvane.ini")));
    QVERIFY(m_dialogs.shown.isEmpty());
}

void TestAnswerArea::repeatedRunAsksAndNumbersTheFolder()
{
    makeAnswerFile("A-HH10203-4.ZIP.3DES");
    choose({"A-HH10203-4.ZIP.3DES"});
    // Yes: the next folder, the copy renewed.
    QVERIFY(writeAll(answers("A-HH10203-4.ZIP.3DES"), "alte Kopie"));
    choose({"A-HH10203-4.ZIP.3DES"},
           [this] { m_dialogs.expectQuestion(copyQuestion("A-HH10203-4.ZIP.3DES"), Answer::Yes); });
    QCOMPARE(m_dialogs.shown.last().kind, Kind::Confirmation);
    // `_1` because the first run took the unnumbered folder.
    QCOMPARE(m_area->outputFolders(), QStringList{answers("v_A-HH10203-4.ZIP.3DES_1")});
    QCOMPARE(m_area->subFolderText(), QStringLiteral("v_A-HH10203-4.ZIP.3DES_1"));
    QCOMPARE(filesBelow(answers("v_A-HH10203-4.ZIP.3DES_1")), content("A-HH10203-4.ZIP.3DES"));
    QCOMPARE(readAll(answers("A-HH10203-4.ZIP.3DES")), readAll(post("A-HH10203-4.ZIP.3DES")));

    // No: the run ends, the copy stays, no folder is made.
    QVERIFY(writeAll(answers("A-HH10203-4.ZIP.3DES"), "alte Kopie"));
    choose({"A-HH10203-4.ZIP.3DES"},
           [this] { m_dialogs.expectQuestion(copyQuestion("A-HH10203-4.ZIP.3DES"), Answer::No); });
    // No ends the run with an empty list, since no file was handled.
    QCOMPARE(m_area->fileLines(), QStringList());
    QCOMPARE(m_area->outputFolders(), QStringList());
    QCOMPARE(m_area->lastRun().end, AreaRun::End::Stopped);
    QCOMPARE(readAll(answers("A-HH10203-4.ZIP.3DES")), QByteArray("alte Kopie"));
    QVERIFY(!QFileInfo::exists(answers("v_A-HH10203-4.ZIP.3DES_2")));
}

void TestAnswerArea::yesKeepsTheOldCopyUntilTheNewOneIsComplete()
{
    // Skipped where no per-process file size limit is available.
    SKIP_WITHOUT_FILE_SIZE_LIMIT();
    // 200000 bytes cannot be copied under a 100-byte limit, so the copy into Antwort fails
    // partway.
    QVERIFY(makeWithStandardTools(post("a-hh10203-4.zip.3des"), {{"gross.bin", QByteArray(200000, 'x')}},
                                  kPassPhrase));
    QVERIFY(writeAll(answers("a-hh10203-4.zip.3des"), "die alte Kopie"));
    // A file size limit makes the copy fail halfway, as a full disk would.
    withFileSizeLimit(100, [this] {
        choose({"a-hh10203-4.zip.3des"},
               [this] { m_dialogs.expectQuestion(copyQuestion("a-hh10203-4.zip.3des"), Answer::Yes); });
    });
    // The old copy is intact after the new copy failed halfway.
    QCOMPARE(readAll(answers("a-hh10203-4.zip.3des")), QByteArray("die alte Kopie"));
    // The file is listed all the same: the library read the chosen file, not the copy.
    QCOMPARE(m_area->fileLines(), QStringList{"a-hh10203-4.zip.3des"});
    m_dialogs.shown.clear();
}

void TestAnswerArea::threeFilesWithTheSecondFailing_data()
{
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("message"); // "@" stands for the second file's full path
    QTest::addColumn<bool>("ends");
    // The missing-file row never creates its file; the `@` in the message becomes that path.
    QTest::newRow("missing file: skip") << "a-hh10203-2.zip.3des"
                                        << "Die angegeben Datei \"@\" existiert nicht! [Abbruch]" << false;
    // A non-numeric transaction number ends the whole run instead of skipping the file.
    QTest::newRow("wrong name: end")
        << "a-hh10203-zwei.zip.3des"
        << "Die Transaktionsnummer \"zwei\" ist nicht nummerisch angegeben. Richtig wäre z.B. "
           "\"a-hh10203-4.zip.3des\""
        << true;
    QTest::newRow("no key record: skip")
        << "a-hh99999-2.zip.3des"
        << "Für die Registriernummer \"hh99999\" sind keine Stammdaten vorhanden, keine Entschlüsselung "
           "möglich."
        << false;
    // hh10204 has no answer directory; the chooser is cancelled, which skips only this file.
    QTest::newRow("no answer directory, chooser cancelled: skip")
        << "a-hh10204-2.zip.3des" << kChooseFolder << false;
    QTest::newRow("empty pass phrase: skip") << "a-hh10205-2.zip.3des" << noPassPhrase("hh10205") << false;
    // Answering No about an existing copy ends the run.
    QTest::newRow("copy kept: end") << "a-hh10203-2.zip.3des" << copyQuestion("a-hh10203-2.zip.3des") << true;
}

void TestAnswerArea::threeFilesWithTheSecondFailing()
{
    QFETCH(QString, second);
    QFETCH(QString, message);
    QFETCH(bool, ends);
    // The row's tag picks the set-up and the script below, so the tags must keep their first
    // words.
    const QString tag = QTest::currentDataTag();
    makeAnswerFile("a-hh10203-1.zip.3des");
    makeAnswerFile("a-hh10203-3.zip.3des");
    // Only the missing-file row leaves the second file uncreated.
    if (!tag.startsWith("missing"))
        makeAnswerFile(second);
    if (tag.startsWith("copy kept"))
        QVERIFY(writeAll(answers(second), "Kopie"));
    // The script queues only what the second file asks; the first and third files ask nothing.
    choose({"a-hh10203-1.zip.3des", second, "a-hh10203-3.zip.3des"}, [&] {
        // An empty folder answers the chooser as cancelled.
        if (tag.startsWith("no answer directory"))
            m_dialogs.expectChooseDirectory({});
        if (tag.startsWith("copy kept"))
            m_dialogs.expectQuestion(message, Answer::No);
    });

    message.replace(u'@', post(second));
    // Each row shows exactly one message: the reason for the second file.
    QCOMPARE(m_dialogs.texts(), QStringList{message});
    const QString first = answers("v_a-hh10203-1.zip.3des");
    const QString third = answers("v_a-hh10203-3.zip.3des");
    QCOMPARE(m_area->lastRun().end == AreaRun::End::Stopped, ends);
    // `allDone()` is false in every row, whether the second file was skipped or the run ended.
    QVERIFY(!m_area->lastRun().allDone());
    // The second file never gets an output folder.
    QVERIFY(!QFileInfo::exists(answers("v_" + second)));
    if (ends) {
        // The third file is not touched, and the display is what the first file's steps left.
        QCOMPARE(m_area->fileLines(), QStringList{"a-hh10203-1.zip.3des"});
        // An ended run selects its last listed file, here index 0.
        QCOMPARE(m_area->fileSelection(), 0);
        QCOMPARE(m_area->outputFolders(), QStringList{first});
        // The third file got neither a folder nor a copy.
        QVERIFY(!QFileInfo::exists(third));
        QVERIFY(!QFileInfo::exists(answers("a-hh10203-3.zip.3des")));
        QCOMPARE(m_area->controls(), kResetState);
        QCOMPARE(m_area->directoryText(), answers());
        // The text still carries the separator it had while the first file was unpacked.
        QCOMPARE(m_area->subFolderText(), native("v_a-hh10203-1.zip.3des/"));
    } else {
        QCOMPARE(m_area->fileLines(), (QStringList{"a-hh10203-1.zip.3des", "a-hh10203-3.zip.3des"}));
        // The skipped file is not listed; the selection is the last listed file, index 1.
        QCOMPARE(m_area->fileSelection(), 1);
        QCOMPARE(m_area->outputFolders(), (QStringList{first, third}));
        QCOMPARE(filesBelow(third), content("a-hh10203-3.zip.3des"));
        QCOMPARE(m_area->controls(), kFinalDisplay);
        QCOMPARE(m_area->viewRoot(), third);
        QCOMPARE(m_area->subFolderText(), QStringLiteral("v_a-hh10203-3.zip.3des"));
        // Two of three files done, so `allDone()` stays false.
        QCOMPARE(m_area->lastRun().doneCount(), 2);
    }
}

void TestAnswerArea::fileChosenFromTheAnswerDirectoryItself()
{
    // Made directly in Antwort, so the chosen file and the answer-directory copy are one and the
    // same.
    QVERIFY(makeWithStandardTools(answers("a-hh10203-4.zip.3des"), content("x"), kPassPhrase));
    const QByteArray original = readAll(answers("a-hh10203-4.zip.3des"));
    // The directory reached through a link and through a path of another spelling: neither is a
    // second file, so nothing is asked, copied or deleted.
    const QString linked = otherPathTo(answers().chopped(1), data("Verknuepfung"));
    QVERIFY(!linked.isEmpty());
    // Three paths to one file: through the link, through `Post/..`, and directly.
    choose({native(linked + "/a-hh10203-4.zip.3des"), data("Post/../Antwort/a-hh10203-4.zip.3des"),
            answers("a-hh10203-4.zip.3des")});
    QVERIFY2(m_dialogs.shown.isEmpty(), qPrintable(m_dialogs.texts().join(u'\n')));
    // Each run of the same name finds the previous folder taken, so they are numbered unnumbered,
    // `_1`, `_2`.
    QCOMPARE(m_area->outputFolders(),
             (QStringList{answers("v_a-hh10203-4.zip.3des"), answers("v_a-hh10203-4.zip.3des_1"),
                          answers("v_a-hh10203-4.zip.3des_2")}));
    for (const QString& folder : m_area->outputFolders())
        QCOMPARE(filesBelow(folder), content("x"));
    // The file was never overwritten by a copy of itself.
    QCOMPARE(readAll(answers("a-hh10203-4.zip.3des")), original);
    // No second copy or stray file was left in the answer directory.
    QCOMPARE(QDir(answers()).entryList(QDir::Files), QStringList{"a-hh10203-4.zip.3des"});
}

void TestAnswerArea::emptyPassPhraseWithAnExistingCopy()
{
    // hh10205 has an answer directory but no pass phrase.
    makeAnswerFile("a-hh10205-4.zip.3des");
    QVERIFY(writeAll(answers("a-hh10205-4.zip.3des"), "Kopie"));
    // The dialog run reports the missing pass phrase and asks nothing.
    choose({"a-hh10205-4.zip.3des"});
    // Only the pass-phrase error is shown; the copy question is never reached.
    QCOMPARE(m_dialogs.texts(), QStringList{noPassPhrase("hh10205")});
    QCOMPARE(m_dialogs.shown.last().kind, Kind::Error);

    // The single-file run asks about the copy first; Yes deletes nothing before a new copy.
    m_dialogs.clear();
    m_dialogs.expectQuestion(copyQuestion("a-hh10205-4.zip.3des"), Answer::Yes);
    // `DecryptAnswerFile` returns false on failure.
    QVERIFY(!m_area->DecryptAnswerFile(post("a-hh10205-4.zip.3des"), true));
    // Here the question comes first and the pass-phrase error second.
    QCOMPARE(m_dialogs.texts(), (QStringList{copyQuestion("a-hh10205-4.zip.3des"), noPassPhrase("hh10205")}));
    // Despite Yes, the old copy remains and no output folder is made.
    QCOMPARE(readAll(answers("a-hh10205-4.zip.3des")), QByteArray("Kopie"));
    QCOMPARE(QDir(answers()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(m_fx->explored.isEmpty());
}

void TestAnswerArea::wrongPassPhrase()
{
    // Packed with a pass phrase other than hh10203's, so the library fails on it.
    makeAnswerFile("a-hh10203-4.zip.3des", "anders-456");
    makeAnswerFile("a-hh10203-5.zip.3des");
    choose({"a-hh10203-4.zip.3des", "a-hh10203-5.zip.3des"});
    // Exactly one message, an error, for the whole run.
    QCOMPARE(m_dialogs.shown.size(), 1);
    QCOMPARE(m_dialogs.shown.first().kind, Kind::Error);
    const QString text = m_dialogs.shown.first().text;
    // The message starts with the full path and contains the library's reason.
    QVERIFY2(text.startsWith("Die Datei \"" + post("a-hh10203-4.zip.3des") + "\"") &&
                 text.contains("falsches Passwort oder beschädigte Datei"),
             qPrintable(text));
    // Listed with its empty folder; the run goes on.
    QCOMPARE(m_area->fileLines(), (QStringList{"a-hh10203-4.zip.3des", "a-hh10203-5.zip.3des"}));
    // The folder was created before unpacking failed and stays empty.
    QVERIFY(QDir(answers("v_a-hh10203-4.zip.3des")).isEmpty());
    QCOMPARE(filesBelow(answers("v_a-hh10203-5.zip.3des")), content("a-hh10203-5.zip.3des"));
    // Only the second file counts as done.
    QCOMPARE(m_area->lastRun().doneCount(), 1);
    QVERIFY(!m_area->lastRun().allDone());
}

void TestAnswerArea::missingAnswerDirectory()
{
    makeAnswerFile("a-hh10204-4.zip.3des");
    makeAnswerFile("a-hh10204-5.zip.3des");
    // The folder the chooser will return for the first file.
    QVERIFY(QDir(data()).mkpath("gewaehlt"));
    // The chooser starts at the record's (empty) directory; the folder chosen serves this file only.
    choose({"a-hh10204-4.zip.3des", "a-hh10204-5.zip.3des"}, [this] {
        m_dialogs.expectChooseDirectory(data("gewaehlt"));
        m_dialogs.expectChooseDirectory({});
    });
    // Each file shows the prompt once, as information.
    QCOMPARE(m_dialogs.texts(), (QStringList{kChooseFolder, kChooseFolder}));
    QCOMPARE(m_dialogs.shown.first().kind, Kind::Information);
    QCOMPARE(m_area->outputFolders(), QStringList{data("gewaehlt/v_a-hh10204-4.zip.3des")});
    // `directoryText()` shows the chosen folder with its separator.
    QCOMPARE(m_area->directoryText(), data("gewaehlt/"));
    QCOMPARE(filesBelow(data("gewaehlt/v_a-hh10204-4.zip.3des")), content("a-hh10204-4.zip.3des"));
    QVERIFY(!QFileInfo::exists(data("gewaehlt/v_a-hh10204-5.zip.3des")));
    // Reloads the key files to show that the chosen folder was not stored in hh10204's record.
    m_fx->store.LoadKeyFiles();
    QCOMPARE(m_fx->store.record(m_fx->store.FindRegNr("hh10204")).FDirs.VAntwort(), QString());
}

void TestAnswerArea::outputFolderThatCannotBeCreatedEndsTheRun()
{
    for (const char* name : {"a-hh10203-1.zip.3des", "a-hh10203-2.zip.3des", "a-hh10203-3.zip.3des"})
        makeAnswerFile(name);
    // A file bears the output folder's name.
    QVERIFY(writeAll(answers("v_a-hh10203-2.zip.3des"), "im Weg"));
    // Queued by hand rather than through `choose`, since the click has to sit inside the try
    // block.
    m_dialogs.expectOpenFiles(
        {post("a-hh10203-1.zip.3des"), post("a-hh10203-2.zip.3des"), post("a-hh10203-3.zip.3des")});
    // The `FileError` leaves the click itself instead of appearing as a message.
    try {
        m_area->bitbtnSearchAntwortClick();
        QFAIL("no error for an output folder that cannot be created");
    } catch (const FileError& e) {
        // The exception's text is compared exactly; it also appears in the status line.
        QCOMPARE(e.text(), QStringLiteral("E/A-Fehler 183"));
    }
    // Only the first file is listed; the run stopped at the second.
    QCOMPARE(m_area->fileLines(), QStringList{"a-hh10203-1.zip.3des"});
    QCOMPARE(m_area->lastRun().end, AreaRun::End::Stopped);
    QCOMPARE(m_area->controls(), kResetState);
    // The third file got neither an output folder nor a copy.
    QVERIFY(!QFileInfo::exists(answers("v_a-hh10203-3.zip.3des")));
    QVERIFY(!QFileInfo::exists(answers("a-hh10203-3.zip.3des")));

    // The single-file run ends there as well.
    QVERIFY_THROWS_EXCEPTION(FileError, m_area->DecryptAnswerFile(post("a-hh10203-2.zip.3des"), true));
    QVERIFY(m_fx->explored.isEmpty());
}

void TestAnswerArea::singleFileRun()
{
    makeAnswerFile("A-HH10203-4.ZIP.3DES");
    int shows = 0;
    // Counts show requests, to check that every call of `DecryptAnswerFile` asks for the area to
    // be shown.
    connect(m_area.get(), &WorkArea::showRequested, [&shows] { ++shows; });
    // `true` stands for a start from the command line, which also opens the folder in the
    // explorer.
    QVERIFY(m_area->DecryptAnswerFile(post("A-HH10203-4.ZIP.3DES"), true));
    QCOMPARE(shows, 1);
    QVERIFY(m_dialogs.shown.isEmpty());
    const QString folder = answers("v_A-HH10203-4.ZIP.3DES");
    QCOMPARE(filesBelow(folder), content("A-HH10203-4.ZIP.3DES"));
    QCOMPARE(m_area->fileLines(), QStringList{"A-HH10203-4.ZIP.3DES"});
    QCOMPARE(m_area->outputFolders(), QStringList{folder});
    // The single-file run selects no line, so the selection is -1.
    QCOMPARE(m_area->fileSelection(), -1);
    QCOMPARE(m_area->controls(), kFinalDisplay);
    QCOMPARE(m_area->viewRoot(), folder);
    // The texts stay as the steps left them: the folder's name with its separator.
    QCOMPARE(m_area->directoryText(), answers());
    QCOMPARE(m_area->subFolderText(), native("v_A-HH10203-4.ZIP.3DES/"));
    // The command-line start opened the new folder in the explorer.
    QCOMPARE(m_fx->explored, QStringList{folder});

    // Not started from the command line: nothing is opened. The question comes as in a dialog run.
    m_dialogs.expectQuestion(copyQuestion("A-HH10203-4.ZIP.3DES"), Answer::Yes);
    QVERIFY(m_area->DecryptAnswerFile(post("A-HH10203-4.ZIP.3DES"), false));
    // `_1` because the previous call took the unnumbered folder.
    QCOMPARE(m_area->outputFolders(), QStringList{folder + "_1"});
    QCOMPARE(m_fx->explored.size(), 1);

    // Failures return false and leave the list empty.
    m_dialogs.expectQuestion(copyQuestion("A-HH10203-4.ZIP.3DES"), Answer::No);
    QVERIFY(!m_area->DecryptAnswerFile(post("A-HH10203-4.ZIP.3DES"), true));
    QCOMPARE(m_area->fileLines(), QStringList());
    QCOMPARE(m_area->outputFolders(), QStringList());
    // A name that is not an answer file's also returns false.
    QVERIFY(!m_area->DecryptAnswerFile(post("x-hh10203-4.zip.3des"), true));
    QVERIFY(!m_area->DecryptAnswerFile(post("a-hh10203-9.zip.3des"), true));
    // The missing file is reported with its full path.
    QCOMPARE(m_dialogs.shown.last().text,
             "Die angegeben Datei \"" + post("a-hh10203-9.zip.3des") + "\" existiert nicht! [Abbruch]");
    QCOMPARE(m_fx->explored.size(), 1);
    // Five calls, successful or not, made five show requests.
    QCOMPARE(shows, 5);
}

void TestAnswerArea::listClickExplorerAndReset()
{
    for (const char* name : {"a-hh10203-1.zip.3des", "a-hh10203-2.zip.3des"})
        makeAnswerFile(name);
    choose({"a-hh10203-1.zip.3des", "a-hh10203-2.zip.3des"});
    // Selecting a line shows that file's folder, with the folder name given without a separator.
    m_area->chooseFile(0);
    QCOMPARE(m_area->fileSelection(), 0);
    QCOMPARE(m_area->viewRoot(), answers("v_a-hh10203-1.zip.3des"));
    QCOMPARE(m_area->directoryText(), answers());
    QCOMPARE(m_area->subFolderText(), QStringLiteral("v_a-hh10203-1.zip.3des"));
    // The explorer button opens the folder now on display.
    m_area->bitbtnAntOpenExplorerClick();
    QCOMPARE(m_fx->explored, QStringList{answers("v_a-hh10203-1.zip.3des")});

    // `reset()` empties the list and the texts and returns `controls()` to the reset state.
    m_area->reset();
    QCOMPARE(m_area->fileLines(), QStringList());
    QCOMPARE(m_area->directoryText(), QString());
    QCOMPARE(m_area->subFolderText(), QString());
    QCOMPARE(m_area->controls(), kResetState);
    // The output folders are emptied by the next run, not by the reset.
    QCOMPARE(m_area->outputFolders().size(), 2);
}

void TestAnswerArea::droppedFilesRunWithoutTheDialog()
{
    for (const char* name : {"a-hh10203-1.zip.3des", "a-hh10203-2.zip.3des"})
        makeAnswerFile(name);
    // Dropped files are handled in drop order, without a file dialog.
    m_area->dropFiles({post("a-hh10203-2.zip.3des"), post("a-hh10203-1.zip.3des")});
    QVERIFY(m_dialogs.requests.isEmpty());
    QCOMPARE(m_area->fileLines(), (QStringList{"a-hh10203-2.zip.3des", "a-hh10203-1.zip.3des"}));
    // The display ends on the last dropped file's folder.
    QCOMPARE(m_area->viewRoot(), answers("v_a-hh10203-1.zip.3des"));
    QCOMPARE(m_area->controls(), kFinalDisplay);
    // A drop does not remember any folder in the settings.
    QVERIFY(!iniText().contains("ANTWORT", Qt::CaseInsensitive));
}

// However a run ends, the two path texts, the file view and the explorer button's target name one
// and the same folder: the output folder of the last file that got one.
void TestAnswerArea::fieldsViewAndExplorerNameOneFolder_data()
{
    QTest::addColumn<QString>("second"); // the second of two files chosen after a first run
    QTest::addColumn<QString>("shown");  // the folder then shown (in Antwort)
    QTest::newRow("completed") << "a-hh10203-2.zip.3des" << "v_a-hh10203-2.zip.3des";
    // The wrong name ends the run after the first file, whose folder stays on display.
    QTest::newRow("ended by a wrong name") << "a-hh10203-zwei.zip.3des" << "v_a-hh10203-1.zip.3des";
    // The word before the space tells the test function what to put in the way; the last word is
    // the file name.
    QTest::newRow("ended by a kept copy") << "kept a-hh10203-2.zip.3des" << "v_a-hh10203-1.zip.3des";
    QTest::newRow("ended by an output folder in the way")
        << "blocked a-hh10203-2.zip.3des" << "v_a-hh10203-1.zip.3des";
    // The skipped second file leaves the first file's folder on display.
    QTest::newRow("second skipped") << "a-hh99999-2.zip.3des" << "v_a-hh10203-1.zip.3des";
}

void TestAnswerArea::fieldsViewAndExplorerNameOneFolder()
{
    QFETCH(QString, second);
    QFETCH(QString, shown);
    // E.g. `kept a-hh10203-2.zip.3des` gives the obstacle `kept`; a name with no space gives none.
    const QString obstacle = second.contains(u' ') ? second.section(u' ', 0, 0) : QString();
    // The last word; without a space, the whole string.
    second = second.section(u' ', -1);
    // A first run leaves its folder on display.
    makeAnswerFile("a-hh10203-9.zip.3des");
    choose({"a-hh10203-9.zip.3des"});
    QCOMPARE(m_area->viewRoot(), answers("v_a-hh10203-9.zip.3des"));

    makeAnswerFile("a-hh10203-1.zip.3des");
    makeAnswerFile(second);
    if (obstacle == u"kept")
        QVERIFY(writeAll(answers(second), "Kopie"));
    if (obstacle == u"blocked")
        QVERIFY(writeAll(answers("v_" + second), "im Weg"));
    try {
        choose({"a-hh10203-1.zip.3des", second}, [&] {
            if (obstacle == u"kept")
                m_dialogs.expectQuestion(copyQuestion(second), Answer::No);
        });
        // Only the blocked row may throw; any other row must finish normally.
        QVERIFY(obstacle != u"blocked");
    } catch (const FileError&) {
        QCOMPARE(obstacle, QStringLiteral("blocked"));
    }
    const QString folder = answers(shown);
    QString fields = m_area->directoryText() + m_area->subFolderText();
    // The texts may still end in a separator left from unpacking, so it is dropped before
    // comparing.
    if (fields.endsWith(fs::separator()))
        fields.chop(1);
    QCOMPARE(fields, folder);
    QCOMPARE(m_area->viewRoot(), folder);
    m_area->bitbtnAntOpenExplorerClick();
    QCOMPARE(m_fx->explored, QStringList{folder});
    // The messages of the ending rows are not checked here.
    m_dialogs.shown.clear();
}

void TestAnswerArea::statusLine_data()
{
    QTest::addColumn<QStringList>("chosen"); // "kept NAME": a copy is there and kept; "blocked NAME":
                                             // a file is in its output folder's way
    QTest::addColumn<QString>("status");
    // One file uses the singular `Antwortdatei`.
    QTest::newRow("one") << QStringList{"a-hh10203-1.zip.3des"} << "1 von 1 Antwortdatei entpackt.";
    QTest::newRow("three") << QStringList{"a-hh10203-1.zip.3des", "a-hh10203-2.zip.3des", "a-hh10203-3.zip.3des"}
                           << "3 von 3 Antwortdateien entpackt.";
    // A skipped file counts in the total but not as unpacked.
    QTest::newRow("second skipped")
        << QStringList{"a-hh10203-1.zip.3des", "a-hh99999-2.zip.3des", "a-hh10203-3.zip.3des"}
        << "2 von 3 Antwortdateien entpackt.";
    // `wrong` packs the file with another pass phrase; the file still counts in the total.
    QTest::newRow("wrong pass phrase") << QStringList{"a-hh10203-1.zip.3des", "wrong a-hh10203-2.zip.3des"}
                                       << "1 von 2 Antwortdateien entpackt.";
    QTest::newRow("ended by a wrong name")
        << QStringList{"a-hh10203-1.zip.3des", "a-hh10203-zwei.zip.3des", "a-hh10203-3.zip.3des"}
        << "1 von 3 Antwortdateien entpackt, beendet bei a-hh10203-zwei.zip.3des: Der Dateiname ist ungültig. "
           "1 weitere ausgewählte Datei wurde nicht bearbeitet.";
    // When the run ends on the last file, no sentence about untouched files follows.
    QTest::newRow("ended by the last file")
        << QStringList{"a-hh10203-1.zip.3des", "a-hh10203-zwei.zip.3des"}
        << "1 von 2 Antwortdateien entpackt, beendet bei a-hh10203-zwei.zip.3des: Der Dateiname ist ungültig.";
    QTest::newRow("ended by a kept copy")
        << QStringList{"kept a-hh10203-1.zip.3des", "a-hh10203-2.zip.3des", "a-hh10203-3.zip.3des"}
        << "0 von 3 Antwortdateien entpackt, beendet bei a-hh10203-1.zip.3des: Die vorhandene Kopie sollte "
           "nicht überschrieben werden. 2 weitere ausgewählte Dateien wurden nicht bearbeitet.";
    // The reason is the `FileError`'s text.
    QTest::newRow("ended by an error")
        << QStringList{"a-hh10203-1.zip.3des", "blocked a-hh10203-2.zip.3des", "a-hh10203-3.zip.3des"}
        << "1 von 3 Antwortdateien entpackt, beendet bei a-hh10203-2.zip.3des: E/A-Fehler 183. 1 weitere "
           "ausgewählte Datei wurde nicht bearbeitet.";
}

void TestAnswerArea::statusLine()
{
    QFETCH(QStringList, chosen);
    QFETCH(QString, status);
    QStringList names;
    QStringList kept;
    bool blocked = false;
    for (const QString& entry : chosen) {
        // The last word is the file name; a first word, if there is one, is the mark.
        const QString name = entry.section(u' ', -1);
        const QString mark = entry.contains(u' ') ? entry.section(u' ', 0, 0) : QString();
        // A `wrong` file is packed with `anders-456`, so the library rejects it.
        makeAnswerFile(name, mark == u"wrong" ? QByteArray("anders-456") : kPassPhrase);
        if (mark == u"kept") {
            QVERIFY(writeAll(answers(name), "Kopie"));
            kept << name;
        }
        if (mark == u"blocked") {
            QVERIFY(writeAll(answers("v_" + name), "im Weg"));
            blocked = true;
        }
        names << name;
    }
    // Empty before the first run.
    QCOMPARE(m_area->statusText(), QString());
    try {
        // Answers No about each kept copy, in the order the files are chosen.
        choose(names, [&] {
            for (const QString& name : kept)
                m_dialogs.expectQuestion(copyQuestion(name), Answer::No);
        });
        QVERIFY(!blocked);
    } catch (const FileError&) {
        QVERIFY(blocked);
    }
    QCOMPARE(m_area->statusText(), status);
    // A cancelled dialog was no run: the line stays. The reset empties it.
    m_dialogs.expectOpenFiles({});
    // A cancelled dialog is no run, so the status line keeps its text.
    m_area->bitbtnSearchAntwortClick();
    QCOMPARE(m_area->statusText(), status);
    m_area->reset();
    QCOMPARE(m_area->statusText(), QString());
    m_dialogs.shown.clear();
}

QTEST_GUILESS_MAIN(TestAnswerArea)
#include "tst_answerarea.moc"
