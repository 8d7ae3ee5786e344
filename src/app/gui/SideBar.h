#pragma once

#include <QFrame>
#include <QList>

class QToolButton;
class QVBoxLayout;

namespace tolvane {

// The navigation bar on the left of the main window: one group heading and a column of items,
// each a 32 by 32 icon above its caption, with its hint as tool tip. The keyboard reaches every
// item with Tab (a frame shows which has the focus), moves between them with the arrow keys,
// Home and End, chooses one with Enter or Space, and each item has a shortcut of its own.
class SideBar : public QFrame {
    Q_OBJECT
public:
    SideBar(const QString& group, QWidget* parent = nullptr);

    // shortcut chooses the item from anywhere in the window; assistive technology reads it after
    // the hint.
    void addItem(const QIcon& icon, const QString& caption, const QString& hint,
                 const QKeySequence& shortcut);
    int count() const { return int(m_items.size()); }
    QToolButton* item(int index) const { return m_items.value(index); }
    // Marks the item whose area is shown; -1 for none.
    void setCurrent(int index);

Q_SIGNALS:
    void itemClicked(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVBoxLayout* m_layout;
    QList<QToolButton*> m_items;
};

} // namespace tolvane
