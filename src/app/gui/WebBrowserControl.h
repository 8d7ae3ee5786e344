#pragma once

#include <QUrl>
#include <QWidget>

#include <memory>

namespace tolvane {

// The homepage window's embedded browser: navigate, back and forward, nothing more. Each platform
// has its own implementation file: Qt WebEngine on Linux; on Windows, where MinGW cannot build
// WebEngine, a plain page that names the address until the system's WebBrowser control is hosted.
class WebBrowserControl : public QWidget {
    Q_OBJECT
public:
    explicit WebBrowserControl(QWidget* parent = nullptr);
    ~WebBrowserControl() override;

    void navigate(const QUrl& url);
    // Without history, back and forward do nothing.
    void back();
    void forward();
    // The address last asked for, whether or not its page has loaded.
    QUrl requestedUrl() const;

private:
    struct Engine;
    std::unique_ptr<Engine> m_engine;
};

} // namespace tolvane
