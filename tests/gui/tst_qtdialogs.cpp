/*
 * Tests QtDialogs against real Qt dialogs. Each blocking QtDialogs call is preceded by onModal,
 * whose zero-delay timer fires inside the dialog's own event loop. The check finds the active
 * modal widget, inspects its title, texts and buttons, and answers it with a key or a click. Where
 * a dialog asks a question of its own, a check arms onModal again before the action that triggers
 * it, so the nested box is answered too. onModal has to come before the blocking call, because
 * nothing runs between the dialog showing and its loop ending except queued events.
 */
#include "platform/gui/QtDialogs.h"

#include "support/TestUtil.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

using namespace tolvane;

namespace {

// Runs check on the next modal window once it is shown. A check that failed half-way leaves the
// window open; it is closed then, so the test ends with its failure instead of waiting.
void onModal(std::function<void(QWidget*)> check)
{
    // A zero timer runs once an event loop processes it, which here is the modal loop of the
    // dialog opened just after this call.
    QTimer::singleShot(0, qApp, [check] {
        QWidget* modal = nullptr;
        // Waits until a modal widget is active, since the timer can fire before the dialog is
        // shown.
        QTRY_VERIFY((modal = QApplication::activeModalWidget()) != nullptr);
        // Guarded, because the check may close the dialog and it may then be deleted; the pointer
        // becomes null instead of dangling.
        const QPointer<QDialog> dialog = qobject_cast<QDialog*>(modal);
        check(modal);
        // Only a dialog still open after the check, that is, one the check did not answer, is
        // rejected here.
        if (dialog && dialog->isVisible())
            dialog->reject();
    });
}

QStringList buttonTexts(QMessageBox* box)
{
    QStringList texts;
    for (QAbstractButton* b : box->buttons())
        texts << b->text();
    // Sorted so the expected lists do not depend on the platform's button order.
    texts.sort();
    return texts;
}

QPushButton* openButton(QWidget* dialog)
{
    auto* box = dialog->findChild<QDialogButtonBox*>();
    // Null where the dialog has no button box or the box has no Open button.
    return box ? box->button(QDialogButtonBox::Open) : nullptr;
}

// Types text into the file name field of a file dialog, as the user does.
QLineEdit* typeFileName(QWidget* dialog, const QString& text)
{
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!edit)
        return nullptr;
    // Typed into the focused field: the dialog rewrites a field without focus from its selection.
    dialog->activateWindow();
    edit->setFocus();
    // Gives up with null if focus has not arrived within qWaitFor's default timeout.
    if (!QTest::qWaitFor([edit] { return edit->hasFocus(); }))
        return nullptr;
    // Clears any name the dialog prefilled, so the typed text stands alone.
    edit->clear();
    QTest::keyClicks(edit, text);
    return edit;
}

QAbstractButton* buttonNamed(QMessageBox* box, const QString& text)
{
    // Compared exactly, including the & mnemonic marker, as in "&Ja".
    for (QAbstractButton* b : box->buttons()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

} // namespace

class TestQtDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void messageBoxes_data();
    void messageBoxes();
    void genericErrorBox();
    void chooserCreatesTypedDirectoryAfterYes();
    void openFilesTakesTypedNamesThatNeedNotExist_data();
    void openFilesTakesTypedNamesThatNeedNotExist();
    void openFilesTakesSeveralSelectedFiles();
    void openExistingFilesRefusesTypedNewNames();
    void inputDialog();
    void focusReturnsToTheOpeningControl_data();
    void focusReturnsToTheOpeningControl();
};

void TestQtDialogs::messageBoxes_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QStringList>("texts");
    // The answer Escape gives: Ok for a single button, No for yes/no, Cancel where Cancel is
    // offered.
    QTest::addColumn<int>("escapeAnswer");
    using K = Dialogs::Kind;
    using B = Dialogs::Buttons;
    using A = Dialogs::Answer;
    QTest::newRow("information") << int(K::Information) << int(B::Ok) << "Informationen" << int(QMessageBox::Information)
                                 << QStringList{"OK"} << int(A::Ok);
    QTest::newRow("error") << int(K::Error) << int(B::Ok) << "Fehler" << int(QMessageBox::Critical)
                           << QStringList{"OK"} << int(A::Ok);
    QTest::newRow("warning") << int(K::Warning) << int(B::Ok) << "Warnung" << int(QMessageBox::Warning)
                             << QStringList{"OK"} << int(A::Ok);
    QTest::newRow("yes/no") << int(K::Confirmation) << int(B::YesNo) << "Bestätigung" << int(QMessageBox::Question)
                            << QStringList{"&Ja", "&Nein"} << int(A::No);
    QTest::newRow("yes/no/cancel") << int(K::Confirmation) << int(B::YesNoCancel) << "Bestätigung"
                                   << int(QMessageBox::Question) << QStringList{"&Ja", "&Nein", "Abbrechen"}
                                   << int(A::Cancel);
}

void TestQtDialogs::messageBoxes()
{
    QFETCH(int, kind);
    QFETCH(int, buttons);
    QFETCH(QString, caption);
    QFETCH(int, icon);
    QFETCH(QStringList, texts);
    QFETCH(int, escapeAnswer);
    QtDialogs dialogs;

    // Escape first, then the first button (Yes where there is one) by Enter.
    for (const bool escape : {true, false}) {
        bool checked = false;
        onModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), caption);
            QCOMPARE(box->text(), QStringLiteral("Eine Frage?"));
            QCOMPARE(int(box->icon()), icon);
            QCOMPARE(buttonTexts(box), texts);
            checked = true;
            // Pressed on the box itself; Return takes its default button.
            QTest::keyClick(box, escape ? Qt::Key_Escape : Qt::Key_Return);
        });
        const auto answer = dialogs.message(Dialogs::Kind(kind), QStringLiteral("Eine Frage?"), Dialogs::Buttons(buttons));
        QVERIFY(checked);
        if (escape)
            QCOMPARE(int(answer), escapeAnswer);
        else
            QCOMPARE(answer, texts.size() > 1 ? Dialogs::Answer::Yes : Dialogs::Answer::Ok);
    }
}

void TestQtDialogs::genericErrorBox()
{
    QtDialogs dialogs;
    QString seen;
    onModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("Tolvane - Datencrypter"));
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(buttonTexts(box), QStringList{"OK"});
        seen = box->text();
        // The only button is OK, so the first one is it.
        box->buttons().first()->click();
    });
    dialogs.genericError(QStringLiteral("Dateizugriff verweigert"));
    // genericError adds the full stop to the given text.
    QCOMPARE(seen, QStringLiteral("Dateizugriff verweigert."));
}

// Typing a directory that does not exist asks first; No keeps the chooser open, Yes creates it
// with its parents and closes.
void TestQtDialogs::chooserCreatesTypedDirectoryAfterYes()
{
    QTemporaryDir dir;
    // Two levels that do not exist, so creating the directory needs its parent as well.
    const QString wanted = QDir::toNativeSeparators(dir.path() + QStringLiteral("/neu/tiefer"));
    QtDialogs dialogs;
    int questions = 0;
    onModal([&](QWidget* w) {
        auto* chooser = qobject_cast<DirectoryChooser*>(w);
        QVERIFY(chooser);
        QCOMPARE(chooser->windowTitle(), QStringLiteral("Verzeichnis auswählen"));
        // The chooser starts in the directory passed to chooseDirectory.
        QCOMPARE(chooser->directory().absolutePath(), dir.path());
        auto* edit = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        edit->setText(wanted);
        for (const QString answer : {"&Nein", "&Ja"}) {
            // answer is captured by value because the loop variable changes before the nested
            // check runs.
            onModal([&, answer](QWidget* q) {
                auto* box = qobject_cast<QMessageBox*>(q);
                QVERIFY(box);
                QCOMPARE(box->windowTitle(), QStringLiteral("Bestätigung"));
                QCOMPARE(box->text(),
                         QStringLiteral("Das angegebene Verzeichnis existiert nicht. Soll es angelegt werden?"));
                ++questions;
                buttonNamed(box, answer)->click();
            });
            // accept() asks the question inside its own modal loop, and the nested onModal answers
            // it. After No the chooser stays open and nothing is created; after Yes both levels
            // are made and the chooser closes.
            chooser->accept();
            if (answer == u"&Nein") {
                QVERIFY(chooser->isVisible());
                QVERIFY(!QFileInfo::exists(wanted));
            }
        }
    });
    const QString chosen = dialogs.chooseDirectory(dir.path());
    // One question for each accept, No and then Yes.
    QCOMPARE(questions, 2);
    QCOMPARE(chosen, wanted);
    QVERIFY(QFileInfo(wanted).isDir());

    // An existing directory is taken without a question; Abbrechen gives nothing.
    onModal([&](QWidget* w) {
        auto* chooser = qobject_cast<DirectoryChooser*>(w);
        QVERIFY(chooser);
        // Opened on the directory just created, which now exists.
        QCOMPARE(QDir::toNativeSeparators(chooser->directory().absolutePath()), wanted);
        chooser->accept();
    });
    QCOMPARE(dialogs.chooseDirectory(wanted), wanted);
    // Rejecting the chooser is the Abbrechen path; it yields an empty string.
    onModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    QCOMPARE(dialogs.chooseDirectory(wanted), QString());
    // The count is unchanged, so taking the existing directory asked nothing.
    QCOMPARE(questions, 2);
}

// The export's and the news area's open dialog: the typed names need not exist, one or several
// ("a" "b"), relative to the folder shown or with their full path, taken by Enter or by the button.
void TestQtDialogs::openFilesTakesTypedNamesThatNeedNotExist_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected"); // relative to the folder shown, "@" the other folder
    QTest::addColumn<bool>("enter");
    QTest::newRow("two, one missing")
        << "\"Header.4\" \"Header.5\"" << QStringList{"Header.4", "Header.5"} << false;
    // A single name may be typed without quotes.
    QTest::newRow("one missing") << "Header.7" << QStringList{"Header.7"} << true;
    QTest::newRow("full path and name")
        << "\"@/neu.txt\" \"Header.4\"" << QStringList{"@/neu.txt", "Header.4"} << true;
    QTest::newRow("three missing") << "\"x.1\" \"x.2\" \"x.3\"" << QStringList{"x.1", "x.2", "x.3"} << false;
}

void TestQtDialogs::openFilesTakesTypedNamesThatNeedNotExist()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    QFETCH(bool, enter);
    QTemporaryDir dir;
    QTemporaryDir other;
    QVERIFY(testutil::writeAll(dir.filePath("Header.4"), "h"));
    // "@" in the typed text becomes the second folder, giving a full path outside the folder
    // shown.
    typed.replace(u'@', other.path());
    // Expected names become native absolute paths: "Header.7" turns into dir/Header.7, "@/neu.txt"
    // into other/neu.txt.
    for (QString& name : expected)
        name =
            QDir::toNativeSeparators(name.startsWith(u'@') ? other.path() + name.mid(1) : dir.filePath(name));

    FileDialogOptions options;
    options.title = QStringLiteral("Transaktionen auswählen");
    options.filter = QStringLiteral("Alle Dateien (*.*)");
    options.initialDir = dir.path();
    options.multiSelect = true;
    // mustExist false is what lets names of files that do not exist be taken.
    options.mustExist = false;
    QtDialogs dialogs;
    bool checked = false;
    onModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Transaktionen auswählen"));
        QCOMPARE(dialog->directory().absolutePath(), dir.path());
        QLineEdit* edit = typeFileName(dialog, typed);
        QVERIFY(edit);
        QPushButton* open = openButton(dialog);
        QVERIFY(open);
        // The Open button carries the German text with its mnemonic.
        QCOMPARE(open->text(), QStringLiteral("Ö&ffnen"));
        // Open stays enabled even though some typed names do not exist.
        QVERIFY(open->isEnabled());
        checked = true;
        if (enter)
            QTest::keyClick(edit, Qt::Key_Return);
        else
            open->click();
    });
    const QStringList chosen = dialogs.openFiles(options);
    QVERIFY(checked);
    // Results keep the typed order, including the name that exists between missing ones.
    QCOMPARE(chosen, expected);
}

// Several existing files picked in the list (Ctrl+click) are taken, as before.
void TestQtDialogs::openFilesTakesSeveralSelectedFiles()
{
    QTemporaryDir dir;
    for (const char* name : {"Header.4", "Header.5", "Daten.4"})
        QVERIFY(testutil::writeAll(dir.filePath(name), "x"));
    FileDialogOptions options;
    options.initialDir = dir.path();
    options.multiSelect = true;
    options.mustExist = false;
    QtDialogs dialogs;
    onModal([&](QWidget* w) {
        auto* view = w->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        QVERIFY(view);
        // Extended selection is what lets Ctrl+click add a second file.
        QCOMPARE(view->selectionMode(), QAbstractItemView::ExtendedSelection);
        QAbstractItemModel* model = view->model();
        const auto rowOf = [&](const QString& name) {
            // Scans only the rows under the view's root index, the folder shown.
            for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
                const QModelIndex index = model->index(row, 0, view->rootIndex());
                if (index.data().toString() == name)
                    return index;
            }
            return QModelIndex();
        };
        // The file model fills in the background, so the rows are waited for.
        QTRY_VERIFY(rowOf("Header.5").isValid() && rowOf("Header.4").isValid());
        view->setFocus();
        // A plain click selects Header.4; the Ctrl+click then adds Header.5 without dropping it.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(rowOf("Header.4")).center());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          view->visualRect(rowOf("Header.5")).center());
        QCOMPARE(view->selectionModel()->selectedRows().size(), 2);
        openButton(w)->click();
    });
    // Returned in the order they were selected, each as a native absolute path.
    QCOMPARE(dialogs.openFiles(options), (QStringList{QDir::toNativeSeparators(dir.filePath("Header.4")),
                                                      QDir::toNativeSeparators(dir.filePath("Header.5"))}));
}

// Where the files must exist (answer files, key files), a typed name that does not exist is not
// taken.
void TestQtDialogs::openExistingFilesRefusesTypedNewNames()
{
    QTemporaryDir dir;
    QVERIFY(testutil::writeAll(dir.filePath("a-hh10203-4.zip.3des"), "x"));
    FileDialogOptions options;
    options.initialDir = dir.path();
    options.multiSelect = true;
    options.mustExist = true;
    QtDialogs dialogs;
    bool checked = false;
    onModal([&](QWidget* w) {
        // A typed name that does not exist disables Open while mustExist is set.
        QVERIFY(typeFileName(w, "a-hh10203-5.zip.3des"));
        QVERIFY(!openButton(w)->isEnabled());
        // The quoted name of the existing file enables Open again.
        QVERIFY(typeFileName(w, "\"a-hh10203-4.zip.3des\""));
        QVERIFY(openButton(w)->isEnabled());
        checked = true;
        // Rejected, so openFiles returns an empty list.
        qobject_cast<QDialog*>(w)->reject();
    });
    QCOMPARE(dialogs.openFiles(options), QStringList());
    QVERIFY(checked);
}

void TestQtDialogs::inputDialog()
{
    QtDialogs dialogs;
    onModal([](QWidget* w) {
        QCOMPARE(w->windowTitle(), QStringLiteral("Neue Registriernummer"));
        QStringList texts;
        for (auto* b : w->findChildren<QPushButton*>())
            texts << b->text();
        texts.sort();
        QCOMPARE(texts, (QStringList{"Abbrechen", "OK"}));
        auto* edit = w->findChild<QLineEdit*>();
        QVERIFY(edit);
        // The field starts empty because an empty default was passed.
        QCOMPARE(edit->text(), QString());
        QTest::keyClicks(edit, QStringLiteral("hh10205"));
        // Return accepts, and inputText returns the typed text in the optional.
        QTest::keyClick(edit, Qt::Key_Return);
    });
    QCOMPARE(dialogs.inputText(QStringLiteral("Neue Registriernummer"), QStringLiteral("Nummer?"), QString()),
             std::optional<QString>(QStringLiteral("hh10205")));
    // Escape cancels, which inputText reports as nullopt rather than as an empty string.
    onModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    QCOMPARE(dialogs.inputText(QStringLiteral("Neue Registriernummer"), QStringLiteral("Nummer?"), QString()),
             std::nullopt);
}

// After every dialog, and after a question asked inside one, the window that opened it is active
// again and the control that opened it has the focus.
void TestQtDialogs::focusReturnsToTheOpeningControl_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("message box") << "message";
    QTest::newRow("question") << "question";
    QTest::newRow("open files") << "open";
    QTest::newRow("save file") << "save";
    QTest::newRow("directory chooser") << "chooser";
    QTest::newRow("question inside the directory chooser") << "chooser with question";
    QTest::newRow("input") << "input";
}

void TestQtDialogs::focusReturnsToTheOpeningControl()
{
    QFETCH(QString, dialog);
    QTemporaryDir dir;
    QWidget window;
    window.setWindowTitle(QStringLiteral("Hauptfenster"));
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QPushButton(QStringLiteral("erster"), &window);
    auto* opener = new QPushButton(QStringLiteral("ändern"), &window);
    layout->addWidget(first);
    layout->addWidget(opener);
    // A second top-level window of the application, as the homepage window is.
    QWidget other;
    other.setWindowTitle(QStringLiteral("anderes Fenster"));
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    opener->setFocus();
    // The opener must hold focus before the dialog opens, since that is what has to come back.
    QTRY_COMPARE(QApplication::focusWidget(), opener);

    QtDialogs dialogs;
    const QString wanted = QDir::toNativeSeparators(dir.path() + QStringLiteral("/neu"));
    onModal([&](QWidget* w) {
        if (dialog == u"chooser with question") {
            auto* chooser = qobject_cast<DirectoryChooser*>(w);
            QVERIFY(chooser);
            // The path is typed the way the user would type it, so the field has focus when the
            // question appears.
            QLineEdit* edit = typeFileName(chooser, wanted);
            QVERIFY(edit);
            // No keeps the chooser open: it is active again, with the focus in its field.
            for (const QString answer : {"&Nein", "&Ja"}) {
                onModal([answer](QWidget* q) {
                    auto* box = qobject_cast<QMessageBox*>(q);
                    QVERIFY(box);
                    buttonNamed(box, answer)->click();
                });
                // Each accept asks the question; after No the chooser must get back both
                // activation and its field's focus.
                chooser->accept();
                if (answer == u"&Nein") {
                    QTRY_COMPARE(QApplication::activeWindow(), chooser);
                    QTRY_COMPARE(QApplication::focusWidget(), edit);
                }
            }
            return;
        }
        // A message box is answered with its first button; every other dialog is rejected.
        if (auto* box = qobject_cast<QMessageBox*>(w))
            box->buttons().first()->click();
        else
            qobject_cast<QDialog*>(w)->reject();
    });
    // Opened from the opener's clicked slot, so the dialog starts while the opener has focus, as
    // it would for the user.
    connect(opener, &QPushButton::clicked, this, [&] {
        FileDialogOptions options;
        options.initialDir = dir.path();
        if (dialog == u"message")
            dialogs.information(QStringLiteral("Hinweis"));
        else if (dialog == u"question")
            dialogs.confirm(QStringLiteral("Frage?"));
        else if (dialog == u"open")
            dialogs.openFiles(options);
        else if (dialog == u"save")
            dialogs.saveFile(options);
        else if (dialog == u"input")
            dialogs.inputText(QStringLiteral("Titel"), QStringLiteral("Text"), {});
        else
            dialogs.chooseDirectory(dir.path());
    });
    // Space clicks the focused button; the slot blocks until the dialog and any question have
    // closed.
    QTest::keyClick(opener, Qt::Key_Space);
    if (dialog == u"chooser with question")
        QVERIFY(QFileInfo(wanted).isDir());
    // Both the opening window and its control must be restored, not the other top-level window.
    QTRY_COMPARE(QApplication::activeWindow(), &window);
    QTRY_COMPARE(QApplication::focusWidget(), opener);
}

QTEST_MAIN(TestQtDialogs)
#include "tst_qtdialogs.moc"
