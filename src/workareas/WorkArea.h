#pragma once

#include "platform/FileError.h"

#include <QList>
#include <QObject>
#include <QString>

#include <utility>

namespace tolvane {

class WorkAreaServices;

// One file a run of a work area finished: a transaction or news file it wrote, with its archive
// folder, or an answer or news file it unpacked, with its output folder.
struct RunItem {
    QString file;
    QString folder;
    QString errorText;       // what the library said about it (already shown); empty on success
    bool callFailed = false; // the library could not be called for it
    bool done() const { return errorText.isEmpty() && !callFailed; }
};

// How the last run of a work area went: how it ended, how many files or transactions it was
// given, and what it finished, in order.
struct AreaRun {
    enum class End {
        NothingToDo, // there was nothing to run
        Completed,   // every given file or transaction went through its steps
        Stopped,     // a file, a question or a test ended the run early
        Cancelled,   // the user cancelled a dialog before anything was done
        Refused,     // a test refused the run before anything was written
        Failed,      // the packing library did not write the file
    };
    // Why a run ended before its last file or transaction (or before it began).
    enum class Reason {
        None,
        NoTarget,      // the target directory does not exist
        NoPassPhrase,  // the key record holds no pass phrase
        Refused,       // the inputs were refused with a message
        Cancelled,     // the user cancelled a dialog
        Declined,      // the user kept an existing file
        LibraryFailed, // the packing library did not write the file
        Missing,       // the chosen file does not exist
        BadName,       // the file's name breaks the name rules
        NoRecord,      // no key record for the registration number in the name
        NoDirectory,   // no storage directory, and none was chosen
        FolderFailed,  // the archive folder could not be created (errorText says why)
        Error,         // an error that the run did not handle (errorText)
    };
    // Whether the run packed files into archives or unpacked archives.
    enum class Action { Unpack, Pack };

    End end = End::NothingToDo;
    Action action = Action::Unpack;
    int given = 0;
    QList<RunItem> items;
    Reason reason = Reason::None;
    QString endedAt;     // the file (by name) or transaction the run was at when it ended
    int endedIndex = -1; // its position among the given ones
    QString errorText;   // FolderFailed and Error: the error's text

    int doneCount() const;
    // Completed, and every given file came out without a complaint.
    bool allDone() const { return end == End::Completed && doneCount() == given; }
};

// The widget-free logic of a work area: what its panel shows, and its handlers. The panel
// follows it through these signals; tolvane-cli and the tests drive the same object.
class WorkArea : public QObject {
    Q_OBJECT
public:
    const AreaRun& lastRun() const { return m_run; }
    // One line on how the last run went, for the area's status line; empty after a reset and
    // before the first run. A file dialog cancelled before anything was chosen leaves it as it is.
    const QString& statusText() const { return m_statusText; }

Q_SIGNALS:
    // What the panel shows has changed.
    void changed();
    // The control of that object name should take the focus.
    void focusRequested(const QString& control);
    // A run started from outside the panel (the command line) makes this the visible area.
    void showRequested();
    // A file of the current run is finished, as soon as it is (so a later failure still leaves
    // an honest record of what was written).
    void itemDone(const RunItem& item);

protected:
    explicit WorkArea(WorkAreaServices& services);

    // Starts the record of a new run over given files or transactions; it reads Stopped until
    // endRun.
    void startRun(int given, AreaRun::Action action = AreaRun::Action::Unpack);
    // Ends the run and renews the status line.
    const AreaRun& endRun(AreaRun::End end);
    void addItem(const RunItem& item);
    // A system's reason as a sentence of a message: with its closing period.
    static QString sentence(const QString& reason);
    // Builds the archive folder of item's file in dir with copies of sources under names
    // (buildArchiveFolder) and sets item.folder. A copy that fails is shown in an error box that
    // begins with written ("Die Newsdatei \"...\" wurde erstellt") and gives false; a folder that
    // cannot be made raises. Either way the file that is already written is recorded, without a
    // folder, first.
    bool fileArchiveFolder(RunItem& item, const QString& dir, const QString& fileName,
                           const QStringList& sources, const QStringList& names, const QString& written);

    // The run is at file or transaction index, called name.
    void atFile(int index, const QString& name);
    // Why the run is about to end (the first reason given counts).
    void stopBecause(AreaRun::Reason reason);
    // Runs one file's or transaction's step at index; an error it raises ends the run there:
    // the run keeps the error's text and the status line says so before the error goes on.
    template <typename Step> auto runStep(int index, const QString& name, Step&& step)
    {
        atFile(index, name);
        try {
            return std::forward<Step>(step)();
        } catch (const TolvaneError& e) {
            endedByError(AreaRun::Reason::Error, e.text());
            throw;
        }
    }
    // The status line of a run that ended (or ended early); empty for none.
    virtual QString describeRun(const AreaRun& run) const;
    // The main window's reset empties the status line.
    void clearStatus();

    WorkAreaServices& m_services;
    AreaRun m_run;

private:
    void endedByError(AreaRun::Reason reason, const QString& text);
    void updateStatus();

    QString m_statusText;
};

} // namespace tolvane
