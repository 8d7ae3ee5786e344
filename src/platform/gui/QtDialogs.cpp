/*
 * Qt implementations of the application's message boxes, error box, file dialogs, folder chooser
 * and text input. Each QtDialogs method first takes a FocusReturn, so focus goes back once the
 * modal dialog closes, and parents its dialog on dialogParent(). A cancelled dialog gives an empty
 * result, and chosen paths are returned with native separators. OpenAnyFilesDialog reads the name
 * field itself so several names that need not exist can be chosen. DirectoryChooser may create a
 * typed folder after asking through the Dialogs it was given.
 */
#include "platform/gui/QtDialogs.h"

#include "platform/gui/FocusReturn.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace tolvane {

namespace {

// A box opened from inside a modal dialog stacks on that dialog rather than on the main window;
// with neither a modal widget nor an active window the parent is null.
QWidget* dialogParent()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

QMessageBox::Icon iconFor(Dialogs::Kind kind)
{
    switch (kind) {
    case Dialogs::Kind::Information:
        return QMessageBox::Information;
    case Dialogs::Kind::Error:
        return QMessageBox::Critical;
    case Dialogs::Kind::Confirmation:
        return QMessageBox::Question;
    case Dialogs::Kind::Warning:
        return QMessageBox::Warning;
    }
    // Reached only when kind holds a value outside the four enumerators.
    return QMessageBox::NoIcon;
}

// The German labels of a file dialog, also when no Qt translation is installed.
void setGermanLabels(QFileDialog& dialog, const QString& acceptText)
{
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Suchen in:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Dateiname:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Dateityp:"));
    dialog.setLabelText(QFileDialog::Accept, acceptText);
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
}

void prepareFileDialog(QFileDialog& dialog, const FileDialogOptions& options)
{
#ifndef Q_OS_WIN
    // Qt's own dialog, so the labels are German whatever desktop the user runs.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
#endif
    // An empty filter or initial folder leaves Qt's default in place.
    if (!options.filter.isEmpty())
        dialog.setNameFilter(options.filter);
    if (!options.initialDir.isEmpty())
        dialog.setDirectory(options.initialDir);
    // Large enough for the name, size, type and date columns.
    dialog.resize(820, 520);
}

} // namespace

Dialogs::Answer QtDialogs::message(Kind kind, const QString& text, Buttons buttons)
{
    const FocusReturn focus;
    QMessageBox box(iconFor(kind), caption(kind), text, QMessageBox::NoButton, dialogParent());
    QPushButton* ok = nullptr;
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    QPushButton* cancel = nullptr;
    // The single button is both default and escape, so Enter and Escape both close the box.
    if (buttons == Buttons::Ok) {
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
    } else {
        yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
        // Enter answers Yes; Escape answers Cancel when that button exists, otherwise No.
        box.setDefaultButton(yes);
        if (buttons == Buttons::YesNoCancel) {
            cancel = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
            box.setEscapeButton(cancel);
        } else {
            box.setEscapeButton(no);
        }
    }
    box.exec();
    const QAbstractButton* clicked = box.clickedButton();
    // With only OK, every way of closing the box answers Ok.
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    if (clicked == yes)
        return Answer::Yes;
    if (clicked == no)
        return Answer::No;
    // Closing the box by its frame counts as the escape answer.
    return buttons == Buttons::YesNoCancel ? Answer::Cancel : Answer::No;
}

void QtDialogs::genericError(const QString& text)
{
    const FocusReturn focus;
    // The caption is always the application title, not caption(kind); the text goes through
    // genericErrorText.
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kApplicationTitle), genericErrorText(text),
                    QMessageBox::NoButton, dialogParent());
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}

QStringList QtDialogs::openFiles(const FileDialogOptions& options)
{
    const FocusReturn focus;
    const QString title = options.title.isEmpty() ? QStringLiteral("Öffnen") : options.title;
    QStringList files;
    // Only several names that need not exist need the subclass; the other cases map to Qt modes:
    // several existing files give ExistingFiles, one file gives ExistingFile or AnyFile by
    // mustExist.
    if (options.multiSelect && !options.mustExist) {
        OpenAnyFilesDialog dialog(dialogParent(), title);
        prepareFileDialog(dialog, options);
        setGermanLabels(dialog, QStringLiteral("Ö&ffnen"));
        if (dialog.exec() != QDialog::Accepted)
            return {};
        // chosenFiles() returns what accept() stored, not the view's selection.
        files = dialog.chosenFiles();
    } else {
        QFileDialog dialog(dialogParent(), title);
        prepareFileDialog(dialog, options);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        if (options.multiSelect)
            dialog.setFileMode(QFileDialog::ExistingFiles);
        else
            dialog.setFileMode(options.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        setGermanLabels(dialog, QStringLiteral("Ö&ffnen"));
        if (dialog.exec() != QDialog::Accepted)
            return {};
        files = dialog.selectedFiles();
    }
    for (QString& f : files)
        f = QDir::toNativeSeparators(f);
    return files;
}

QString QtDialogs::saveFile(const FileDialogOptions& options)
{
    const FocusReturn focus;
    QFileDialog dialog(dialogParent(),
                       options.title.isEmpty() ? QStringLiteral("Speichern unter") : options.title);
    prepareFileDialog(dialog, options);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The caller decides about an existing file, and the name keeps the extension typed.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(QString());
    if (!options.initialName.isEmpty())
        dialog.selectFile(options.initialName);
    setGermanLabels(dialog, QStringLiteral("&Speichern"));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    // An accepted dialog with no selection still yields an empty string.
    return files.isEmpty() ? QString() : QDir::toNativeSeparators(files.first());
}

QString QtDialogs::chooseDirectory(const QString& startDir)
{
    const FocusReturn focus;
    // The chooser gets these Dialogs so it can ask before creating a folder and report a failure.
    DirectoryChooser chooser(dialogParent(), startDir, *this);
    if (chooser.exec() != QDialog::Accepted)
        return {};
    return chooser.chosenDirectory();
}

std::optional<QString> QtDialogs::inputText(const QString& title, const QString& prompt, const QString& value)
{
    const FocusReturn focus;
    QInputDialog dialog(dialogParent());
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(value);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Abbrechen"));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // nullopt tells a cancel apart from an accepted empty text.
    return dialog.textValue();
}

OpenAnyFilesDialog::OpenAnyFilesDialog(QWidget* parent, const QString& title) : QFileDialog(parent, title)
{
    // Qt's own dialog: a native one cannot be told to take several names that do not exist.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::AnyFile);
    // AnyFile makes the views single-selection; several files are chosen here as in ExistingFiles.
    for (QAbstractItemView* view : findChildren<QAbstractItemView*>())
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

// Names in double quotes are taken from the odd parts of a split on the quote character: '"a.txt"
// "b c.txt"' splits into "", "a.txt", " ", "b c.txt", "" and gives a.txt and b c.txt. Without
// quotes the whole text is one name. Blank names are skipped, and each name is resolved against
// folder and cleaned: with folder /home/u/docs, "../x.txt" becomes /home/u/x.txt.
QStringList OpenAnyFilesDialog::typedNames(const QString& text, const QString& folder)
{
    QStringList names;
    if (text.contains(u'"')) {
        const QStringList parts = text.split(u'"');
        for (qsizetype i = 1; i < parts.size(); i += 2)
            names << parts.at(i);
    } else {
        names << text;
    }
    QStringList paths;
    const QDir dir(folder);
    for (QString name : std::as_const(names)) {
        if (name.trimmed().isEmpty())
            continue;
        // Only "~" alone and "~/" followed by a path are expanded to the home folder; "~name"
        // stays as typed.
        if (name == u"~" || name.startsWith(QStringLiteral("~/")))
            name = QDir::homePath() + name.mid(1);
        paths << QDir::cleanPath(dir.absoluteFilePath(QDir::fromNativeSeparators(name)));
    }
    return paths;
}

void OpenAnyFilesDialog::accept()
{
    // The name field is looked up by its object name in Qt's widget dialog; if it is not found,
    // typed is empty and the view's selection is used.
    const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString typed = edit ? edit->text() : QString();
    // The field holds what the user typed, or the names of the files selected in the view; the
    // view's selection alone would drop a typed name that does not exist.
    const QStringList files =
        typed.trimmed().isEmpty() ? selectedFiles() : typedNames(typed, directory().absolutePath());
    if (files.isEmpty())
        return;
    // A folder among the names stops the accept: a lone folder is entered and the field cleared,
    // while several names with a folder among them leave the dialog open and unchanged.
    for (const QString& file : files) {
        if (!QFileInfo(file).isDir())
            continue;
        // A folder is opened, not chosen.
        if (files.size() == 1) {
            setDirectory(file);
            if (auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                field->clear();
        }
        return;
    }
    m_chosen = files;
    QDialog::accept();
}

DirectoryChooser::DirectoryChooser(QWidget* parent, const QString& startDir, Dialogs& dialogs)
    : QFileDialog(parent, QString::fromUtf8(kChooseDirectoryTitle)), m_dialogs(dialogs)
{
    // Qt's own dialog: only it lets us take a typed directory that does not exist yet.
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::ShowDirsOnly);
    setFileMode(QFileDialog::Directory);
    setAcceptMode(QFileDialog::AcceptOpen);
    setViewMode(QFileDialog::List);
    resize(680, 460);
    setLabelText(QFileDialog::LookIn, QStringLiteral("Suchen in:"));
    setLabelText(QFileDialog::FileName, QStringLiteral("Verzeichnis:"));
    setLabelText(QFileDialog::Accept, QStringLiteral("OK"));
    setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
    if (!startDir.isEmpty()) {
        // Open at the proposal, or at its nearest existing parent.
        QString dir = QDir::cleanPath(QDir::fromNativeSeparators(startDir));
        while (!dir.isEmpty() && !QFileInfo(dir).isDir()) {
            const QString parentDir = QFileInfo(dir).path();
            if (parentDir == dir)
                break;
            dir = parentDir;
        }
        setDirectory(dir);
    }
}

void DirectoryChooser::accept()
{
    // Nothing selected keeps the dialog open.
    const QStringList files = selectedFiles();
    if (files.isEmpty())
        return;
    const QString path = QDir::toNativeSeparators(QDir::cleanPath(files.first()));
    const QFileInfo info(path);
    if (info.isDir()) {
        m_chosen = path;
        QDialog::accept();
        return;
    }
    if (info.exists())
        return; // a file: keep choosing
    // Declining the question keeps the dialog open for another choice.
    if (m_dialogs.message(Dialogs::Kind::Confirmation, QString::fromUtf8(kCreateDirectoryQuestion),
                          Dialogs::Buttons::YesNo) != Dialogs::Answer::Yes)
        return;
    // mkpath also creates missing parent folders; on failure the error is shown and the dialog
    // stays open.
    if (!QDir().mkpath(path)) {
        m_dialogs.error(QStringLiteral("Das Verzeichnis \"") + path +
                        QStringLiteral("\" konnte nicht angelegt werden."));
        return;
    }
    m_chosen = path;
    QDialog::accept();
}

} // namespace tolvane
