#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QMimeData;
class QWidget;

namespace tolvane {

class Dialogs;

// Files dragged onto a work area. One rule for every panel: a drop is taken when every dragged
// item is a local file; a folder or a web address among them refuses the whole drop, and the
// cursor shows it before anything happens. The files taken then go exactly the way of the
// target's file dialog, with its checks and messages, so a file the area cannot use is named
// there and never dropped silently. kHint says so in the target's tool tip.
class FileDrop : public QObject {
public:
    static const char* const kHint;

    // Lets target (and its children that take no drops themselves) take files; handle gets
    // them once the drop has returned, so the program they came from is not kept waiting by
    // the questions that follow. Errors raised by handle are shown in the generic error box.
    static void install(QWidget* target, Dialogs& dialogs, std::function<void(const QStringList&)> handle);

    // The dragged files in their order, with native separators; empty when the drop is refused.
    static QStringList filesOf(const QMimeData* mime);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FileDrop(QWidget* target, Dialogs& dialogs, std::function<void(const QStringList&)> handle);

    Dialogs& m_dialogs;
    std::function<void(const QStringList&)> m_handle;
};

} // namespace tolvane
