#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>

class QAbstractItemView;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

namespace tolvane::panel {

// The controls the work-area panels build alike.
QPushButton* button(const QString& name, const QString& text, QWidget* parent, const QString& hint = {});
QListWidget* list(const QString& name, QWidget* parent);
// The caption of control: its buddy, and the control's name for assistive technology.
QLabel* label(const QString& text, QWidget* control, QWidget* parent);
// Names control for assistive technology after its caption: the text without the blanks around
// it and a closing colon.
void nameControl(QWidget* control, const QString& caption);
// The order in which Tab walks the controls: the order given, which is where they stand on the
// screen (left to right, top to bottom).
void tabOrder(std::initializer_list<QWidget*> controls);
// A list or file view draws a frame in the highlight colour while it has the focus, also when it
// is empty (the style alone marks only a current entry).
void showFocusFrame(QAbstractItemView* view);
// The area's status line at the panel's foot: room for two lines, so that how a run ended fits
// beside how far it got; the whole text also shows as its tool tip.
QLabel* statusLine(const QString& name, QWidget* parent);
void showStatus(QLabel* line, const QString& text);
// What a panel shows of its area's lists. Both set the entries and the current one without
// running the control's handlers, and rebuild the entries only when they changed, so a list
// keeps its scroll position.
void showItems(QComboBox* combo, const QStringList& items, int current);
void showLines(QListWidget* list, const QStringList& lines, int selected);

} // namespace tolvane::panel
