/*
 * Builds the homepage tool window: a 58-pixel bar with back, forward and home buttons above an
 * empty area that receives the browser later. The browser is created lazily by startLoading(),
 * which showEvent, browser() and outside callers may all invoke, but only the first call does
 * anything because WebBrowser guards it. Creating it at once navigates to the home page through
 * FormCreate. Every button handler goes through browser(), so pressing a button before the window
 * was ever shown still creates the browser first.
 */
#include "app/uInfo.h"

#include "app/gui/Artwork.h"
#include "app/gui/WebBrowserControl.h"

#include <QAction>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tolvane {

TfrmInfo::TfrmInfo(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmInfo"));
    setWindowTitle(QStringLiteral("VQZ - HOMEPAGE"));
    setMinimumSize(1055, 955);
    resize(1055, 955);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(0);

    auto* pInfo = new QFrame(this);
    pInfo->setObjectName(QStringLiteral("pInfo"));
    pInfo->setFixedHeight(58);
    pInfo->setFrameShape(QFrame::StyledPanel);
    auto* bar = new QHBoxLayout(pInfo);
    bar->setContentsMargins(6, 0, 6, 0);
    tbarInfo = new QToolBar(pInfo);
    tbarInfo->setObjectName(QStringLiteral("tbarInfo"));
    tbarInfo->setIconSize(QSize(32, 32));
    tbarInfo->setMovable(false);
    tbarInfo->setFloatable(false);
    addButton(QStringLiteral("tbbtnBack"), artwork::icon(artwork::Icon::Back), QStringLiteral("Zurück"),
              QStringLiteral("zurück blättern"), &TfrmInfo::tbbtnBackClick);
    addButton(QStringLiteral("tbbtnforward"), artwork::icon(artwork::Icon::Forward), QStringLiteral("Vorwärts"),
              QStringLiteral("vorwärts blättern"), &TfrmInfo::tbbtnforwardClick);
    auto* gap = new QWidget(tbarInfo);
    gap->setFixedWidth(33);
    tbarInfo->addWidget(gap);
    addButton(QStringLiteral("tbbtnhome"), artwork::icon(artwork::Icon::Home), QStringLiteral("Hauptmenü"),
              QStringLiteral("zurück zum Hauptmenü"), &TfrmInfo::tbbtnhomeClick);
    bar->addWidget(tbarInfo, 0, Qt::AlignVCenter);
    bar->addStretch(1);
    layout->addWidget(pInfo);

    // Where the browser goes once it is created.
    m_browserArea = new QWidget(this);
    m_browserArea->setObjectName(QStringLiteral("pBrowser"));
    auto* browserLayout = new QVBoxLayout(m_browserArea);
    browserLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browserArea, 1);

    // Centres the window on the primary screen's available area, using the size set above; with no
    // primary screen the position is left to the window system.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

QToolButton* TfrmInfo::addButton(const QString& name, const QIcon& icon, const QString& caption, const QString& hint,
                                 void (TfrmInfo::*slot)())
{
    QAction* action = tbarInfo->addAction(icon, caption);
    action->setObjectName(name + QStringLiteral("Action"));
    action->setToolTip(hint);
    connect(action, &QAction::triggered, this, slot);
    // widgetForAction yields the QToolButton the tool bar made for the action, so the name, fixed
    // size and focus policy apply to the visible button.
    auto* button = qobject_cast<QToolButton*>(tbarInfo->widgetForAction(action));
    button->setObjectName(name);
    button->setFixedSize(39, 38);
    // A tool bar's buttons take no focus by themselves; these are reached by Tab too.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

void TfrmInfo::startLoading()
{
    // Guards against a second browser, since showEvent and browser() call this on every showing
    // and every use.
    if (WebBrowser)
        return;
    WebBrowser = new WebBrowserControl(m_browserArea);
    WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
    m_browserArea->layout()->addWidget(WebBrowser);
    // FormCreate navigates through browser(), which re-enters startLoading; WebBrowser is already
    // set by then, so that inner call returns at once instead of recursing.
    FormCreate();
}

WebBrowserControl* TfrmInfo::browser()
{
    startLoading();
    return WebBrowser;
}

void TfrmInfo::showEvent(QShowEvent* event)
{
    // The browser is created before the base handler runs, so it is already in the layout when the
    // window first appears.
    startLoading();
    QWidget::showEvent(event);
}

void TfrmInfo::FormCreate()
{
    navigateHome();
}

void TfrmInfo::navigateHome()
{
    browser()->navigate(QUrl(QStringLiteral("http://") + QString::fromLatin1(kHomePage)));
}

// The browser's own navigation never throws; a failed page shows the browser's error page, and
// back or forward without history do nothing.
void TfrmInfo::tbbtnBackClick()
{
    try {
        browser()->back();
    } catch (...) {
    }
}

void TfrmInfo::tbbtnforwardClick()
{
    try {
        browser()->forward();
    } catch (...) {
    }
}

void TfrmInfo::tbbtnhomeClick()
{
    try {
        navigateHome();
    } catch (...) {
    }
}

} // namespace tolvane
