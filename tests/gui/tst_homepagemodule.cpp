// The homepage window's browser lives in a module of its own: the application starts without the
// web engine, loads it when the browser is created after the first paint, and shows a plain page
// with a notice when the module cannot be loaded.
#include "app/Application.h"
#include "app/gui/TolvaneApplication.h"
#include "app/gui/WebBrowserControl.h"
#include "app/uInfo.h"
#include "app/uMain.h"
#include "support/ScriptedDialogs.h"
#include "support/TestUtil.h"

#include <QFile>
#include <QLabel>
#include <QOpenGLContext>
#include <QTemporaryDir>
#include <QTest>

using namespace tolvane;
using namespace tolvane::testutil;

namespace {

// Whether the web engine's library is in this process.
bool webEngineLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/maps");
    return maps.readAll().contains("libQt6WebEngineCore");
}

QWidget* webEngineView(QWidget* browser)
{
    for (QWidget* child : browser->findChildren<QWidget*>()) {
        if (child->inherits("QWebEngineView"))
            return child;
    }
    return nullptr;
}

} // namespace

class TestHomepageModule : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void plainPageWithoutTheModule_data();
    void plainPageWithoutTheModule();
    // Last: once loaded, the web engine stays in the process.
    void webEngineComesAfterTheFirstPaint();

private:
    QTemporaryDir m_dir;
};

// The executable links none of the web engine (this test links what tolvane links), and the
// application starts without the OpenGL context that the web engine shares.
void TestHomepageModule::initTestCase()
{
    QVERIFY(!webEngineLoaded());
    QVERIFY(!QOpenGLContext::globalShareContext());
    QVERIFY(!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
    QVERIFY(QFileInfo::exists(QCoreApplication::applicationDirPath() + u'/' + WebBrowserControl::moduleFileName()));
}

void TestHomepageModule::plainPageWithoutTheModule_data()
{
    QTest::addColumn<QString>("modulePath");
    QTest::newRow("none found") << QString();
    QTest::newRow("missing file") << m_dir.filePath(WebBrowserControl::moduleFileName());
    QTest::newRow("no library") << m_dir.filePath("libkaputt.so");
    QTest::newRow("library without the entry")
        << QStringLiteral(TOLVANE_BIN_DIR "/" TOLVANE_MODULE_PREFIX "fake_ostrand_noexport" TOLVANE_MODULE_SUFFIX);
}

void TestHomepageModule::plainPageWithoutTheModule()
{
    QFETCH(QString, modulePath);
    QVERIFY(writeAll(m_dir.filePath("libkaputt.so"), "kein ELF"));
    QVERIFY(QFileInfo::exists(QStringLiteral(TOLVANE_BIN_DIR "/" TOLVANE_MODULE_PREFIX
                                             "fake_ostrand_noexport" TOLVANE_MODULE_SUFFIX)));

    QWidget window;
    auto* browser = new WebBrowserControl(modulePath, &window);
    QVERIFY(!webEngineView(browser));
    auto* page = browser->findChild<QLabel*>("PlainPage");
    QVERIFY(page);
    QCOMPARE(WebBrowserControl::moduleMissingNotice(),
             QStringLiteral("Die Homepage kann hier nicht angezeigt werden: Der eingebaute Browser "
                            "(libtolvane_homepage.so) fehlt oder lässt sich nicht laden. Über den folgenden "
                            "Link öffnet sie sich in Ihrem Browser."));
    QVERIFY(page->text().contains(WebBrowserControl::moduleMissingNotice()));

    // The plain page keeps a history, and shows the address asked for as a link.
    const QUrl home(QStringLiteral("http://www.example.org"));
    const QUrl other(QStringLiteral("http://www.example.org/weiter"));
    browser->back();
    QCOMPARE(browser->requestedUrl(), QUrl());
    browser->navigate(home);
    browser->navigate(other);
    QVERIFY(page->text().contains(QStringLiteral("<a href=\"http://www.example.org/weiter\">")));
    browser->back();
    browser->back();
    QCOMPARE(browser->requestedUrl(), home);
    QVERIFY(page->text().contains(QStringLiteral("<a href=\"http://www.example.org\">")));
    QVERIFY(page->text().contains(WebBrowserControl::moduleMissingNotice()));
    browser->forward();
    browser->forward();
    QCOMPARE(browser->requestedUrl(), other);
    // Going somewhere new drops what lay ahead.
    browser->back();
    browser->navigate(QUrl(QStringLiteral("about:blank")));
    browser->forward();
    QCOMPARE(browser->requestedUrl(), QUrl(QStringLiteral("about:blank")));
    QVERIFY(!webEngineLoaded());
}

// The module beside the executable gives the web engine's browser, created (and loading the home
// page) once the main window was painted; before that no part of the web engine is loaded.
void TestHomepageModule::webEngineComesAfterTheFirstPaint()
{
    ScriptedDialogs dialogs;
    Application app(m_dir.filePath("tolvane"), dialogs);
    TfrmInfo& info = app.frmInfo();
    QTest::qWait(50);
    QVERIFY(!info.browserCreated());
    QVERIFY(!webEngineLoaded());
    app.frmMain().show();
    QVERIFY(QTest::qWaitForWindowExposed(&app.frmMain()));
    QTRY_VERIFY(info.browserCreated());
    QVERIFY(webEngineLoaded());
    QVERIFY(QOpenGLContext::globalShareContext());
    WebBrowserControl* browser = info.browser();
    QVERIFY(webEngineView(browser));
    QVERIFY(!browser->findChild<QLabel*>("PlainPage"));
    QCOMPARE(browser->requestedUrl().host(), QStringLiteral("www.example.org"));
    browser->navigate(QUrl(QStringLiteral("about:blank")));
    QTRY_COMPARE(browser->requestedUrl(), QUrl(QStringLiteral("about:blank")));
    QVERIFY(dialogs.scriptDone());
}

int main(int argc, char* argv[])
{
    // Started as main() starts the application: the homepage window's browser sets up OpenGL.
    TolvaneApplication app(argc, argv);
    TestHomepageModule test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_homepagemodule.moc"
