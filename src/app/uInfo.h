#pragma once

#include <QWidget>

class QToolBar;
class QToolButton;

namespace tolvane {

class WebBrowserControl;

// The homepage window frmInfo: the maker's home page in an embedded browser with three
// navigation buttons. It is not modal; as a tool window of the main window it stays in front of
// it while Tolvane is the active application (and not in front of other applications). Closing it
// only hides it, so the page and its history stay for the next showing.
//
// Creating the browser starts a whole web engine, which takes longer than everything else at
// start-up; so the window is created at once, but its browser only when startLoading() is called
// (the main window does so right after it was first painted), or when anything needs it first.
class TfrmInfo : public QWidget {
    Q_OBJECT
public:
    // The home page, without a scheme.
    static constexpr const char* kHomePage = "www.example.org";

    explicit TfrmInfo(QWidget* parent = nullptr);

    // Creates the browser, which starts loading the home page; once only.
    void startLoading();
    bool browserCreated() const { return WebBrowser != nullptr; }
    // The browser, created (and loading the home page) if it was not yet.
    WebBrowserControl* browser();

public Q_SLOTS:
    void tbbtnBackClick();
    void tbbtnforwardClick();
    void tbbtnhomeClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void navigateHome();
    QToolButton* addButton(const QString& name, const QIcon& icon, const QString& caption, const QString& hint,
                           void (TfrmInfo::*slot)());

    QToolBar* tbarInfo = nullptr;
    QWidget* m_browserArea = nullptr;
    WebBrowserControl* WebBrowser = nullptr;
};

} // namespace tolvane
