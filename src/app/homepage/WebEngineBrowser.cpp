// The homepage module: the homepage window's browser on Qt WebEngine. It is a library of its own,
// loaded by the tolvane executable only when that browser is created, so the executable itself
// links no part of the web engine and its first window comes up without it.
#include "app/gui/BrowserEngine.h"

#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

class WebEngineBrowser final : public tolvane::BrowserEngine {
public:
    explicit WebEngineBrowser(QWidget* parent) : m_view(new QWebEngineView(parent)) {}

    QWidget* widget() const override { return m_view; }
    void navigate(const QUrl& url) override { m_view->load(url); }
    void back() override { m_view->back(); }
    void forward() override { m_view->forward(); }
    QUrl requestedUrl() const override { return m_view->page()->requestedUrl(); }

private:
    QWebEngineView* m_view;
};

} // namespace

extern "C" Q_DECL_EXPORT tolvane::BrowserEngine* tolvane_create_browser_engine(QWidget* parent)
{
    return new WebEngineBrowser(parent);
}
