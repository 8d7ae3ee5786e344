#pragma once

#include <QPointer>
#include <QWidget>

namespace tolvane {

// Gives the keyboard focus back to where it was when a modal dialog opened, once the dialog has
// closed: the window that opened it becomes the active window again and the control that opened
// it has the focus. Without this the desktop decides which window is active after a dialog (or
// none is), and after a question asked inside a dialog it may not be the one the user came from.
// A control that was hidden or disabled meanwhile leaves the focus to its window.
class FocusReturn {
public:
    FocusReturn();
    ~FocusReturn();
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_control;
};

} // namespace tolvane
