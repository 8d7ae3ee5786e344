/*
 * Qt Test cases that drive AnswerPanel inside a PanelFixture and check what its controls show
 * after each kind of run. Each test gets fresh temporary application and data folders from init,
 * which writes a key file for hh10203, installs the packing library and only then builds the
 * fixture. Tests build encrypted archives in Post with make, then start runs by clicking the file
 * button, by dropping files, or by calling the area directly. ScriptedDialogs answers file and
 * question dialogs from a queue, and cleanup checks that queue was used up before the fixture is
 * destroyed.
 */
#include "app/Application.h"
#include "app/gui/SideBar.h"
#include "app/uMain.h"
#include "support/KeyboardChecks.h"
#include "support/PanelFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TestUtil.h"
#include "workareas/answer/gui/AnswerPanel.h"
#include "workareas/gui/PathLabel.h"
#include "workareas/gui/ShellFileView.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

using namespace tolvane;
using namespace tolvane::testutil;

// The answer panel only mirrors the answer area's logic; these check the wiring: the named
// controls, a run from a click and from a drop back to what the controls show, and the single-file
// run bringing the area to the front.
class TestAnswerPanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void controlsAndCaptions();
    void aRunThroughTheControls();
    void droppedFiles();
    void keyboardNamesAndStatusLine();
    void textsAndViewNameOneFolder();

private:
    // Looks up a named control below the panel through the fixture; the tests use the object names
    // as the contract with the panel.
    template <typename T> T* child(const char* name) const
    {
        return m_fx->template child<T>(name);
    }
    // Joins the name to the data folder with native separators, so the result matches what the
    // path labels show; data("Post/") ends in a separator, and data() is the folder itself plus
    // one.
    QString data(const QString& name = {}) const { return native(m_data->path() + u'/' + name); }
    void make(const QString& name)
    {
        // Each archive holds Antwort.csv with its own name as content and Bericht.txt, encrypted
        // with the same key the key file carries, so every run unpacks and the files differ from
        // archive to archive.
        QVERIFY(makeWithStandardTools(data("Post/") + name,
                                      {{"Antwort.csv", name.toUtf8()}, {"Bericht.txt", "B"}}, "geheim-123"));
    }
    // Drags the files over the panel and drops them; whether the panel took them.
    bool drop(const QList<QUrl>& urls)
    {
        // The mime data lives on the stack and must outlive both events, which only borrow it.
        QMimeData mime;
        mime.setUrls(urls);
        QWidget* target = m_panel;
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // A refused drag enter means Qt would never deliver the drop, so the drop event is only
        // sent after the enter was accepted.
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        return dropped.isAccepted();
    }

    std::unique_ptr<QTemporaryDir> m_app;
    std::unique_ptr<QTemporaryDir> m_data;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<PanelFixture<AnswerPanel>> m_fx;
    AnswerPanel* m_panel = nullptr;
};

void TestAnswerPanel::init()
{
    // New folders for each test keep output folders of one test, such as an existing v_ folder,
    // from changing the names another test expects.
    m_app = std::make_unique<QTemporaryDir>();
    m_data = std::make_unique<QTemporaryDir>();
    m_dialogs.clear();
    QVERIFY(QDir(data()).mkpath("Post"));
    QVERIFY(QDir(data()).mkpath("Antwort"));
    // The answer directory set here is the root under which every run creates its v_ folder; the
    // key matches the one make encrypts with.
    QVERIFY(writeKeyFile(m_app->path(), "hh10203", {.desKey = "geheim-123", .answerDir = data("Antwort/")}));
    QVERIFY(installPackingLibrary(m_app->path()));
    m_fx = std::make_unique<PanelFixture<AnswerPanel>>(m_app->path(), m_dialogs);
    // Mouse clicks and focus checks need the panel on the screen, so a fixture that never got
    // exposed fails the test here.
    QVERIFY(m_fx->exposed);
    m_panel = &m_fx->panel;
}

void TestAnswerPanel::cleanup()
{
    // Runs before the fixture goes, so an expected dialog that never came fails the test that left
    // it.
    VERIFY_DIALOG_SCRIPT_DONE(m_dialogs);
    m_fx.reset();
}

void TestAnswerPanel::controlsAndCaptions()
{
    QCOMPARE(child<QPushButton>("bitbtnSearchAntwort")->text(), QStringLiteral(" Antwortdateien auswählen"));
    QCOMPARE(child<QPushButton>("bitbtnAntOpenExplorer")->text(), QStringLiteral("Pfad im Explorer öffnen"));
    QStringList labels;
    // Only unnamed labels count: they are the fixed captions, while the named ones show results
    // and change with each run.
    for (QLabel* l : m_panel->findChildren<QLabel*>()) {
        if (l->objectName().isEmpty())
            labels << l->text();
    }
    labels.sort();
    QCOMPARE(labels, (QStringList{"Ablageverzeichnis", "Antwortdateien", "Unterverzeichnis"}));
    // The result display lies on pAntAusgabePfad.
    auto* output = child<QWidget>("pAntAusgabePfad");
    // These controls must sit on pAntAusgabePfad so that hiding or showing that panel takes all of
    // them along.
    for (const char* name :
         {"lbAntFiles", "stAntAusgabePfad", "stAntUnterPfad", "slAntAusgabePfad", "bitbtnAntOpenExplorer"})
        QVERIFY2(output->isAncestorOf(child<QWidget>(name)), name);
    QCOMPARE(child<ShellFileView>("slAntAusgabePfad")->columnTitles(),
             (QStringList{"Name", "Größe", "Geändert am"}));
    // The state of a reset.
    QVERIFY(output->isVisible());
    QVERIFY(child<ShellFileView>("slAntAusgabePfad")->isHidden());
    QVERIFY(child<QPushButton>("bitbtnAntOpenExplorer")->isHidden());
}

void TestAnswerPanel::aRunThroughTheControls()
{
    // The third name in capitals checks that the file names are matched without regard to case.
    for (const char* name : {"a-hh10203-1.zip.3des", "a-hh10203-2.zip.3des", "A-HH10203-3.ZIP.3DES"})
        make(name);
    m_dialogs.expectOpenFiles({data("Post/a-hh10203-1.zip.3des"), data("Post/a-hh10203-2.zip.3des"),
                               data("Post/A-HH10203-3.ZIP.3DES")});
    // The scripted open dialog returns the three paths, and the panel unpacks them in that order.
    QTest::mouseClick(child<QPushButton>("bitbtnSearchAntwort"), Qt::LeftButton);
    // On failure, the texts of any boxes shown become the message.
    QVERIFY2(m_dialogs.shown.isEmpty(), qPrintable(m_dialogs.texts().join(u'\n')));
    auto* files = child<QListWidget>("lbAntFiles");
    auto* view = child<ShellFileView>("slAntAusgabePfad");
    QCOMPARE(files->count(), 3);
    QCOMPARE(files->item(2)->text(), QStringLiteral("A-HH10203-3.ZIP.3DES"));
    // The last file unpacked is the selected row, and the labels and the view follow it: v_ plus
    // the file name under the answer directory.
    QCOMPARE(files->currentRow(), 2);
    QCOMPARE(child<PathLabel>("stAntAusgabePfad")->text(), data("Antwort/"));
    QCOMPARE(child<PathLabel>("stAntUnterPfad")->text(), QStringLiteral("v_A-HH10203-3.ZIP.3DES"));
    QVERIFY(view->isVisible());
    QVERIFY(child<QPushButton>("bitbtnAntOpenExplorer")->isVisible());
    QCOMPARE(view->root(), data("Antwort/v_A-HH10203-3.ZIP.3DES"));
    // The view fills its list asynchronously, so the names are polled until they appear.
    QTRY_COMPARE(view->names(), (QStringList{"Antwort.csv", "Bericht.txt"}));

    // A click on the first line shows its folder.
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(files->item(0)).center());
    // Selecting a row only points the view at that file's existing folder; nothing is unpacked
    // again.
    QCOMPARE(view->root(), data("Antwort/v_a-hh10203-1.zip.3des"));
    QCOMPARE(child<PathLabel>("stAntUnterPfad")->text(), QStringLiteral("v_a-hh10203-1.zip.3des"));

    // The side bar resets the area.
    m_fx->enter();
    QCOMPARE(files->count(), 0);
    QCOMPARE(child<PathLabel>("stAntUnterPfad")->text(), QString());
    QVERIFY(view->isHidden());

    // A run from the command line asks to bring the area to the front.
    QSignalSpy front(m_panel, &WorkAreaPanel::showRequested);
    // The first click run already made v_a-hh10203-1.zip.3des, so this run asks; with Yes, the
    // checks below expect the folder with the suffix _1.
    m_dialogs.expectQuestion(
        "Die Datei \"a-hh10203-1.zip.3des existiert bereits, soll diese überschrieben werden?",
        Dialogs::Answer::Yes);
    auto* panel = qobject_cast<AnswerPanel*>(m_panel);
    // Calling the area directly stands for the command-line path, which must ask the panel to come
    // to the front once.
    QVERIFY(panel->area().DecryptAnswerFile(data("Post/a-hh10203-1.zip.3des"), false));
    QCOMPARE(front.size(), 1);
    QCOMPARE(files->count(), 1);
    // This path fills the list with the one file but selects no row, and its sub-folder label ends
    // with a separator, unlike the click run.
    QCOMPARE(files->currentRow(), -1);
    QCOMPARE(child<PathLabel>("stAntUnterPfad")->text(),
             QStringLiteral("v_a-hh10203-1.zip.3des_1") + QDir::separator());
    QCOMPARE(view->root(), data("Antwort/v_a-hh10203-1.zip.3des_1"));
}

void TestAnswerPanel::droppedFiles()
{
    make("a-hh10203-1.zip.3des");
    make("a-hh10203-2.zip.3des");
    // A folder or a web address among the files: the drag is refused as a whole.
    QVERIFY(
        !drop({QUrl::fromLocalFile(data("Post/a-hh10203-1.zip.3des")), QUrl::fromLocalFile(data("Post"))}));
    // A URL that is not a local file is refused in the same way.
    QVERIFY(!drop({QUrl("https://example.org/a-hh10203-1.zip.3des")}));

    // Dropped files are handled in the order given, not sorted: the second archive comes first in
    // the list, and the last one handled is the selected row and the view's root.
    QVERIFY(drop({QUrl::fromLocalFile(data("Post/a-hh10203-2.zip.3des")),
                  QUrl::fromLocalFile(data("Post/a-hh10203-1.zip.3des"))}));
    auto* files = child<QListWidget>("lbAntFiles");
    // The drop may finish after sendEvent returns, so the count is polled.
    QTRY_COMPARE(files->count(), 2);
    QCOMPARE(files->item(0)->text(), QStringLiteral("a-hh10203-2.zip.3des"));
    QCOMPARE(files->currentRow(), 1);
    QCOMPARE(child<ShellFileView>("slAntAusgabePfad")->root(), data("Antwort/v_a-hh10203-1.zip.3des"));
    // A drop asks nothing: no file dialog or question was requested.
    QVERIFY(m_dialogs.requests.isEmpty());
}

void TestAnswerPanel::keyboardNamesAndStatusLine()
{
    for (const char* name : {"a-hh10203-1.zip.3des", "a-hh10203-2.zip.3des"})
        make(name);
    m_dialogs.expectOpenFiles({data("Post/a-hh10203-1.zip.3des"), data("Post/a-hh10203-2.zip.3des")});
    QTest::mouseClick(child<QPushButton>("bitbtnSearchAntwort"), Qt::LeftButton);
    // Focus checks need an active window, and the click run above does not activate it.
    m_panel->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_panel));

    QWidget* panel = m_panel;
    // The tab walk starts at the file button; the helper returns one text per control reached out
    // of screen order.
    const QStringList tabProblems = tabOrderProblems(panel, child<QWidget>("bitbtnSearchAntwort"));
    QVERIFY2(tabProblems.isEmpty(), qPrintable(tabProblems.join(u'\n')));
    // Four controls take the Tab focus with two files unpacked; the path labels are counted out by
    // the helper.
    QCOMPARE(reachableControls(panel).size(), 4);
    // Each control's accessible name must equal the caption a sighted user reads next to it.
    const QStringList differing = namesDiffering(panel, {{"bitbtnSearchAntwort", "Antwortdateien auswählen"},
                                                         {"lbAntFiles", "Antwortdateien"},
                                                         {"stAntAusgabePfad", "Ablageverzeichnis"},
                                                         {"stAntUnterPfad", "Unterverzeichnis"},
                                                         {"slAntAusgabePfad", "Dateien im Unterverzeichnis"},
                                                         {"bitbtnAntOpenExplorer", "Pfad im Explorer öffnen"}});
    QVERIFY2(differing.isEmpty(), qPrintable(differing.join(u'\n')));
    QCOMPARE(unnamedControls(panel), QStringList());
    QVERIFY(showsFocus(child<QWidget>("lbAntFiles")));
    QVERIFY(showsFocus(child<ShellFileView>("slAntAusgabePfad")->itemView()));

    auto* status = child<QLabel>("stAntStatus");
    // The status line counts successes against the files chosen: two of two here.
    QCOMPARE(status->text(), QStringLiteral("2 von 2 Antwortdateien entpackt."));
    m_fx->enter(); // the side bar resets the area
    QCOMPARE(status->text(), QString());
}

// A run that a wrong name ends after the first file: the texts, the file view and the status line
// show that file's folder and how the run ended.
void TestAnswerPanel::textsAndViewNameOneFolder()
{
    // The name with "zwei" in it is the one the area rejects as invalid, which ends a run.
    for (const char* name : {"a-hh10203-1.zip.3des", "a-hh10203-2.zip.3des", "a-hh10203-zwei.zip.3des"})
        make(name);
    // A first run leaves v_a-hh10203-2.zip.3des, so the second run must move the view away from
    // it.
    m_dialogs.expectOpenFiles({data("Post/a-hh10203-2.zip.3des")});
    QTest::mouseClick(child<QPushButton>("bitbtnSearchAntwort"), Qt::LeftButton);
    auto* view = child<ShellFileView>("slAntAusgabePfad");
    QCOMPARE(view->root(), data("Antwort/v_a-hh10203-2.zip.3des"));

    // In this run the first file unpacks and the second ends the run, so everything shown must
    // belong to the first file.
    m_dialogs.expectOpenFiles({data("Post/a-hh10203-1.zip.3des"), data("Post/a-hh10203-zwei.zip.3des")});
    QTest::mouseClick(child<QPushButton>("bitbtnSearchAntwort"), Qt::LeftButton);
    // The two labels joined make the full output path, with a trailing separator from the
    // sub-folder label.
    const QString shown =
        child<PathLabel>("stAntAusgabePfad")->text() + child<PathLabel>("stAntUnterPfad")->text();
    QCOMPARE(shown, data("Antwort/v_a-hh10203-1.zip.3des/"));
    QCOMPARE(view->root(), data("Antwort/v_a-hh10203-1.zip.3des"));
    QTRY_COMPARE(view->names(), (QStringList{"Antwort.csv", "Bericht.txt"}));
    // The status line gives the count, the file where the run stopped and the reason, in one
    // sentence.
    QCOMPARE(child<QLabel>("stAntStatus")->text(),
             QStringLiteral("1 von 2 Antwortdateien entpackt, beendet bei a-hh10203-zwei.zip.3des: Der "
                            "Dateiname ist ungültig."));
    // Empties the record of the boxes shown during the failed run.
    m_dialogs.shown.clear();
}

// Creates the QApplication and runs every private slot of the class in order, with init and
// cleanup around each.
QTEST_MAIN(TestAnswerPanel)
#include "tst_answerpanel.moc"
