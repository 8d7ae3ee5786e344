#pragma once

#include <QList>
#include <QObject>
#include <QString>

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
    End end = End::NothingToDo;
    int given = 0;
    QList<RunItem> items;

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
    void startRun(int given);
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

    WorkAreaServices& m_services;
    AreaRun m_run;
};

} // namespace tolvane
