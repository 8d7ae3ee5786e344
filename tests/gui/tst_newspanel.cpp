/*
 * Tests NewsPanel through its named child controls. Each test gets fresh temporary application and
 * data directories from init(): a key file whose news directory is data("News/"), the packing
 * library, and two source files under "quelle". Only then is the PanelFixture built. Buttons are
 * clicked, keys typed and files dropped by object name through child<T>. ScriptedDialogs records
 * every message shown and supplies the open-file answers set with expectOpenFiles. cleanup()
 * checks that the script was used up before the panel is destroyed, so a left-over answer fails
 * the test that set it.
 */
#include "support/KeyboardChecks.h"
#include "support/PanelFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TestUtil.h"
#include "workareas/gui/FileDrop.h"
#include "workareas/gui/PathLabel.h"
#include "workareas/news/gui/NewsPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace tolvane;
using namespace tolvane::testutil;

// The news panel only mirrors the news area's logic; these check the wiring: the named controls
// and their texts, the way from a click or a drop to the logic and back, and that all of it fits.
namespace {

// False where the widgets are drawn with a substitute font (the offscreen platform under Wine).
bool fontsAreWindowsOwn()
{
#ifdef Q_OS_WIN
    // On Windows only the offscreen platform means substitute fonts; on a real Windows desktop the
    // system fonts are present.
    return QGuiApplication::platformName() != u"offscreen";
#else
    // Off Windows the fonts are taken as the platform's own, so caption widths are checked there
    // too.
    return true;
#endif
}

} // namespace

class TestNewsPanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void controlsAndCaptions();
    void createAndDecryptThroughTheControls();
    void droppedFiles();
    void keyboardNamesAndStatusLine();

private:
    template <typename T> T* child(const char* name) const { return m_fx->template child<T>(name); }
    QGroupBox* group(const QString& title) const
    {
        // Groups are found by their visible title, not by object name; if two groups shared a
        // title, the first one found would win.
        for (QGroupBox* g : m_panel->findChildren<QGroupBox*>()) {
            if (g->title() == title)
                return g;
        }
        // qFatal does not return and ends the whole test run, so a missing group stops every test,
        // not only this one.
        qFatal("no group %s", qPrintable(title));
    }
    // Builds a native path under the data directory. With no name it gives the directory itself
    // plus a separator, and data("News/") ends in a separator, matching the newsDir written into
    // the key file.
    QString data(const QString& name = {}) const { return native(m_data->path() + u'/' + name); }
    // Drags the files onto target and drops them; whether the drag was taken.
    bool drop(QWidget* target, const QStringList& files)
    {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& f : files)
            urls << QUrl::fromLocalFile(f);
        mime.setUrls(urls);
        // The centre of the target in its own coordinates, so the drop lands on the target and not
        // on a child at its edge.
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // As with a real drag, a refused enter means no drop event is ever sent.
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        return dropped.isAccepted();
    }

    // Each init() replaces these directories, so no test sees files left by another.
    std::unique_ptr<QTemporaryDir> m_app;
    std::unique_ptr<QTemporaryDir> m_data;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<PanelFixture<NewsPanel>> m_fx;
    // Both point into m_fx and are valid only until m_fx is reset.
    WorkAreaFixture* m_fixture = nullptr;
    NewsPanel* m_panel = nullptr;
};

void TestNewsPanel::init()
{
    // Destroys any fixture left from an earlier test before the directories it used are replaced.
    m_fx.reset();
    m_app = std::make_unique<QTemporaryDir>();
    m_data = std::make_unique<QTemporaryDir>();
    m_dialogs.clear();
    // data() with no name is the data root, so these become siblings of the source folder.
    for (const char* dir : {"quelle", "News", "Post"})
        QVERIFY(QDir(data()).mkpath(dir));
    // The key file's news directory is where created news files go; controlsAndCaptions expects it
    // as the output path once a registration number is chosen.
    QVERIFY(writeKeyFile(m_app->path(), "hh10203", {.desKey = "geheim-123", .newsDir = data("News/")}));
    QVERIFY(installPackingLibrary(m_app->path()));
    QVERIFY(writeAll(data("quelle/Bericht.txt"), "Bericht\n"));
    QVERIFY(writeAll(data("quelle/Daten.csv"), "a;b\n"));
    // Built after the key file and sources exist, so the panel reads them when it starts.
    m_fx = std::make_unique<PanelFixture<NewsPanel>>(m_app->path(), m_dialogs);
    // The panel must be exposed, or mouse clicks and drags would not reach it.
    QVERIFY(m_fx->exposed);
    m_fixture = &m_fx->fixture;
    m_panel = &m_fx->panel;
}

void TestNewsPanel::cleanup()
{
    // Fails if an answer such as expectOpenFiles was set up but never consumed.
    VERIFY_DIALOG_SCRIPT_DONE(m_dialogs);
    m_fx.reset();
}

void TestNewsPanel::controlsAndCaptions()
{
    QCOMPARE(child<QPushButton>("bitbtnNwsGetFiles")->text(), QStringLiteral("Dateien hinzufügen"));
    QCOMPARE(child<QPushButton>("bitbtn")->text(), QStringLiteral("Datei aus Liste entfernen"));
    QCOMPARE(child<QPushButton>("bitbtnNwsErzeugen")->text(), QStringLiteral("Newsdatei erzeugen"));
    QCOMPARE(child<QPushButton>("bitbtnNwsEntschluesseln")->text(),
             QStringLiteral("Newsdatei entschlüsseln"));
    QCOMPARE(child<QCheckBox>("ckboxOpenExplorer")->text(),
             QStringLiteral("Entschlüsselte Dateien im Explorer öffnen"));
    QVERIFY(child<QCheckBox>("ckboxOpenExplorer")->isChecked());
    QCOMPARE(child<QLineEdit>("edNewsBezeichnung")->toolTip(),
             QStringLiteral("Hier muß eine beschreibende Bezeichnung für die Newsdatei eingetragen werden"));
    QVERIFY(!child<QComboBox>("cboxNwRegNr")->isEditable());
    QVERIFY(child<QPushButton>("bitbtnNwsErzeugen")->isEnabled());
    QVERIFY(child<PathLabel>("stNewsAusgabePfad"));
    QVERIFY(child<PathLabel>("stNwsAusgabepfad"));
    QVERIFY(child<QListWidget>("lbNwsSourceFiles"));

    QStringList labels;
    for (QLabel* l : m_panel->findChildren<QLabel*>()) {
        // Unnamed labels are the fixed captions. The named ones, such as the path labels, carry
        // values and are checked elsewhere.
        if (l->objectName().isEmpty())
            labels << l->text();
    }
    // Sorted so the comparison does not depend on child order. "Ablagepfad:" appears twice, once
    // in each group.
    labels.sort();
    QCOMPARE(labels, (QStringList{"Ablagepfad:", "Ablagepfad:", "Dateibebeschreibung:", "RegistrierNr."}));
    QGroupBox* creation = group("Newsdatei erzeugen");
    QGroupBox* decryption = group("Newsdatei entschlüsseln");
    QCOMPARE(child<QLineEdit>("edNewsBezeichnung")->parentWidget(), creation);
    QCOMPARE(child<QCheckBox>("ckboxOpenExplorer")->parentWidget(), decryption);

    // Everything lies inside the panel and inside its group, and no caption is cut.
    for (QWidget* w : m_panel->findChildren<QWidget*>()) {
        // Hidden widgets and separate windows have no place inside the panel, so their geometry is
        // skipped.
        if (!w->isVisibleTo(m_panel) || w->isWindow())
            continue;
        // Mapping the origin to the panel works through any depth of nesting, so the check catches
        // a widget pushed out by a parent that is itself inside the panel.
        const QRect inPanel(w->mapTo(m_panel, QPoint(0, 0)), w->size());
        QVERIFY2(m_panel->rect().contains(inPanel), qPrintable(w->objectName()));
        QVERIFY2(w->parentWidget()->rect().contains(w->geometry()), qPrintable(w->objectName()));
        // Under Wine the offscreen platform finds none of Windows' fonts, and its substitute is far
        // wider than Windows' own; the captions' widths are checked with real fonts only.
        if (fontsAreWindowsOwn() &&
            (qobject_cast<QAbstractButton*>(w) || (qobject_cast<QLabel*>(w) && !qobject_cast<PathLabel*>(w))))
            QVERIFY2(w->width() >= w->sizeHint().width(),
                     qPrintable(QStringLiteral("%1 \"%2\": %3 px wide, %4 px needed, font %5")
                                    .arg(w->objectName(), w->property("text").toString())
                                    .arg(w->width())
                                    .arg(w->sizeHint().width())
                                    .arg(w->font().family())));
    }
    // The two groups must not overlap even when each lies fully inside the panel.
    QVERIFY(!creation->geometry().intersects(decryption->geometry()));
}

void TestNewsPanel::createAndDecryptThroughTheControls()
{
    auto* combo = child<QComboBox>("cboxNwRegNr");
    auto* sources = child<QListWidget>("lbNwsSourceFiles");
    auto* description = child<QLineEdit>("edNewsBezeichnung");
    // Choosing the first registration number fills the creation output path from the key file's
    // news directory.
    combo->setCurrentIndex(0);
    QCOMPARE(child<QLabel>("stNewsAusgabePfad")->text(), data("News/"));

    // With an empty source list the logic shows a message and moves focus to the button that adds
    // files.
    QTest::mouseClick(child<QPushButton>("bitbtnNwsErzeugen"), Qt::LeftButton);
    QCOMPARE(m_dialogs.texts(), QStringList{"Bitte wählen Sie zunächst zu verschlüsselnde Dateien aus."});
    QCOMPARE(m_panel->focusWidget(), child<QPushButton>("bitbtnNwsGetFiles"));

    // The dialog returns Daten.csv first, and the list keeps that order. Bericht.txt is item 1,
    // Daten.csv is clicked at item 0 and removed, and the archive later holds only Bericht.txt.
    m_dialogs.expectOpenFiles({data("quelle/Daten.csv"), data("quelle/Bericht.txt")});
    QTest::mouseClick(child<QPushButton>("bitbtnNwsGetFiles"), Qt::LeftButton);
    QCOMPARE(sources->count(), 2);
    QCOMPARE(sources->item(1)->text(), data("quelle/Bericht.txt"));
    QTest::mouseClick(sources->viewport(), Qt::LeftButton, {},
                      sources->visualItemRect(sources->item(0)).center());
    QTest::mouseClick(child<QPushButton>("bitbtn"), Qt::LeftButton);
    QCOMPARE(sources->count(), 1);

    QTest::mouseClick(child<QPushButton>("bitbtnNwsErzeugen"), Qt::LeftButton);
    QCOMPARE(m_dialogs.texts().last(), QStringLiteral("Bitte geben Sie eine Dateibezeichnung an."));
    QCOMPARE(m_panel->focusWidget(), description);
    QTest::keyClicks(description, "Info-1");
    // Typing goes straight through to the area's description; no separate commit is needed.
    QCOMPARE(m_panel->area().description(), QStringLiteral("Info-1"));
    QTest::mouseClick(child<QPushButton>("bitbtnNwsErzeugen"), Qt::LeftButton);
    // The description "Info-1" appears as "Info_1" in the file name, which follows the
    // registration number.
    const QString file = data("News/n-hh10203-Info_1.zip.3des");
    QCOMPARE(m_dialogs.texts().last(), "Newsdatei \"" + file + "\" wurde erfolgreich erstellt.");
    // Opened with the key from the key file by tools outside this program, so the format is
    // checked as well as the round trip.
    QCOMPARE(openWithStandardTools(file, "geheim-123").keys(), QStringList{"Bericht.txt"});
    // A successful creation empties the list and the description, and opens the output folder
    // once; the fixture records that in explored.
    QCOMPARE(sources->count(), 0);
    QCOMPARE(description->text(), QString());
    QCOMPARE(m_fixture->explored, QStringList{data("News/")});

    // Unticked, the output folder is shown but not opened.
    QTest::mouseClick(child<QCheckBox>("ckboxOpenExplorer"), Qt::LeftButton);
    QVERIFY(!m_panel->area().controls().openExplorer);
    m_dialogs.expectOpenFiles({file});
    QTest::mouseClick(child<QPushButton>("bitbtnNwsEntschluesseln"), Qt::LeftButton);
    // The decrypted files go to a folder under the news directory, and the decryption path label
    // shows it.
    QCOMPARE(child<QLabel>("stNwsAusgabepfad")->text(), data("News/v_n-hh10203-Info_1.zip.3des_1"));
    QCOMPARE(filesBelow(data("News/v_n-hh10203-Info_1.zip.3des_1")).keys(), QStringList{"Bericht.txt"});
    // With the box unticked nothing new is explored, so the count stays at the one entry left by
    // the creation.
    QCOMPARE(m_fixture->explored.size(), 1);

    // Choosing the area starts over; the shared reset refills the list.
    m_panel->enterArea();
    // enterArea clears the selection and both path labels, and unticks the box that starts ticked.
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(child<QLabel>("stNewsAusgabePfad")->text(), QString());
    QCOMPARE(child<QLabel>("stNwsAusgabepfad")->text(), QString());
    QVERIFY(!child<QCheckBox>("ckboxOpenExplorer")->isChecked());
    // resetArea empties the registration list; fillRegNrList puts the given numbers back.
    m_panel->resetArea();
    QCOMPARE(combo->count(), 0);
    m_panel->fillRegNrList({"hh10203"});
    QCOMPARE(combo->count(), 1);
}

void TestNewsPanel::droppedFiles()
{
    QGroupBox* creation = group("Newsdatei erzeugen");
    QGroupBox* decryption = group("Newsdatei entschlüsseln");
    // Without a registration number the drop is refused as "Dateien hinzufügen" refuses it.
    QVERIFY(drop(creation, {data("quelle/Bericht.txt")}));
    // QTRY because the drop handling reports through the dialogs later; the drop was taken, then
    // refused by the logic's own check.
    QTRY_COMPARE(m_dialogs.shown.size(), 1);
    QVERIFY(m_dialogs.shown.first().text.startsWith("Bitte wählen Sie die Registriernummer"));
    QCOMPARE(child<QListWidget>("lbNwsSourceFiles")->count(), 0);

    // Dropped on the description, the files go to the list, not into the text.
    child<QComboBox>("cboxNwRegNr")->setCurrentIndex(0);
    // A folder among the files refuses the whole drop.
    QVERIFY(!drop(creation, {data("quelle")}));
    // One folder among files is enough for the enter event to be refused, so neither file is
    // added.
    QVERIFY(!drop(creation, {data("quelle/Bericht.txt"), data("quelle")}));
    QVERIFY(
        drop(child<QLineEdit>("edNewsBezeichnung"), {data("quelle/Bericht.txt"), data("quelle/Daten.csv")}));
    // Dropped on the line edit inside the creation group, the files reach the list in the order
    // dropped.
    QTRY_COMPARE(child<QListWidget>("lbNwsSourceFiles")->count(), 2);
    QCOMPARE(child<QListWidget>("lbNwsSourceFiles")->item(1)->text(), data("quelle/Daten.csv"));
    QCOMPARE(child<QLineEdit>("edNewsBezeichnung")->text(), QString());

    // News files dropped on "Newsdatei entschlüsseln" are decrypted.
    QVERIFY(makeWithStandardTools(data("Post/n-hh10203-Info.zip.3des"), {{"a.txt", "a"}}, "geheim-123"));
    // Any other file is named by the news-file name check, as if chosen in the dialog.
    QVERIFY(drop(decryption, {data("quelle/Bericht.txt")}));
    QTRY_COMPARE(m_dialogs.shown.size(), 2);
    QVERIFY2(m_dialogs.shown.last().text.contains("\"bericht.txt\""),
             qPrintable(m_dialogs.shown.last().text));
    // The check box lies in the decryption group, so a drop on it counts as a drop on that group.
    QVERIFY(drop(child<QCheckBox>("ckboxOpenExplorer"), {data("Post/n-hh10203-Info.zip.3des")}));
    QTRY_COMPARE(child<QLabel>("stNwsAusgabepfad")->text(), data("News/v_n-hh10203-Info.zip.3des"));
    QCOMPARE(filesBelow(data("News/v_n-hh10203-Info.zip.3des")), (QMap<QString, QByteArray>{{"a.txt", "a"}}));
    // init() leaves the box ticked in this test, so the output folder is opened here.
    QCOMPARE(m_fixture->explored, QStringList{data("News/v_n-hh10203-Info.zip.3des")});
    // The decryption leaves the creation list alone and shows no message.
    QCOMPARE(child<QListWidget>("lbNwsSourceFiles")->count(), 2);
    QCOMPARE(m_dialogs.shown.size(), 2);
    // Both groups say what they take.
    QCOMPARE(creation->toolTip(), QString::fromUtf8(FileDrop::kHint));
    QCOMPARE(decryption->toolTip(), QString::fromUtf8(FileDrop::kHint));
}

void TestNewsPanel::keyboardNamesAndStatusLine()
{
    m_panel->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_panel));
    // Walks Tab from the registration combo and lists each step that leaves the expected order.
    const QStringList tabProblems = tabOrderProblems(m_panel, child<QWidget>("cboxNwRegNr"));
    QVERIFY2(tabProblems.isEmpty(), qPrintable(tabProblems.join(u'\n')));
    // Exactly eight controls take keyboard focus.
    QCOMPARE(reachableControls(m_panel).size(), 8);
    // Each control's accessible name must match its caption; the path labels share "Ablagepfad"
    // without the colon.
    const QStringList differing =
        namesDiffering(m_panel, {{"cboxNwRegNr", "RegistrierNr."},
                                 {"lbNwsSourceFiles", "Zu verschlüsselnde Dateien"},
                                 {"bitbtnNwsGetFiles", "Dateien hinzufügen"},
                                 {"bitbtn", "Datei aus Liste entfernen"},
                                 {"edNewsBezeichnung", "Dateibebeschreibung"},
                                 {"stNewsAusgabePfad", "Ablagepfad"},
                                 {"bitbtnNwsErzeugen", "Newsdatei erzeugen"},
                                 {"bitbtnNwsEntschluesseln", "Newsdatei entschlüsseln"},
                                 {"ckboxOpenExplorer", "Entschlüsselte Dateien im Explorer öffnen"},
                                 {"stNwsAusgabepfad", "Ablagepfad"}});
    QVERIFY2(differing.isEmpty(), qPrintable(differing.join(u'\n')));
    QCOMPARE(unnamedControls(m_panel), QStringList());
    // The list must draw a focus indication when it has focus.
    QVERIFY(showsFocus(child<QWidget>("lbNwsSourceFiles")));

    // The status line says how the creation went.
    auto* status = child<QLabel>("stNwsStatus");
    child<QComboBox>("cboxNwRegNr")->setCurrentIndex(0);
    m_dialogs.expectOpenFiles({data("quelle/Bericht.txt")});
    QTest::mouseClick(child<QPushButton>("bitbtnNwsGetFiles"), Qt::LeftButton);
    QTest::keyClicks(child<QLineEdit>("edNewsBezeichnung"), "Info");
    QTest::mouseClick(child<QPushButton>("bitbtnNwsErzeugen"), Qt::LeftButton);
    // The status line names only the file, without its folder.
    QCOMPARE(status->text(), QStringLiteral("Newsdatei n-hh10203-Info.zip.3des erstellt."));
    m_panel->resetArea();
    // The shared reset also clears the status line.
    QCOMPARE(status->text(), QString());
}

QTEST_MAIN(TestNewsPanel)
#include "tst_newspanel.moc"
