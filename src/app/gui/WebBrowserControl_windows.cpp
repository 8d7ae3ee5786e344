#include "app/gui/WebBrowserControl.h"

#include <QLabel>
#include <QList>
#include <QVBoxLayout>

namespace tolvane {

// Until the system's WebBrowser control is hosted here, the page shows its address as a link that
// opens in the user's browser, and keeps a history of its own so back and forward behave as a
// browser's do.
struct WebBrowserControl::Engine {
    QLabel* page = nullptr;
    QList<QUrl> history;
    qsizetype current = -1;

    void show()
    {
        const QString address = history.at(current).toString().toHtmlEscaped();
        page->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(address));
    }
};

WebBrowserControl::WebBrowserControl(QWidget* parent) : QWidget(parent), m_engine(std::make_unique<Engine>())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_engine->page = new QLabel(this);
    m_engine->page->setAlignment(Qt::AlignCenter);
    m_engine->page->setTextFormat(Qt::RichText);
    m_engine->page->setOpenExternalLinks(true);
    layout->addWidget(m_engine->page);
}

WebBrowserControl::~WebBrowserControl() = default;

void WebBrowserControl::navigate(const QUrl& url)
{
    m_engine->history.resize(m_engine->current + 1);
    m_engine->history.append(url);
    ++m_engine->current;
    m_engine->show();
}

void WebBrowserControl::back()
{
    if (m_engine->current > 0) {
        --m_engine->current;
        m_engine->show();
    }
}

void WebBrowserControl::forward()
{
    if (m_engine->current + 1 < m_engine->history.size()) {
        ++m_engine->current;
        m_engine->show();
    }
}

QUrl WebBrowserControl::requestedUrl() const
{
    return m_engine->current < 0 ? QUrl() : m_engine->history.at(m_engine->current);
}

} // namespace tolvane
