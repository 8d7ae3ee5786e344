/*
 * A frame with a 34-pixel gradient header above a padded body layout that subclasses fill.
 * follow() ties a WorkArea to the panel: each change resyncs it, show requests pass on, and focus
 * requests focus the child widget of that object name.
 */
#include "workareas/gui/WorkAreaPanel.h"

#include "workareas/WorkArea.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tolvane {

WorkAreaPanel::WorkAreaPanel(const QString& name, const QString& header, QWidget* parent) : QFrame(parent)
{
    setObjectName(name);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* title = new QLabel(header, this);
    // For example, a panel named "newsPanel" gets the header "newsPanelHeader".
    title->setObjectName(name + QStringLiteral("Header"));
    title->setFixedHeight(34);
    title->setStyleSheet(QStringLiteral(
        "QLabel { color: white; font-weight: bold; font-size: 11pt; padding-left: 12px;"
        "  background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1f3a68, stop:1 #4f7bb0); }"));
    layout->addWidget(title);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(6, 8, 6, 8);
    m_body->setSpacing(6);
    // Stretch 1 gives the body all the height below the fixed header.
    layout->addLayout(m_body, 1);
}

void WorkAreaPanel::follow(WorkArea& area)
{
    connect(&area, &WorkArea::changed, this, &WorkAreaPanel::syncFromArea);
    connect(&area, &WorkArea::showRequested, this, &WorkAreaPanel::showRequested);
    connect(&area, &WorkArea::focusRequested, this, [this](const QString& control) {
        // A name with no matching child is ignored.
        if (auto* widget = findChild<QWidget*>(control))
            widget->setFocus();
    });
    // Syncs once now, so the panel shows the area's state before its first change.
    syncFromArea();
}

void WorkAreaPanel::fillRegNrList(const QStringList&) {}

void WorkAreaPanel::enterArea() {}

// By default no library call is made, so the result is false.
bool WorkAreaPanel::decryptFromCommandLine(const QString&)
{
    return false;
}

} // namespace tolvane
