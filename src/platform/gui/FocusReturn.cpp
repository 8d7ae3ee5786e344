/*
 * Captures the active window and the focused control when constructed and gives activation and
 * focus back to them when destroyed.
 */
#include "platform/gui/FocusReturn.h"

#include <QApplication>

namespace tolvane {

FocusReturn::FocusReturn() : m_window(QApplication::activeWindow()), m_control(QApplication::focusWidget())
{
    // No active window but a focused control: its top-level window is the one to return to.
    if (!m_window && m_control)
        m_window = m_control->window();
}

FocusReturn::~FocusReturn()
{
    if (!m_window || !m_window->isVisible())
        return;
    if (QApplication::activeWindow() != m_window)
        m_window->activateWindow();
    if (m_control && m_control->window() == m_window && m_control->isVisible() && m_control->isEnabled())
        m_control->setFocus(Qt::OtherFocusReason);
}

} // namespace tolvane
