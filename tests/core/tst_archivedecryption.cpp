/*
 * Drives ArchiveDecryption end to end. init builds two temporary folders for each test: one for
 * the application, holding the packing library and a key record for hh10203, and one for data,
 * holding Antwort and Post. Each test then calls decrypt on archives made by the standard tools
 * and checks the Outcome, the output folder, the copy in Antwort and the dialogs shown.
 * ScriptedDialogs records each dialog and returns the answers scripted with expectQuestion or
 * expectChooseDirectory. cleanup fails a test if a scripted answer was left unused or a failure
 * was recorded.
 */
#include "masterdata/MasterDataStore.h"
#include "packer/u3Des.h"
#include "platform/ProfileFile.h"
#include "support/ScriptedDialogs.h"
#include "support/TestUtil.h"
#include "support/WorkAreaFixture.h"
#include "workareas/ArchiveDecryption.h"
#include "workareas/WorkAreaServices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tolvane;
using namespace tolvane::testutil;

namespace {

using Outcome = ArchiveDecryption::Outcome;
using Order = ArchiveDecryption::Order;
using Kind = ArchiveDecryption::Kind;
using Answer = Dialogs::Answer;

// Content of every test archive. filesBelow of a successful output folder must equal this map, so
// the entry under sub/ also checks that subfolders are restored.
const QMap<QString, QByteArray> kContent{{"Antwort.csv", "Fall;Ergebnis\n1;ok\n"},
                                         {"sub/Bericht.txt", "Bericht"}};

// Must match the shown question character for character, because expectQuestion compares texts.
QString copyQuestion(const QString& name)
{
    return QStringLiteral("Die Datei \"%1 existiert bereits, soll diese überschrieben werden?").arg(name);
}

} // namespace

// The steps that answer and news files share on their way to a readable folder, with archives
// made by the standard tools and the real packing library.
class TestArchiveDecryption : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void unpacksIntoFreshFolders();
    void fileChosenFromTheDirectoryItself();
    void failedCopyKeepsTheOldCopy();
    void copyReplacesALinkOfItsName();
    void passPhraseAndCopyQuestionOrder_data();
    void passPhraseAndCopyQuestionOrder();
    void refusals();
    void entriesThatAreNoFiles_data();
    void entriesThatAreNoFiles();

private:
    // Both helpers return native paths. With no name they end in a separator, which is why the
    // link target below uses chopped(1).
    QString data(const QString& name = {}) const { return native(m_data->path() + u'/' + name); }
    QString answers(const QString& name = {}) const { return native(data("Antwort/") + name); }
    // A key record of hh10203 whose answer and news directory is the folder Antwort, and the
    // services over the store loaded anew.
    void writeKey(const QString& passPhrase)
    {
        // An empty passPhrase writes a record without a key, which passPhraseAndCopyQuestionOrder
        // relies on to reach NoPassPhrase.
        QVERIFY(writeKeyFile(m_app->path(), "hh10203",
                             {.desKey = passPhrase, .newsDir = answers(), .answerDir = answers()}));
        // A new fixture loads the store again, so the record just written is the one the services
        // see.
        m_fx = std::make_unique<WorkAreaFixture>(m_app->path(), m_dialogs);
    }

    // Held by pointer so init can replace both folders; the old folder is removed when its
    // QTemporaryDir is destroyed.
    std::unique_ptr<QTemporaryDir> m_app;
    std::unique_ptr<QTemporaryDir> m_data;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<WorkAreaFixture> m_fx;
};

void TestArchiveDecryption::init()
{
    // Released first, so the old fixture is gone before the folder it was built over is deleted.
    m_fx.reset();
    m_app = std::make_unique<QTemporaryDir>();
    m_data = std::make_unique<QTemporaryDir>();
    m_dialogs.clear();
    QVERIFY(QDir(data()).mkpath("Antwort"));
    QVERIFY(QDir(data()).mkpath("Post"));
    // The packing library goes into the application folder, which writeKey then uses for the
    // fixture.
    QVERIFY(installPackingLibrary(m_app->path()));
    writeKey("geheim-123");
    // Sealed with the same pass phrase as the key record, so a plain decrypt of this archive
    // succeeds.
    QVERIFY(makeWithStandardTools(data("Post/A-HH10203-4.ZIP.3DES"), kContent, "geheim-123"));
}

void TestArchiveDecryption::cleanup()
{
    QVERIFY(m_dialogs.scriptDone());
    QVERIFY2(m_dialogs.failures.isEmpty(), qPrintable(m_dialogs.failures.join(u'\n')));
}

void TestArchiveDecryption::unpacksIntoFreshFolders()
{
    ArchiveDecryption answer(m_fx->services, Kind::Answer);
    QStringList told;
    answer.onDirectory = [&told](const QString& d) { told << d; };
    answer.onOutputFolder = [&told](const QString& o) { told << o; };
    // No copy exists in Antwort yet and the pass phrase matches, so no dialog is expected. The
    // output folder is "v_" plus the file name inside the answer directory, and the two callbacks
    // report the directory first and the output folder second.
    const auto first = answer.decrypt(data("Post/A-HH10203-4.ZIP.3DES"), Order::PassPhraseFirst);
    QCOMPARE(first.outcome, Outcome::Unpacked);
    QVERIFY2(m_dialogs.shown.isEmpty(), qPrintable(m_dialogs.texts().join(u'\n')));
    QCOMPARE(first.outputFolder, answers("v_A-HH10203-4.ZIP.3DES"));
    QCOMPARE(told, (QStringList{answers(), answers("v_A-HH10203-4.ZIP.3DES")}));
    QCOMPARE(filesBelow(first.outputFolder), kContent);
    QCOMPARE(readAll(answers("A-HH10203-4.ZIP.3DES")), readAll(data("Post/A-HH10203-4.ZIP.3DES")));

    // Again from elsewhere: the question names the file (without a closing quote); Yes gives the
    // next folder.
    m_dialogs.expectQuestion(copyQuestion("A-HH10203-4.ZIP.3DES"), Answer::Yes);
    const auto second = answer.decrypt(data("Post/A-HH10203-4.ZIP.3DES"), Order::PassPhraseFirst);
    QCOMPARE(second.outcome, Outcome::Unpacked);
    // The first output folder already exists, so the suffix _1 picks the next free name.
    QCOMPARE(second.outputFolder, answers("v_A-HH10203-4.ZIP.3DES_1"));
    QCOMPARE(filesBelow(second.outputFolder), kContent);

    // A wrong pass phrase: the library's text is shown and the file still counts as unpacked.
    QVERIFY(makeWithStandardTools(data("Post/n-hh10203-Info.zip.3des"), kContent, "anders-456"));
    ArchiveDecryption news(m_fx->services, Kind::News);
    // The key record still holds geheim-123 while this archive was sealed with anders-456.
    const auto wrong = news.decrypt(data("Post/n-hh10203-Info.zip.3des"), Order::CopyQuestionFirst);
    QCOMPARE(wrong.outcome, Outcome::Unpacked);
    // Two dialogs: the copy question scripted above and this error.
    QCOMPARE(m_dialogs.shown.size(), 2);
    QCOMPARE(m_dialogs.shown.last().kind, Dialogs::Kind::Error);
    QCOMPARE(m_dialogs.shown.last().text, wrong.errorText);
    QVERIFY(!wrong.errorText.isEmpty());
    // The output folder is created even though nothing could be unpacked into it.
    QVERIFY(QDir(wrong.outputFolder).isEmpty());
}

void TestArchiveDecryption::fileChosenFromTheDirectoryItself()
{
    // A lower-case copy placed directly in the answer directory, so the source already is the
    // copy.
    QVERIFY(QFile::copy(data("Post/A-HH10203-4.ZIP.3DES"), answers("a-hh10203-4.zip.3des")));
    const QByteArray original = readAll(answers("a-hh10203-4.zip.3des"));
    // The same folder through a link and with "./": no question, no copy, nothing deleted.
    const QString linked = otherPathTo(answers().chopped(1), data("Verknuepfung"));
    QVERIFY(!linked.isEmpty());
    ArchiveDecryption answer(m_fx->services, Kind::Answer);
    for (const QString& path :
         {native(linked + "/a-hh10203-4.zip.3des"), data("Antwort/./a-hh10203-4.zip.3des")}) {
        const auto r = answer.decrypt(path, Order::CopyQuestionFirst);
        QCOMPARE(r.outcome, Outcome::Unpacked);
        QCOMPARE(filesBelow(r.outputFolder), kContent);
    }
    QVERIFY2(m_dialogs.shown.isEmpty(), qPrintable(m_dialogs.texts().join(u'\n')));
    QCOMPARE(readAll(answers("a-hh10203-4.zip.3des")), original);
    // Only the one file remains, so neither path led to a second copy.
    QCOMPARE(QDir(answers()).entryList(QDir::Files), QStringList{"a-hh10203-4.zip.3des"});
}

void TestArchiveDecryption::failedCopyKeepsTheOldCopy()
{
    SKIP_WITHOUT_FILE_SIZE_LIMIT();
    QVERIFY(writeAll(answers("A-HH10203-4.ZIP.3DES"), "die alte Kopie"));
    // A file size limit makes the copy fail halfway, as a full disk would.
    QVERIFY(makeWithStandardTools(data("Post/A-HH10203-4.ZIP.3DES"), {{"gross.bin", QByteArray(200000, 'x')}},
                                  "geheim-123"));
    m_dialogs.expectQuestion(copyQuestion("A-HH10203-4.ZIP.3DES"), Answer::Yes);
    ArchiveDecryption answer(m_fx->services, Kind::Answer);
    ArchiveDecryption::Result r;
    // The limit applies only while decrypt runs, so the archive above is written in full.
    withFileSizeLimit(100,
                      [&] { r = answer.decrypt(data("Post/A-HH10203-4.ZIP.3DES"), Order::PassPhraseFirst); });
    // The failed copy does not change the outcome, and the old file survives because it was not
    // removed first.
    QCOMPARE(r.outcome, Outcome::Unpacked);
    QCOMPARE(readAll(answers("A-HH10203-4.ZIP.3DES")), QByteArray("die alte Kopie"));
    m_dialogs.shown.clear();
}

// A link in the answer directory that bears the file's name is replaced by the copy; the file it
// points to stays as it was.
void TestArchiveDecryption::copyReplacesALinkOfItsName()
{
#ifdef Q_OS_WIN
    QSKIP("QFile::link makes a Windows shortcut, a plain file of another name, not a link");
#endif
    QVERIFY(writeAll(data("fremd.txt"), "nicht anfassen"));
    // On this path there is now a link to another file instead of a regular file.
    QVERIFY(QFile::link(data("fremd.txt"), answers("A-HH10203-4.ZIP.3DES")));
    m_dialogs.expectQuestion(copyQuestion("A-HH10203-4.ZIP.3DES"), Answer::Yes);
    ArchiveDecryption answer(m_fx->services, Kind::Answer);
    const auto r = answer.decrypt(data("Post/A-HH10203-4.ZIP.3DES"), Order::PassPhraseFirst);
    QCOMPARE(r.outcome, Outcome::Unpacked);
    QCOMPARE(filesBelow(r.outputFolder), kContent);
    QCOMPARE(readAll(data("fremd.txt")), QByteArray("nicht anfassen"));
    // The link itself was replaced by a regular file, not written through.
    QVERIFY(!QFileInfo(answers("A-HH10203-4.ZIP.3DES")).isSymLink());
    QCOMPARE(readAll(answers("A-HH10203-4.ZIP.3DES")), readAll(data("Post/A-HH10203-4.ZIP.3DES")));

    // A link to nothing is no copy to ask about, and is replaced all the same.
    m_dialogs.shown.clear();
    // The link points at a path that does not exist.
    QVERIFY(QFile::link(data("fehlt.txt"), answers("n-hh10203-Info.zip.3des")));
    QVERIFY(makeWithStandardTools(data("Post/n-hh10203-Info.zip.3des"), kContent, "geheim-123"));
    ArchiveDecryption news(m_fx->services, Kind::News);
    QCOMPARE(news.decrypt(data("Post/n-hh10203-Info.zip.3des"), Order::CopyQuestionFirst).outcome,
             Outcome::Unpacked);
    // Writing the copy did not follow the dangling link and create its target.
    QVERIFY(!QFileInfo::exists(data("fehlt.txt")));
    QCOMPARE(readAll(answers("n-hh10203-Info.zip.3des")), readAll(data("Post/n-hh10203-Info.zip.3des")));
    QVERIFY2(m_dialogs.shown.isEmpty(), qPrintable(m_dialogs.texts().join(u'\n')));
}

void TestArchiveDecryption::passPhraseAndCopyQuestionOrder_data()
{
    // Order is stored as an int for QFETCH and cast back below. asked tells whether the copy
    // question appears before the missing pass phrase stops the run.
    QTest::addColumn<int>("order");
    QTest::addColumn<bool>("asked");
    QTest::newRow("dialog run: pass phrase first, nothing asked") << int(Order::PassPhraseFirst) << false;
    QTest::newRow("single file: the question first") << int(Order::CopyQuestionFirst) << true;
}

void TestArchiveDecryption::passPhraseAndCopyQuestionOrder()
{
    QFETCH(int, order);
    QFETCH(bool, asked);
    // Empty pass phrase, so every run ends with NoPassPhrase.
    writeKey(QString());
    QVERIFY(writeAll(answers("A-HH10203-4.ZIP.3DES"), "Kopie"));
    if (asked)
        m_dialogs.expectQuestion(copyQuestion("A-HH10203-4.ZIP.3DES"), Answer::Yes);
    ArchiveDecryption answer(m_fx->services, Kind::Answer);
    QCOMPARE(answer.decrypt(data("Post/A-HH10203-4.ZIP.3DES"), Order(order)).outcome, Outcome::NoPassPhrase);
    // In both rows the last dialog is the missing-key message; with CopyQuestionFirst the question
    // came before it.
    QCOMPARE(m_dialogs.shown.last().text,
             QStringLiteral("Für die Registriernummer \"hh10203\" wurde kein Schlüsselcode in den Stammdaten "
                            "hinterlegt. Keine Entschlüsselung möglich."));
    // Nothing is deleted before a new copy is complete.
    QCOMPARE(readAll(answers("A-HH10203-4.ZIP.3DES")), QByteArray("Kopie"));
    // No output folder was created either.
    QCOMPARE(QDir(answers()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

void TestArchiveDecryption::refusals()
{
    ArchiveDecryption answer(m_fx->services, Kind::Answer);
    ArchiveDecryption news(m_fx->services, Kind::News);
    // The message names the full path the caller gave.
    QCOMPARE(answer.decrypt(data("Post/a-hh10203-9.zip.3des"), Order::PassPhraseFirst).outcome,
             Outcome::Missing);
    QCOMPARE(m_dialogs.shown.last().text,
             "Die angegeben Datei \"" + data("Post/a-hh10203-9.zip.3des") + "\" existiert nicht! [Abbruch]");
    // This first run creates the copy in Antwort, so the next run meets an existing copy and asks.
    QCOMPARE(answer.decrypt(data("Post/A-HH10203-4.ZIP.3DES"), Order::PassPhraseFirst).outcome,
             Outcome::Unpacked);
    m_dialogs.expectQuestion(copyQuestion("A-HH10203-4.ZIP.3DES"), Answer::No);
    QCOMPARE(answer.decrypt(data("Post/A-HH10203-4.ZIP.3DES"), Order::PassPhraseFirst).outcome,
             Outcome::Declined);

    // No key record exists for hh99999.
    QVERIFY(makeWithStandardTools(data("Post/a-hh99999-4.zip.3des"), kContent, "x"));
    QCOMPARE(answer.decrypt(data("Post/a-hh99999-4.zip.3des"), Order::PassPhraseFirst).outcome,
             Outcome::NoRecord);
    QCOMPARE(m_dialogs.shown.last().text,
             QStringLiteral("Für die Registriernummer \"hh99999\" sind keine Stammdaten vorhanden, keine "
                            "Entschlüsselung möglich."));
    // News files are not tested for existence; their name rules come first.
    QCOMPARE(news.decrypt(data("Post/a-hh10203-4.zip.3des"), Order::CopyQuestionFirst).outcome,
             Outcome::BadName);

    // A missing directory: the chooser, cancelled.
    QVERIFY(QDir(answers()).removeRecursively());
    // An empty choice stands for a cancelled chooser.
    m_dialogs.expectChooseDirectory({});
    // No such file was made in Post, but news files reach the directory step regardless.
    QCOMPARE(news.decrypt(data("Post/n-hh10203-x.zip.3des"), Order::CopyQuestionFirst).outcome,
             Outcome::NoDirectory);
    QCOMPARE(m_dialogs.shown.last().text,
             QStringLiteral("Bitte wählen Sie ein Ausgabepfad für die entschlüsselten Dateien aus."));
    QCOMPARE(m_dialogs.shown.last().kind, Dialogs::Kind::Information);
}

// What is named like an answer or news file but is no regular file is refused before anything is
// asked, created or copied: a FIFO would block the copy for good, a device fill the disk.
void TestArchiveDecryption::entriesThatAreNoFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("entry"); // fifo, device (a link to /dev/zero), folder
    QTest::addColumn<QString>("message");
    QTest::newRow("answer FIFO") << "a-hh10203-4.zip.3des"
                                 << "fifo"
                                 << "\"@\" kann nicht als Antwortdatei entschlüsselt werden: Das ist keine "
                                    "gewöhnliche Datei, sondern eine benannte Pipe (FIFO).";
    QTest::newRow("answer link to a device")
        << "a-hh10203-4.zip.3des"
        << "device"
        << "\"@\" kann nicht als Antwortdatei entschlüsselt werden: Das ist "
           "keine gewöhnliche Datei, sondern eine Gerätedatei.";
    QTest::newRow("news FIFO") << "n-hh10203-Info.zip.3des"
                               << "fifo"
                               << "\"@\" kann nicht als Newsdatei entschlüsselt werden: Das ist keine "
                                  "gewöhnliche Datei, sondern eine benannte Pipe (FIFO).";
    QTest::newRow("news link to a device")
        << "n-hh10203-Info.zip.3des"
        << "device"
        << "\"@\" kann nicht als Newsdatei entschlüsselt werden: Das ist keine "
           "gewöhnliche Datei, sondern eine Gerätedatei.";
    QTest::newRow("news folder") << "n-hh10203-Info.zip.3des"
                                 << "folder"
                                 << "\"@\" kann nicht als Newsdatei entschlüsselt werden: Das ist keine "
                                    "gewöhnliche Datei, sondern ein Verzeichnis.";
}

void TestArchiveDecryption::entriesThatAreNoFiles()
{
    QFETCH(QString, name);
    QFETCH(QString, entry);
    QFETCH(QString, message);
    // An entry of the right name in Post, so only its file type can cause the refusal.
    const QString path = data("Post/") + name;
    // A FIFO or device needs platform support and is skipped without it; a folder can be made
    // anywhere.
    if (entry == u"fifo" || entry == u"device") {
        SKIP_WITHOUT_SPECIAL_FILES();
        QVERIFY(makeSpecialFile(entry, path));
    } else {
        QVERIFY(QDir().mkdir(path));
    }
    // The first letter of the name selects the kind, matching the row names.
    ArchiveDecryption steps(m_fx->services, name.startsWith(u'a') ? Kind::Answer : Kind::News);
    // Both orders are run, so the refusal must come before the pass phrase check and before the
    // copy question alike.
    for (const Order order : {Order::PassPhraseFirst, Order::CopyQuestionFirst}) {
        m_dialogs.shown.clear();
        QCOMPARE(steps.decrypt(path, order).outcome, Outcome::NotRegular);
        // Exactly one dialog, its text with @ replaced by the path that was given.
        QCOMPARE(m_dialogs.texts(), QStringList{QString(message).replace(u'@', path)});
        QCOMPARE(m_dialogs.shown.first().kind, Dialogs::Kind::Error);
        // Antwort exists from init and must still be empty, hidden entries included.
        QCOMPARE(QDir(answers()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }
}

// Runs without a GUI, since every dialog goes through ScriptedDialogs. The moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestArchiveDecryption)
#include "tst_archivedecryption.moc"
