#pragma once

#include <QUrl>

class QWidget;

namespace tolvane {

// What the homepage window's browser control needs of a browser: a widget that shows the pages,
// and the three navigation operations. The web engine's browser comes from the homepage module
// (libtolvane_homepage), loaded only when the homepage window's browser is created, so that
// starting Tolvane does not load the web engine. On Windows it is the system's WebBrowser control
// (ComBrowser). The plain page (PlainBrowser) stands in where neither can be had.
class BrowserEngine {
public:
    virtual ~BrowserEngine() = default;
    // The widget, a child of the parent given at creation; the engine does not delete it.
    virtual QWidget* widget() const = 0;
    virtual void navigate(const QUrl& url) = 0;
    // Without history, back and forward do nothing.
    virtual void back() = 0;
    virtual void forward() = 0;
    // The address last asked for, whether or not its page has loaded.
    virtual QUrl requestedUrl() const = 0;
};

// The homepage module's one export: a new browser whose widget is a child of parent.
using CreateBrowserEngine = BrowserEngine* (*)(QWidget* parent);
constexpr const char* kCreateBrowserEngineSymbol = "tolvane_create_browser_engine";

} // namespace tolvane
