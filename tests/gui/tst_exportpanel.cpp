/*
 * Qt Test cases that drive ExportPanel inside a PanelFixture: its captions and layout, a whole
 * export from picking transactions to the written file, BusyDialog running work on a worker
 * thread, and keyboard, accessibility and status-line behaviour. init gives each test fresh app
 * and data folders, a key file for hh10203 whose export directory is data("Export/"), and the
 * packing library before building the fixture. Source files are written into quelle and chosen
 * through scripted open dialogs, and cleanup checks every scripted dialog was used.
 */
#include "platform/gui/BusyDialog.h"
#include "support/KeyboardChecks.h"
#include "support/PanelFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TestUtil.h"
#include "workareas/export/gui/ExportPanel.h"
#include "workareas/gui/PathLabel.h"
#include "workareas/gui/ShellFileView.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

using namespace tolvane;
using namespace tolvane::testutil;

// The export panel only mirrors the export area's logic; these check the wiring: the named
// controls, the path from a click to the logic and back, and the busy dialog of the library call.
class TestExportPanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void controlsAndCaptions();
    void aWholeExportThroughTheControls();
    void busyDialogKeepsTheWindowAlive();
    void keyboardNamesAndStatusLine();

private:
    // Looks up a named control below the panel through the fixture, by the object names the tests
    // rely on.
    template <typename T> T* child(const char* name) const { return m_fx->template child<T>(name); }
    // Joins the name to the data folder with native separators, so paths compare equal to the
    // label texts; data() is the folder plus a separator.
    QString data(const QString& name = {}) const { return native(m_data->path() + u'/' + name); }

    std::unique_ptr<QTemporaryDir> m_app;
    std::unique_ptr<QTemporaryDir> m_data;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<PanelFixture<ExportPanel>> m_fx;
    ExportPanel* m_panel = nullptr;
};

void TestExportPanel::init()
{
    m_app = std::make_unique<QTemporaryDir>();
    m_data = std::make_unique<QTemporaryDir>();
    m_dialogs.clear();
    QVERIFY(QDir(data()).mkpath("quelle"));
    QVERIFY(QDir(data()).mkpath("Export"));
    // Sets the target folder shown in stZielPath and used for the written files; the key is what
    // the generation encrypts with.
    QVERIFY(writeKeyFile(m_app->path(), "hh10203", {.desKey = "geheim-123", .exportDir = data("Export/")}));
    QVERIFY(installPackingLibrary(m_app->path()));
    m_fx = std::make_unique<PanelFixture<ExportPanel>>(m_app->path(), m_dialogs);
    // Geometry, click and focus checks need the panel on the screen.
    QVERIFY(m_fx->exposed);
    m_panel = &m_fx->panel;
}

void TestExportPanel::cleanup()
{
    VERIFY_DIALOG_SCRIPT_DONE(m_dialogs);
    m_fx.reset();
}

void TestExportPanel::controlsAndCaptions()
{
    QCOMPARE(child<QPushButton>("bitbtnSearchExport")->text(), QStringLiteral("ändern"));
    QCOMPARE(child<QPushButton>("bitbtnGetTransaktion")->text(), QStringLiteral("Transaktionen auswählen"));
    QCOMPARE(child<QPushButton>("bitbtnGetTransaktion")->toolTip(),
             QStringLiteral("Wählen Sie hier die zu verschlüsselnden Exporte aus."));
    QCOMPARE(child<QPushButton>("bitbtnDelete")->text(), QStringLiteral("Datei aus Liste entfernen"));
    QCOMPARE(child<QPushButton>("bitbtnErzeugen")->text(), QStringLiteral(">> 3DES"));
    QCOMPARE(child<QPushButton>("bitbtnErzeugen")->toolTip(),
             QStringLiteral("Erzeugen der verschlüsselten Transaktionsdatei"));
    QCOMPARE(child<QPushButton>("bitbtnExpOpenDir")->text(), QStringLiteral("Pfad im Explorer öffnen"));
    // Unnamed labels are the fixed captions; the expected list keeps their leading and trailing
    // spaces, so a trimmed caption fails.
    QStringList labels;
    for (QLabel* l : m_panel->findChildren<QLabel*>()) {
        if (l->objectName().isEmpty())
            labels << l->text();
    }
    labels.sort();
    QCOMPARE(labels, (QStringList{"   Exportquelle", "   Registriernummer", "Ablageverzeichnis",
                                  "Exportdateien", "Transaktionen", "Transaktionsdateien "}));
    // Everything fits the panel beside the side bar.
    for (QWidget* w : m_panel->findChildren<QWidget*>()) {
        if (w->isVisibleTo(m_panel))
            QVERIFY2(m_panel->rect().contains(w->geometry()), qPrintable(w->objectName()));
    }
    // One key file gives exactly one registration number, and the combo allows no typed entries.
    QCOMPARE(child<QComboBox>("cboxExRegnr")->count(), 1);
    QVERIFY(!child<QComboBox>("cboxExRegnr")->isEditable());
}

void TestExportPanel::aWholeExportThroughTheControls()
{
    // Each file's content is its own name; the extension is the transaction number, so Header.4
    // and Daten.4 share transaction 4.
    for (const char* name : {"Header.4", "Daten.4", "Header.5"})
        QVERIFY(writeAll(data("quelle/") + name, name));
    child<QComboBox>("cboxExRegnr")->setCurrentIndex(0);
    // Choosing the registration number fills the target path from the key file; the explorer
    // button stays disabled until something was written.
    QCOMPARE(child<QLabel>("stZielPath")->text(), data("Export/"));
    QVERIFY(child<ShellFileView>("slExpAusgabe")->isVisible());
    QVERIFY(!child<QPushButton>("bitbtnExpOpenDir")->isEnabled());

    // The order of the dialog's paths does not decide the list's order: transaction 4 is listed
    // first and selected, and 5 comes second.
    m_dialogs.expectOpenFiles({data("quelle/Header.5"), data("quelle/Header.4")});
    QTest::mouseClick(child<QPushButton>("bitbtnGetTransaktion"), Qt::LeftButton);
    auto* transactions = child<QListWidget>("lbExpTransaktionen");
    auto* files = child<QListWidget>("lbExpQuelle");
    QCOMPARE(transactions->count(), 2);
    QCOMPARE(transactions->item(1)->text(), QStringLiteral("hh10203 - Transaktion 5"));
    QCOMPARE(transactions->currentRow(), 0);
    // Transaction 4 lists two files although only Header.4 was chosen, so the panel adds the other
    // file of that number from the source folder.
    QCOMPARE(files->count(), 2);
    QCOMPARE(child<QLabel>("stquellpath")->text(), data("quelle/"));
    QVERIFY(child<QPushButton>("bitbtnErzeugen")->isVisible());
    QVERIFY(child<QPushButton>("bitbtnDelete")->isEnabled());
    QVERIFY(child<QPushButton>("bitbtnSearchExport")->isEnabled());

    // Showing transaction 5 and removing its only file hides ">> 3DES".
    QTest::mouseClick(transactions->viewport(), Qt::LeftButton, {},
                      transactions->visualItemRect(transactions->item(1)).center());
    // Showing transaction 5 lists its single file, Header.5.
    QCOMPARE(files->count(), 1);
    QCOMPARE(files->item(0)->text(), QStringLiteral("Header.5"));
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(files->item(0)).center());
    QTest::mouseClick(child<QPushButton>("bitbtnDelete"), Qt::LeftButton);
    QCOMPARE(files->count(), 0);
    // With no file left for the shown transaction, the generate button is hidden.
    QVERIFY(!child<QPushButton>("bitbtnErzeugen")->isVisible());

    m_dialogs.expectOpenFiles({data("quelle/Header.4")});
    QTest::mouseClick(child<QPushButton>("bitbtnGetTransaktion"), Qt::LeftButton);
    // Generating with only transaction 4 writes one file named after the registration number and
    // the transaction, then empties the list.
    QTest::mouseClick(child<QPushButton>("bitbtnErzeugen"), Qt::LeftButton);
    QVERIFY2(m_dialogs.shown.isEmpty(), qPrintable(m_dialogs.texts().join(u'\n')));
    QVERIFY(QFile::exists(data("Export/t-hh10203-4.zip.3des")));
    QCOMPARE(transactions->count(), 0);
    QVERIFY(!child<QPushButton>("bitbtnErzeugen")->isVisible());
    auto* view = child<ShellFileView>("slExpAusgabe");
    // The view picks up the new file asynchronously, so its names are polled.
    QTRY_COMPARE(view->names(), QStringList{"t-hh10203-4.zip.3des"});

    // An error of a handler reaches the generic box, and the panel goes on.
    QVERIFY(writeAll(data("quelle/Header.txt"), "x"));
    // The extension txt is no number, so the handler raises an error; the application's generic
    // box shows it and the panel adds no transaction.
    m_dialogs.expectOpenFiles({data("quelle/Header.txt")});
    QTest::mouseClick(child<QPushButton>("bitbtnGetTransaktion"), Qt::LeftButton);
    QCOMPARE(m_dialogs.shown.last().caption, QStringLiteral("Tolvane - Datencrypter"));
    QCOMPARE(m_dialogs.shown.last().text, QStringLiteral("'txt' ist kein gültiger Integerwert."));
    QCOMPARE(transactions->count(), 0);
    m_dialogs.shown.clear();

    // A target directory that is not there: the message, and the focus on "ändern".
    m_dialogs.expectOpenFiles({data("quelle/Header.4")});
    // Picks a transaction first so the generate button is there when the folder has gone.
    QTest::mouseClick(child<QPushButton>("bitbtnGetTransaktion"), Qt::LeftButton);
#ifdef Q_OS_WIN
    // The file view keeps a watch on Export, and on Windows that keeps the folder from being
    // removed.
    QSKIP("The file view watches the target directory, and Windows removes no folder that is watched.");
#endif
    // Removed only after picking, so the check for the folder happens at the generate click.
    QVERIFY(QDir(data("Export")).removeRecursively());
    QTest::mouseClick(child<QPushButton>("bitbtnErzeugen"), Qt::LeftButton);
    QCOMPARE(m_dialogs.texts(),
             QStringList{"Bevor Sie Ihre Exportdateien verschlüsseln, geben Sie bitte einen "
                         "gültigen Ausgabepfad an."});
    // After the message, the focus goes to the button that changes the target folder.
    QCOMPARE(m_panel->focusWidget(), child<QPushButton>("bitbtnSearchExport"));
}

// The library call runs on a worker thread while an application-modal dialog shows what is
// written; the event loop goes on meanwhile, and its closing resets nothing.
void TestExportPanel::busyDialogKeepsTheWindowAlive()
{
    // The lambdas capture these by reference; they are read only after BusyDialog::run has
    // returned.
    Qt::HANDLE worker = nullptr;
    int ticks = 0;
    QString shownFile;
    QString shownStep;
    bool modal = false;
    // The timer can only fire while run is blocked if the event loop keeps running; each tick also
    // samples the dialog on screen.
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] {
        ++ticks;
        // Only a BusyDialog counts, so other modal widgets are ignored.
        if (auto* busy = qobject_cast<BusyDialog*>(QApplication::activeModalWidget())) {
            modal = busy->windowModality() == Qt::ApplicationModal;
            shownFile = busy->findChild<QLabel*>("stBusyFile")->text();
            shownStep = busy->findChild<QLabel*>("stBusyStep")->text();
        }
    });
    timer.start(20);
    auto* combo = child<QComboBox>("cboxExRegnr");
    combo->setCurrentIndex(0);
    m_panel->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_panel));
    // The focus is set before the dialog, so the end of the test can check it comes back to the
    // same control.
    combo->setFocus();
    BusyDialog::run({"t-hh10203-4.zip.3des", "Transaktion 2 von 5", true}, [&worker] {
        // The worker records its thread and sleeps long enough for the timer to fire several
        // times.
        worker = QThread::currentThreadId();
        QThread::msleep(400);
    });
    timer.stop();
    QVERIFY(worker != nullptr);
    QVERIFY(worker != QThread::currentThreadId());
    // At 20 ms a tick, the 400 ms sleep allows about twenty; five leaves room for a slow machine
    // while still proving the loop ran.
    QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
    QVERIFY(modal);
    QCOMPARE(shownFile, QStringLiteral("t-hh10203-4.zip.3des"));
    QCOMPARE(shownStep, QStringLiteral("Transaktion 2 von 5"));
    // Once run returns the dialog has gone, so no modal widget is left.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QTest::qWait(50);
    // The short wait lets queued events arrive; an activation reset on the dialog's closing would
    // have cleared the combo.
    QCOMPARE(combo->currentIndex(), 0); // no reset of the work areas
    // No busy cursor is left over after the run.
    QVERIFY(QApplication::overrideCursor() == nullptr);
    // The window is active again, with the focus where it was.
    QTRY_COMPARE(QApplication::activeWindow(), m_panel);
    QTRY_COMPARE(QApplication::focusWidget(), combo);
}

// Tab walks every control in the order of the screen; each has the name of its caption for
// assistive technology, the lists show when they have the focus, and the status line says how
// the generation went until the next reset.
void TestExportPanel::keyboardNamesAndStatusLine()
{
    for (const char* name : {"Header.4", "Header.5"})
        QVERIFY(writeAll(data("quelle/") + name, name));
    child<QComboBox>("cboxExRegnr")->setCurrentIndex(0);
    // Two transactions, so the generation below writes two files.
    m_dialogs.expectOpenFiles({data("quelle/Header.4"), data("quelle/Header.5")});
    QTest::mouseClick(child<QPushButton>("bitbtnGetTransaktion"), Qt::LeftButton);
    m_panel->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_panel));

    QWidget* panel = m_panel;
    // The tab walk starts at the registration combo and reports each control reached out of screen
    // order.
    const QStringList tabProblems = tabOrderProblems(panel, child<QWidget>("cboxExRegnr"));
    QVERIFY2(tabProblems.isEmpty(), qPrintable(tabProblems.join(u'\n')));
    // Nine controls take the Tab focus once both transactions are listed.
    QCOMPARE(reachableControls(panel).size(), 9);
    // ">> 3DES" stands left of "Datei aus Liste entfernen".
    const QList<QWidget*> walk = tabWalk(panel, child<QWidget>("cboxExRegnr"));
    // The two buttons come in screen order from left to right, so the generate button is reached
    // first.
    QVERIFY(walk.indexOf(child<QWidget>("bitbtnErzeugen")) < walk.indexOf(child<QWidget>("bitbtnDelete")));

    // Each control's accessible name must equal its caption on screen.
    const QStringList differing = namesDiffering(panel, {{"cboxExRegnr", "Registriernummer"},
                                                         {"stquellpath", "Exportquelle"},
                                                         {"stZielPath", "Ablageverzeichnis"},
                                                         {"bitbtnSearchExport", "ändern"},
                                                         {"bitbtnGetTransaktion", "Transaktionen auswählen"},
                                                         {"lbExpTransaktionen", "Transaktionen"},
                                                         {"lbExpQuelle", "Exportdateien"},
                                                         {"slExpAusgabe", "Transaktionsdateien"},
                                                         {"bitbtnErzeugen", ">> 3DES"},
                                                         {"bitbtnDelete", "Datei aus Liste entfernen"},
                                                         {"bitbtnExpOpenDir", "Pfad im Explorer öffnen"}});
    QVERIFY2(differing.isEmpty(), qPrintable(differing.join(u'\n')));
    QCOMPARE(unnamedControls(panel), QStringList());
    // A static text's name is its caption; what it shows is the description.
    QCOMPARE(accessibleText(child<QWidget>("stZielPath"), QAccessible::Description), data("Export/"));
    for (QWidget* list :
         std::initializer_list<QWidget*>{child<QWidget>("lbExpTransaktionen"), child<QWidget>("lbExpQuelle"),
                                         child<ShellFileView>("slExpAusgabe")->itemView()})
        QVERIFY2(showsFocus(list), qPrintable(controlName(list)));

    auto* status = child<QLabel>("stExpStatus");
    // Nothing has been generated yet, so the status line is empty.
    QCOMPARE(status->text(), QString());
    QTest::mouseClick(child<QPushButton>("bitbtnErzeugen"), Qt::LeftButton);
    // The count in the status line equals the two transactions listed.
    QCOMPARE(status->text(), QStringLiteral("2 Transaktionsdateien erzeugt."));
    QVERIFY(status->isVisible());
    m_fx->enter(); // the side bar resets the area
    // A reset from the side bar clears the status line again.
    QCOMPARE(status->text(), QString());
}

// Creates the QApplication and runs every private slot of the class, with init and cleanup around
// each.
QTEST_MAIN(TestExportPanel)
#include "tst_exportpanel.moc"
