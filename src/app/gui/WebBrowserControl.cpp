#include "app/gui/WebBrowserControl.h"

#include "app/gui/BrowserEngine.h"
#include "app/gui/PlainBrowser.h"
#include "platform/AppDirs.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QVBoxLayout>

#ifdef Q_OS_WIN
#include "app/gui/ComBrowser_win.h"
#else
#include <QOpenGLContext>
#include <QSurfaceFormat>

// Qt GUI exports it, but declares it in its private headers only: the setter that goes with
// QOpenGLContext::globalShareContext().
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE
#endif

#include <cstdio>

namespace tolvane {

namespace {

#ifndef Q_OS_WIN
// The web engine draws through OpenGL contexts shared with the application's global share
// context, which QApplication creates at its start when Qt::AA_ShareOpenGLContexts is set.
// Creating it loads the OpenGL driver and costs a good part of the time to the first window, so
// it is created here instead, as QApplication does it, before the web engine is loaded (which
// looks for it). The attribute itself can only be set before QApplication exists; the web engine
// needs the context only.
void prepareSharedOpenGL()
{
    if (QOpenGLContext::globalShareContext())
        return;
    auto* context = new QOpenGLContext(qApp);
    context->setFormat(QSurfaceFormat::defaultFormat());
    // A context that cannot be created is set all the same, as QApplication does: the web engine
    // then draws without OpenGL.
    context->create();
    qt_gl_set_global_share_context(context);
    QObject::connect(context, &QObject::destroyed, [] { qt_gl_set_global_share_context(nullptr); });
}

// Loads the homepage module and creates its browser; null, with the reason, when the module is
// not there, is no library, lacks the entry or gives no browser. A module once loaded stays: the
// web engine cannot be unloaded.
std::unique_ptr<BrowserEngine> loadModule(const QString& path, QWidget* parent, QString& reason)
{
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        reason = QStringLiteral("not found");
        return nullptr;
    }
    prepareSharedOpenGL();
    QLibrary library(path);
    if (!library.load()) {
        reason = library.errorString();
        return nullptr;
    }
    const auto create = reinterpret_cast<CreateBrowserEngine>(library.resolve(kCreateBrowserEngineSymbol));
    if (!create) {
        reason = QStringLiteral("no entry ") + QLatin1String(kCreateBrowserEngineSymbol);
        library.unload();
        return nullptr;
    }
    try {
        std::unique_ptr<BrowserEngine> engine(create(parent));
        if (engine && engine->widget())
            return engine;
        reason = QStringLiteral("no browser created");
    } catch (...) {
        reason = QStringLiteral("its browser failed to start");
    }
    return nullptr;
}
#endif

} // namespace

WebBrowserControl::WebBrowserControl(QWidget* parent)
    : WebBrowserControl(
          moduleFileName().isEmpty()
              ? QString()
              : AppDirs::findLibrary(QCoreApplication::applicationDirPath(), moduleFileName()),
          parent)
{
}

WebBrowserControl::WebBrowserControl(const QString& modulePath, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
#ifdef Q_OS_WIN
    Q_UNUSED(modulePath);
    // The system's WebBrowser control; the plain page where it cannot be created, and on a
    // platform without real windows (offscreen).
    std::unique_ptr<BrowserEngine> engine = ComBrowser::create(this);
    if (!engine)
        engine = std::make_unique<PlainBrowser>(this);
    setEngine(std::move(engine));
#else
    QString reason;
    std::unique_ptr<BrowserEngine> engine = loadModule(modulePath, this, reason);
    if (!engine) {
        // The window says so; the reason is for whoever looks at the terminal.
        std::fprintf(stderr, "tolvane: homepage module %s: %s\n",
                     qPrintable(modulePath.isEmpty() ? moduleFileName() : modulePath), qPrintable(reason));
        engine = std::make_unique<PlainBrowser>(this, moduleMissingNotice());
    }
    setEngine(std::move(engine));
#endif
}

WebBrowserControl::~WebBrowserControl() = default;

void WebBrowserControl::setEngine(std::unique_ptr<BrowserEngine> engine)
{
    m_engine = std::move(engine);
    layout()->addWidget(m_engine->widget());
    setFocusProxy(m_engine->widget());
}

QString WebBrowserControl::moduleFileName()
{
#ifdef TOLVANE_HOMEPAGE_MODULE
    return QStringLiteral(TOLVANE_HOMEPAGE_MODULE);
#else
    return QString();
#endif
}

QString WebBrowserControl::moduleMissingNotice()
{
    return QStringLiteral("Die Homepage kann hier nicht angezeigt werden: Der eingebaute Browser (%1) fehlt oder "
                          "lässt sich nicht laden. Über den folgenden Link öffnet sie sich in Ihrem Browser.")
        .arg(moduleFileName());
}

void WebBrowserControl::navigate(const QUrl& url)
{
    m_engine->navigate(url);
}

void WebBrowserControl::back()
{
    m_engine->back();
}

void WebBrowserControl::forward()
{
    m_engine->forward();
}

QUrl WebBrowserControl::requestedUrl() const
{
    return m_engine->requestedUrl();
}

} // namespace tolvane
