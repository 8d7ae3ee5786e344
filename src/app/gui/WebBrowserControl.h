#pragma once

#include <QUrl>
#include <QWidget>

#include <memory>

namespace tolvane {

class BrowserEngine;

// The homepage window's embedded browser: navigate, back and forward, nothing more. On Linux it
// is Qt WebEngine from the homepage module (libtolvane_homepage.so), which is loaded only when
// this control is created, beside the executable or from a system install's private folder;
// without a loadable module it is the plain page (PlainBrowser) with a notice that says so. On
// Windows, where MinGW cannot build WebEngine, it is the system's WebBrowser control (ComBrowser),
// or the plain page where that control cannot be created.
class WebBrowserControl : public QWidget {
    Q_OBJECT
public:
    explicit WebBrowserControl(QWidget* parent = nullptr);
    // The browser from the homepage module at modulePath, or the plain page with the notice.
    WebBrowserControl(const QString& modulePath, QWidget* parent);
    ~WebBrowserControl() override;

    // The file name of the homepage module; empty where there is none (Windows).
    static QString moduleFileName();
    // The notice of the plain page that stands in for a module that cannot be loaded.
    static QString moduleMissingNotice();

    void navigate(const QUrl& url);
    // Without history, back and forward do nothing.
    void back();
    void forward();
    // The address last asked for, whether or not its page has loaded.
    QUrl requestedUrl() const;

private:
    void setEngine(std::unique_ptr<BrowserEngine> engine);

    std::unique_ptr<BrowserEngine> m_engine;
};

} // namespace tolvane
