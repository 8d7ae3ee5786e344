#pragma once

#include "platform/Dialogs.h"

#include <QFileDialog>

class QWidget;

namespace tolvane {

// The real dialogs: QMessageBox, QFileDialog and QInputDialog with German texts. Each one is
// modal over the active window of the application; when it closes, that window is active again
// and the control that opened the dialog has the focus.
class QtDialogs : public Dialogs {
public:
    Answer message(Kind kind, const QString& text, Buttons buttons = Buttons::Ok) override;
    void genericError(const QString& text) override;
    QStringList openFiles(const FileDialogOptions& options) override;
    QString saveFile(const FileDialogOptions& options) override;
    QString chooseDirectory(const QString& startDir) override;
    std::optional<QString> inputText(const QString& title, const QString& prompt,
                                     const QString& value) override;
};

// The open dialog for several files that need not exist (the export's source files, the news
// files to open). Qt's ExistingFiles mode refuses a typed name that does not exist, so this one
// runs in AnyFile mode with several files selectable in its views, and takes the names itself:
// those typed in the file name field ("a" "b" for several, relative to the folder shown), else
// the files selected in the view. A single folder opens that folder, as in every file dialog.
class OpenAnyFilesDialog : public QFileDialog {
    Q_OBJECT
public:
    OpenAnyFilesDialog(QWidget* parent, const QString& title);
    // The chosen files after exec() returned Accepted.
    QStringList chosenFiles() const { return m_chosen; }
    // The names of a file name field's text as full paths: each quoted name when the text has
    // quotes, else the whole text; relative names lie in folder, "~" is the home folder.
    static QStringList typedNames(const QString& text, const QString& folder);

public Q_SLOTS:
    void accept() override;

private:
    QStringList m_chosen;
};

// The directory chooser: a directory dialog that also accepts a typed directory that does not
// exist yet. Accepting such a path asks whether to create it; No keeps the dialog open.
class DirectoryChooser : public QFileDialog {
    Q_OBJECT
public:
    DirectoryChooser(QWidget* parent, const QString& startDir, Dialogs& dialogs);
    // The chosen directory after exec() returned Accepted.
    QString chosenDirectory() const { return m_chosen; }

public Q_SLOTS:
    void accept() override;

private:
    Dialogs& m_dialogs;
    QString m_chosen;
};

} // namespace tolvane
