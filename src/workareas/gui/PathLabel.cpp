/*
 * A sunken label on the base colour that keeps the whole path as its text but paints it shortened
 * in the middle to fit its width. It offers the whole path as a tool tip only when the path does
 * not fit.
 */
#include "workareas/gui/PathLabel.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace tolvane {

PathLabel::PathLabel(const QString& objectName, QWidget* parent) : QLabel(parent)
{
    setObjectName(objectName);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

QSize PathLabel::minimumSizeHint() const
{
    // One text line plus the frame on both sides and 4 pixels; the width of 40 lets the label
    // shrink, as its horizontal policy ignores the hint.
    return {40, fontMetrics().height() + 2 * frameWidth() + 4};
}

void PathLabel::paintEvent(QPaintEvent* event)
{
    // Only the frame is drawn here; QLabel's own painting is skipped, so the unshortened text is
    // never drawn.
    QFrame::paintEvent(event);
    QPainter p(this);
    const QRect area = contentsRect().adjusted(4, 0, -4, 0);
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width());
    style()->drawItemText(&p, area, Qt::AlignVCenter | Qt::AlignLeft, palette(), isEnabled(), shown,
                          foregroundRole());
}

void PathLabel::setPath(const QString& path)
{
    setText(path);
    setAccessibleDescription(path);
}

bool PathLabel::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        // The whole path, only when it is not shown whole.
        const int room = contentsRect().width() - 8;
        if (fontMetrics().horizontalAdvance(text()) > room) {
            setToolTip(text());
        } else {
            setToolTip(QString());
            // When the path fits, any tip still showing is hidden and the event is consumed, so no
            // tip appears.
            QToolTip::hideText();
            return true;
        }
    }
    return QLabel::event(event);
}

} // namespace tolvane
