/*
 * Builds a column with a heading, a gap and a closing stretch, into which addItem puts checkable
 * buttons numbered by their position. The bar filters each button's key presses to move the focus
 * among the buttons. A click on a button becomes itemClicked with its number, and setCurrent
 * checks only the button given.
 */
#include "app/gui/SideBar.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace tolvane {

SideBar::SideBar(const QString& group, QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("SBar"));
    setStyleSheet(QStringLiteral(
        "QFrame#SBar { background: #34465f; }"
        "QLabel#SBarGroup { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f3f5f8, stop:1 "
        "#d5dbe4);"
        "  color: #1b2a40; font-weight: bold; padding: 4px; border-bottom: 1px solid #1f2c3e; }"
        "QToolButton { color: white; background: transparent; border: 1px solid transparent;"
        "  border-radius: 3px; padding: 4px 1px 3px 1px; }"
        "QToolButton:hover { background: #46607f; border-color: #6d87a8; }"
        "QToolButton:pressed { background: #253449; }"
        "QToolButton:checked { background: #4f6c91; border-color: #9fb6d3; }"
        "QToolButton:focus { border: 2px solid #ffd24d; }"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 6);
    m_layout->setSpacing(4);
    auto* heading = new QLabel(group, this);
    heading->setObjectName(QStringLiteral("SBarGroup"));
    heading->setAlignment(Qt::AlignCenter);
    m_layout->addWidget(heading);
    m_layout->addSpacing(4);
    // The stretch keeps the items at the top. addItem inserts each new button just before it, at
    // count() - 1.
    m_layout->addStretch(1);
}

void SideBar::addItem(const QIcon& icon, const QString& caption, const QString& hint,
                      const QKeySequence& shortcut)
{
    // The number is the item count before the append, so the first item is 0. The lambda keeps it
    // by value for itemClicked and the object name.
    const int index = int(m_items.size());
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("SBarItem%1").arg(index));
    button->setIcon(icon);
    button->setIconSize(QSize(32, 32));
    button->setText(caption);
    button->setToolTip(hint);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setCheckable(true);
    // Tab reaches it; a mouse click does not draw the focus frame around it.
    button->setFocusPolicy(Qt::TabFocus);
    button->setShortcut(shortcut);
    // German keyboards call the control key "Strg".
    const QString keys = shortcut.toString(QKeySequence::PortableText).replace(QStringLiteral("Ctrl"),
                                                                                QStringLiteral("Strg"));
    button->setAccessibleDescription(hint + QStringLiteral(" Tastenkürzel: ") + keys);
    button->installEventFilter(this);
    button->setFixedSize(103, 64);
    connect(button, &QToolButton::clicked, this, [this, index] { Q_EMIT itemClicked(index); });
    // Before the stretch at the end.
    m_layout->insertWidget(m_layout->count() - 1, button);
    m_layout->setAlignment(button, Qt::AlignHCenter);
    m_items << button;
}

bool SideBar::eventFilter(QObject* watched, QEvent* event)
{
    // Anything that is not one of the items gives null here, and so -1, and goes to the base
    // filter.
    const int index = int(m_items.indexOf(qobject_cast<QToolButton*>(watched)));
    if (index < 0 || event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Any modifier but the keypad one hands the key on unchanged, so the keypad's arrows act as
    // plain ones while combinations with Ctrl or Shift do not.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return QFrame::eventFilter(watched, event);
    const int last = int(m_items.size()) - 1;
    int next = -1;
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        // The movement wraps around: with three items, Up on item 0 goes to 2, and Down on item 2
        // goes back to 0.
        next = index == 0 ? last : index - 1;
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        next = index == last ? 0 : index + 1;
        break;
    case Qt::Key_Home:
        next = 0;
        break;
    case Qt::Key_End:
        next = last;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // click() toggles the check and emits clicked, so Enter gives itemClicked just as the
        // mouse does.
        m_items[index]->click();
        return true;
    default:
        // Other keys, Space among them, are not handled here and pass on.
        return QFrame::eventFilter(watched, event);
    }
    m_items[next]->setFocus(Qt::TabFocusReason);
    return true;
}

void SideBar::setCurrent(int index)
{
    // An index of -1, or any other index that is not an item's, unchecks every item.
    for (int i = 0; i < m_items.size(); ++i)
        m_items[i]->setChecked(i == index);
}

} // namespace tolvane
