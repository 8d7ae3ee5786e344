/*
 * Shows the current entry of its own history as an escaped link in a label, with the notice, where
 * there is one, in a paragraph above it. navigate, back and forward only move an index through a
 * list of addresses and then redraw the page with show().
 */
#include "app/gui/PlainBrowser.h"

#include <QLabel>

namespace tolvane {

PlainBrowser::PlainBrowser(QWidget* parent, const QString& notice) : m_page(new QLabel(parent)), m_notice(notice)
{
    m_page->setObjectName(QStringLiteral("PlainPage"));
    m_page->setAlignment(Qt::AlignCenter);
    m_page->setWordWrap(true);
    m_page->setTextFormat(Qt::RichText);
    m_page->setOpenExternalLinks(true);
    m_page->setTextInteractionFlags(Qt::TextBrowserInteraction);
    show();
}

QWidget* PlainBrowser::widget() const
{
    return m_page;
}

void PlainBrowser::show()
{
    QString link;
    // Before the first navigate the index is -1, so the link stays empty and the page shows only
    // the notice, or nothing.
    if (m_current >= 0) {
        const QString address = m_history.at(m_current).toString().toHtmlEscaped();
        link = QStringLiteral("<a href=\"%1\">%1</a>").arg(address);
    }
    if (m_notice.isEmpty())
        m_page->setText(link);
    else
        m_page->setText(QStringLiteral("<p>%1</p><p>%2</p>").arg(m_notice.toHtmlEscaped(), link));
}

void PlainBrowser::navigate(const QUrl& url)
{
    // Cuts the entries after the current one, as a browser drops its forward history: with [a, b,
    // c] at index 0, navigate(d) leaves [a, d] at index 1.
    m_history.resize(m_current + 1);
    m_history.append(url);
    ++m_current;
    show();
}

void PlainBrowser::back()
{
    if (m_current > 0) {
        --m_current;
        show();
    }
}

void PlainBrowser::forward()
{
    if (m_current + 1 < m_history.size()) {
        ++m_current;
        show();
    }
}

QUrl PlainBrowser::requestedUrl() const
{
    return m_current < 0 ? QUrl() : m_history.at(m_current);
}

} // namespace tolvane
