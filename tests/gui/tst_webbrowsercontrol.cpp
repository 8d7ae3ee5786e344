// The homepage window's browser on Windows: the system's WebBrowser control where the platform
// gives real windows, and the plain page, with the same navigation, where it does not (offscreen,
// as the tests run) or the control cannot be created.
#include "app/gui/ComBrowser_win.h"
#include "app/gui/WebBrowserControl.h"
#include "support/TestUtil.h"

#include <QGuiApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <windows.h>

using namespace tolvane;
using namespace tolvane::testutil;

namespace {

const QUrl kHome(QStringLiteral("http://www.example.org"));
const QUrl kOther(QStringLiteral("http://www.example.org/weiter"));
const QUrl kBlank(QStringLiteral("about:blank"));

void step(WebBrowserControl& browser, const QString& what)
{
    if (what == u"back")
        browser.back();
    else if (what == u"forward")
        browser.forward();
    else
        browser.navigate(QUrl(what));
}

} // namespace

class TestWebBrowserControl : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void offscreenGivesThePlainPage();
    void plainPageHistory_data();
    void plainPageHistory();
    // Runs with -platform windows on a desktop only; the tests' offscreen run skips it.
    void systemControlInARealWindow();
};

void TestWebBrowserControl::offscreenGivesThePlainPage()
{
    if (QGuiApplication::platformName() != u"offscreen")
        QSKIP("needs the offscreen platform");
    QWidget window;
    // No window to host the control in: no engine, and nothing left behind in the parent.
    QVERIFY(!ComBrowser::create(&window));
    QVERIFY(window.findChildren<QWidget*>().isEmpty());

    auto* browser = new WebBrowserControl(&window);
    QVERIFY(!browser->findChild<QWidget*>("SystemBrowser"));
    auto* page = browser->findChild<QLabel*>("PlainPage");
    QVERIFY(page);
    QCOMPARE(browser->focusProxy(), page);
    browser->navigate(kHome);
    QCOMPARE(browser->requestedUrl(), kHome);
    // The plain page of Windows is the link alone: no notice of a missing module.
    QCOMPARE(page->text(), QStringLiteral("<a href=\"http://www.example.org\">http://www.example.org</a>"));
}

void TestWebBrowserControl::plainPageHistory_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QUrl>("expected");
    QTest::newRow("nothing yet") << QStringList{} << QUrl();
    QTest::newRow("back without history") << QStringList{"back", "forward"} << QUrl();
    QTest::newRow("one page, back") << QStringList{kHome.toString(), "back"} << kHome;
    QTest::newRow("two pages, back twice") << QStringList{kHome.toString(), kOther.toString(), "back", "back"}
                                           << kHome;
    QTest::newRow("back and forward")
        << QStringList{kHome.toString(), kOther.toString(), "back", "forward", "forward"} << kOther;
    QTest::newRow("new page drops what lay ahead")
        << QStringList{kHome.toString(), kOther.toString(), "back", kBlank.toString(), "forward"} << kBlank;
    QTest::newRow("back after dropping")
        << QStringList{kHome.toString(), kOther.toString(), "back", kBlank.toString(), "back"} << kHome;
}

void TestWebBrowserControl::plainPageHistory()
{
    QFETCH(QStringList, steps);
    QFETCH(QUrl, expected);
    if (QGuiApplication::platformName() != u"offscreen")
        QSKIP("needs the offscreen platform");
    QWidget window;
    WebBrowserControl browser(&window);
    for (const QString& s : steps)
        step(browser, s);
    QCOMPARE(browser.requestedUrl(), expected);
}

void TestWebBrowserControl::systemControlInARealWindow()
{
    if (QGuiApplication::platformName() != u"windows")
        QSKIP("needs the windows platform");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeAll(dir.filePath("seite.html"), "<html><body><h1>Seite</h1></body></html>"));
    const QUrl page = QUrl::fromLocalFile(dir.filePath("seite.html"));

    QWidget window;
    window.resize(500, 400);
    std::unique_ptr<BrowserEngine> engine = ComBrowser::create(&window);
    QVERIFY(engine);
    QWidget* host = engine->widget();
    QCOMPARE(host->parentWidget(), &window);
    QVERIFY(host->testAttribute(Qt::WA_NativeWindow));
    host->setGeometry(10, 20, 320, 240);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The control's window lies in the host's and has its size.
    const auto hostWindow = reinterpret_cast<HWND>(host->winId());
    const HWND control = GetWindow(hostWindow, GW_CHILD);
    QVERIFY(control);
    const auto size = [control] {
        RECT r{};
        GetWindowRect(control, &r);
        return QSize(r.right - r.left, r.bottom - r.top);
    };
    const qreal ratio = host->devicePixelRatioF();
    QTRY_COMPARE(size(), (QSize(qRound(320 * ratio), qRound(240 * ratio))));
    host->resize(280, 200);
    QTRY_COMPARE(size(), (QSize(qRound(280 * ratio), qRound(200 * ratio))));

    // Without history back and forward do nothing.
    engine->back();
    engine->forward();
    QCOMPARE(engine->requestedUrl(), QUrl());
    engine->navigate(page);
    QCOMPARE(engine->requestedUrl().toLocalFile().toLower(), page.toLocalFile().toLower());
    engine->back();
    QTest::qWait(200);
    QCOMPARE(engine->requestedUrl().toLocalFile().toLower(), page.toLocalFile().toLower());

    // The control goes with its engine; the host widget stays the parent's.
    engine.reset();
    QVERIFY(window.findChild<QWidget*>("SystemBrowser"));

    // The browser control holds the system's control, not the plain page.
    WebBrowserControl browser(&window);
    QVERIFY(browser.findChild<QWidget*>("SystemBrowser"));
    QVERIFY(!browser.findChild<QLabel*>("PlainPage"));
    browser.navigate(kBlank);
    QCOMPARE(browser.requestedUrl(), kBlank);
}

QTEST_MAIN(TestWebBrowserControl)
#include "tst_webbrowsercontrol.moc"
