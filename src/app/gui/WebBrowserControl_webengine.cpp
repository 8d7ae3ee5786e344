/*
 * Builds the embedded browser directly on a QWebEngineView that fills the control with no margins;
 * navigation, history and the requested address all pass straight to that view and its page.
 */
#include "app/gui/WebBrowserControl.h"

#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace tolvane {

struct WebBrowserControl::Engine {
    QWebEngineView* view = nullptr;
};

WebBrowserControl::WebBrowserControl(QWidget* parent) : QWidget(parent), m_engine(std::make_unique<Engine>())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_engine->view = new QWebEngineView(this);
    layout->addWidget(m_engine->view);
}

WebBrowserControl::~WebBrowserControl() = default;

void WebBrowserControl::navigate(const QUrl& url)
{
    m_engine->view->load(url);
}

void WebBrowserControl::back()
{
    m_engine->view->back();
}

void WebBrowserControl::forward()
{
    m_engine->view->forward();
}

QUrl WebBrowserControl::requestedUrl() const
{
    // The page's requested address, so a page that is still loading or failed to load still
    // reports what was asked for.
    return m_engine->view->page()->requestedUrl();
}

} // namespace tolvane
