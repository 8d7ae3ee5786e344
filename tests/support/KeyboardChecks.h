#pragma once

// What the window tests check of the keyboard and of assistive technology. Header only: it
// needs Qt Widgets, which the core tests do not link.

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

namespace tolvane::testutil {

// A control by the name the window gives it: the list inside a file view goes by the view's.
inline QString controlName(const QWidget* w)
{
    if (!w)
        return QStringLiteral("(nichts)");
    if (w->objectName().isEmpty() && w->parentWidget())
        return w->parentWidget()->objectName();
    return w->objectName();
}

// The controls inside area that Tab reaches from first, in the order Tab takes them, until the
// focus leaves area or comes back to first. The window must be active.
inline QList<QWidget*> tabWalk(QWidget* area, QWidget* first)
{
    QList<QWidget*> walk;
    first->setFocus(Qt::TabFocusReason);
    QWidget* now = QApplication::focusWidget();
    while (now && (now == area || area->isAncestorOf(now)) && !walk.contains(now) && walk.size() < 100) {
        walk << now;
        QTest::keyClick(now, Qt::Key_Tab);
        now = QApplication::focusWidget();
    }
    return walk;
}

// Every control inside area that the keyboard can reach now: shown, enabled, taking the focus
// by Tab.
inline QList<QWidget*> reachableControls(QWidget* area)
{
    QList<QWidget*> controls;
    for (QWidget* w : area->findChildren<QWidget*>()) {
        if (w->isVisibleTo(area->window()) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            controls << w;
    }
    return controls;
}

// The pairs of walk that stand against the screen's order: left to right within a row (controls
// side by side), top to bottom between rows. Empty when there is none.
inline QStringList againstScreenOrder(QWidget* area, const QList<QWidget*>& walk)
{
    const auto rect = [area](const QWidget* w) { return QRect(w->mapTo(area, QPoint(0, 0)), w->size()); };
    const auto before = [&](const QWidget* a, const QWidget* b) {
        const QRect ra = rect(a);
        const QRect rb = rect(b);
        const bool sideBySide = ra.top() <= rb.bottom() && rb.top() <= ra.bottom();
        return sideBySide ? ra.left() < rb.left() : ra.top() < rb.top();
    };
    QStringList wrong;
    for (int i = 0; i < walk.size(); ++i) {
        for (int j = i + 1; j < walk.size(); ++j) {
            if (before(walk.at(j), walk.at(i)))
                wrong << controlName(walk.at(i)) + QStringLiteral(" before ") + controlName(walk.at(j));
        }
    }
    return wrong;
}

// What assistive technology reads for w.
inline QString accessibleText(QWidget* w, QAccessible::Text what)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(what) : QString();
}

// The name under which assistive technology announces the control w. A combo box on Linux names
// itself by its current entry and is announced with the label related to it (its buddy), the
// caption without the blanks around it and a closing colon; everywhere else the name counts.
inline QString announcedName(QWidget* w)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    if (!iface)
        return {};
#ifdef Q_OS_UNIX
    if (iface->role() == QAccessible::ComboBox) {
        const auto labels = iface->relations(QAccessible::Label);
        if (labels.isEmpty())
            return {};
        QString caption = labels.first().first->text(QAccessible::Name).trimmed();
        if (caption.endsWith(u':'))
            caption.chop(1);
        return caption;
    }
#endif
    return iface->text(QAccessible::Name);
}

// Where Tab from first goes wrong inside area: a control the keyboard can reach now that Tab
// does not reach, or two controls against the screen's order. Empty when there is nothing.
inline QStringList tabOrderProblems(QWidget* area, QWidget* first)
{
    const QList<QWidget*> walk = tabWalk(area, first);
    QStringList problems;
    for (QWidget* w : reachableControls(area)) {
        if (!walk.contains(w))
            problems << controlName(w) + QStringLiteral(" not reached");
    }
    problems << againstScreenOrder(area, walk);
    if (!problems.isEmpty()) {
        QStringList walked;
        for (QWidget* w : walk)
            walked << controlName(w);
        problems.prepend(QStringLiteral("Tab: ") + walked.join(u' '));
    }
    return problems;
}

// The controls of area (by object name) whose announced name is not the one given; a frame
// around a list (a file view) is announced by its list.
inline QStringList namesDiffering(QWidget* area, const QList<std::pair<const char*, const char*>>& names)
{
    QStringList differing;
    for (const auto& [objectName, name] : names) {
        QWidget* w = area->findChild<QWidget*>(QLatin1String(objectName));
        if (w && w->focusPolicy() == Qt::NoFocus) {
            if (auto* list = w->findChild<QAbstractItemView*>())
                w = list;
        }
        const QString announced = w ? announcedName(w).trimmed() : QStringLiteral("(fehlt)");
        if (announced != QString::fromUtf8(name))
            differing << QString::fromUtf8(objectName) + QStringLiteral(": ") + announced;
    }
    return differing;
}

// The controls the keyboard reaches in area that assistive technology would announce without a
// name.
inline QStringList unnamedControls(QWidget* area)
{
    QStringList unnamed;
    for (QWidget* w : reachableControls(area)) {
        if (announcedName(w).trimmed().isEmpty())
            unnamed << controlName(w);
    }
    return unnamed;
}

// Whether w looks different with the keyboard focus than without it.
inline bool showsFocus(QWidget* w)
{
    w->clearFocus();
    QCoreApplication::processEvents();
    const QImage without = w->grab().toImage();
    w->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    const QImage with = w->grab().toImage();
    return w->hasFocus() && with != without;
}

} // namespace tolvane::testutil
