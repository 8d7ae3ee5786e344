/*
 * Helpers that build and fill the controls every work-area panel uses in the same way. showItems
 * and showLines carry an area's lists into its widgets. They block the control's signals, so a
 * redraw never re-enters a handler, and they compare the entries already shown before clearing
 * anything.
 */
#include "workareas/gui/PanelControls.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace tolvane::panel {

QPushButton* button(const QString& name, const QString& text, QWidget* parent, const QString& hint)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

QListWidget* list(const QString& name, QWidget* parent)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(name);
    // Single selection matches the single current index that the area keeps for each list.
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    showFocusFrame(l);
    return l;
}

void showFocusFrame(QAbstractItemView* view)
{
    // The same room inside the frame with and without the focus, so nothing moves.
    view->setStyleSheet(QStringLiteral(
        "QListView, QTreeView { border: 1px solid palette(mid); padding: 1px; }"
        "QListView:focus, QTreeView:focus { border: 2px solid palette(highlight); padding: 0px; }"));
}

QLabel* label(const QString& text, QWidget* control, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setBuddy(control);
    nameControl(control, text);
    return l;
}

void nameControl(QWidget* control, const QString& caption)
{
    QString name = caption.trimmed();
    // Only one closing colon is removed, after trimming, so "  Exportquelle: " becomes
    // "Exportquelle".
    if (name.endsWith(u':'))
        name.chop(1);
    control->setAccessibleName(name);
}

void tabOrder(std::initializer_list<QWidget*> controls)
{
    QWidget* previous = nullptr;
    for (QWidget* control : controls) {
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

QLabel* statusLine(const QString& name, QWidget* parent)
{
    auto* line = new QLabel(parent);
    line->setObjectName(name);
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    line->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Ignored width keeps a long status text from widening the panel. Fixed height means the text
    // wraps but never pushes the lists up.
    line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Two line heights plus 2 pixels; with a line spacing of 16 this gives 34 pixels.
    line->setFixedHeight(2 * line->fontMetrics().lineSpacing() + 2);
    return line;
}

void showStatus(QLabel* line, const QString& text)
{
    line->setText(text);
    line->setToolTip(text);
}

void showItems(QComboBox* combo, const QStringList& items, int current)
{
    // The blocker lasts until the function returns, so clear, addItems and setCurrentIndex all run
    // without currentIndexChanged.
    const QSignalBlocker block(combo);
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i)
        shown << combo->itemText(i);
    if (shown != items) {
        combo->clear();
        combo->addItems(items);
    }
    // An index of -1 leaves the combo with no current entry, as the area reports when no
    // registration number is chosen.
    combo->setCurrentIndex(current);
}

void showLines(QListWidget* l, const QStringList& lines, int selected)
{
    const QSignalBlocker block(l);
    QStringList current;
    for (int i = 0; i < l->count(); ++i)
        current << l->item(i)->text();
    if (current != lines) {
        l->clear();
        l->addItems(lines);
    }
    l->setCurrentRow(selected);
    // With a negative selection any highlighted row is also cleared, so no line looks chosen when
    // the area has none.
    if (selected < 0)
        l->clearSelection();
}

} // namespace tolvane::panel
