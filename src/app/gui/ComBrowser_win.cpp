#include "app/gui/ComBrowser_win.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <windows.h>

#include <exdisp.h>
#include <exdispid.h>
#include <ocidl.h>
#include <oleidl.h>

#include <cmath>
#include <functional>

namespace tolvane {

namespace {

// The container side that an OLE control needs to run in place in a window of ours: client site,
// in-place site and frame, and the sink of the control's events. The control keeps references to
// it, so it counts its own and lives until both sides have let go.
class Site final : public IOleClientSite, public IOleInPlaceSite, public IOleInPlaceFrame, public IDispatch {
public:
    explicit Site(HWND window) : m_window(window) {}

    void setRect(const RECT& rect) { m_rect = rect; }
    // topLevel: the control's IUnknown, to tell its own navigations from those of frames inside.
    void watchNavigations(IUnknown* topLevel, std::function<void(const QUrl&)> navigating)
    {
        m_topLevel = topLevel;
        m_navigating = std::move(navigating);
    }
    void detach()
    {
        m_topLevel = nullptr;
        m_navigating = nullptr;
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleClientSite))
            *object = static_cast<IOleClientSite*>(this);
        else if (IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceSite))
            *object = static_cast<IOleInPlaceSite*>(this);
        else if (IsEqualIID(iid, IID_IOleInPlaceUIWindow) || IsEqualIID(iid, IID_IOleInPlaceFrame))
            *object = static_cast<IOleInPlaceFrame*>(this);
        else if (IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, DIID_DWebBrowserEvents2))
            *object = static_cast<IDispatch*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&m_references); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG left = InterlockedDecrement(&m_references);
        if (left == 0)
            delete this;
        return left;
    }

    // IOleClientSite
    HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** moniker) override
    {
        if (moniker)
            *moniker = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) override
    {
        if (container)
            *container = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShowWindow(WINBOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow (of the in-place site and of the frame)
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override
    {
        if (!window)
            return E_POINTER;
        *window = m_window;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(WINBOOL) override { return E_NOTIMPL; }

    // IOleInPlaceSite
    HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                               LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO info) override
    {
        if (frame) {
            *frame = this;
            AddRef();
        }
        if (document)
            *document = nullptr;
        if (position)
            *position = m_rect;
        if (clip)
            *clip = m_rect;
        if (info) {
            info->fMDIApp = FALSE;
            info->hwndFrame = GetAncestor(m_window, GA_ROOT);
            info->haccel = nullptr;
            info->cAccelEntries = 0;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnUIDeactivate(WINBOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) override { return S_OK; }

    // IOleInPlaceUIWindow: no tool space for the control's own bars.
    HRESULT STDMETHODCALLTYPE GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
    HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS) override { return OLE_E_INVALIDRECT; }
    HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }

    // IOleInPlaceFrame: no menus of the control merged into ours.
    HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE EnableModeless(WINBOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

    // IDispatch, as the sink of DWebBrowserEvents2: only the start of a navigation matters.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        if (count)
            *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT*, EXCEPINFO*,
                                     UINT*) override
    {
        // BeforeNavigate2(pDisp, URL, Flags, TargetFrameName, PostData, Headers, Cancel), in reverse.
        if (id != DISPID_BEFORENAVIGATE2 || !m_navigating || !parameters || parameters->cArgs != 7)
            return S_OK;
        const VARIANT& frame = parameters->rgvarg[6];
        if (frame.vt != VT_DISPATCH || !frame.pdispVal || !isTopLevel(frame.pdispVal))
            return S_OK;
        const VARIANT* url = &parameters->rgvarg[5];
        if (url->vt == (VT_BYREF | VT_VARIANT) && url->pvarVal)
            url = url->pvarVal;
        if (url->vt != VT_BSTR || !url->bstrVal)
            return S_OK;
        const QString address = QString::fromWCharArray(url->bstrVal, int(SysStringLen(url->bstrVal)));
        QUrl parsed(address);
        // A local file may come as a path ("C:\\..."), which parses as the scheme "c".
        if (parsed.scheme().size() == 1)
            parsed = QUrl::fromLocalFile(address);
        m_navigating(parsed);
        return S_OK;
    }

private:
    ~Site() = default;

    bool isTopLevel(IDispatch* frame) const
    {
        IUnknown* identity = nullptr;
        if (FAILED(frame->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))) || !identity)
            return false;
        const bool same = identity == m_topLevel;
        identity->Release();
        return same;
    }

    LONG m_references = 1;
    HWND m_window;
    RECT m_rect{};
    IUnknown* m_topLevel = nullptr;
    std::function<void(const QUrl&)> m_navigating;
};

// The native child window the control lives in; it follows the layout's size.
class Host final : public QWidget {
public:
    explicit Host(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("SystemBrowser"));
        setAttribute(Qt::WA_NativeWindow);
        // The control paints the whole window itself.
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::StrongFocus);
    }

    std::function<void()> resized;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (resized)
            resized();
    }
};

class ComEngine final : public BrowserEngine {
public:
    explicit ComEngine(QWidget* parent) : m_host(new Host(parent)) {}
    ~ComEngine() override { stop(); }

    // Creates and activates the control in the host's window; false, with nothing left running,
    // where that cannot be done.
    bool start();

    QWidget* widget() const override { return m_host; }
    void navigate(const QUrl& url) override;
    // The control's history; its answers are of no interest (no history: nothing happens).
    void back() override
    {
        if (m_browser)
            m_browser->GoBack();
    }
    void forward() override
    {
        if (m_browser)
            m_browser->GoForward();
    }
    QUrl requestedUrl() const override { return m_requested; }

private:
    void fit();
    void stop();

    QPointer<Host> m_host;
    bool m_oleInitialised = false;
    Site* m_site = nullptr;
    IOleObject* m_object = nullptr;
    IUnknown* m_identity = nullptr;
    IOleInPlaceObject* m_inPlace = nullptr;
    IWebBrowser2* m_browser = nullptr;
    IConnectionPoint* m_events = nullptr;
    DWORD m_cookie = 0;
    QUrl m_requested;
};

bool ComEngine::start()
{
    // The control is apartment-threaded: it runs on the GUI thread, in its single-threaded
    // apartment. The windows platform has initialised OLE there already (S_FALSE), and each
    // successful call, S_FALSE too, is matched by OleUninitialize. RPC_E_CHANGED_MODE means the
    // thread is in the multithreaded apartment, where the control cannot be hosted.
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        return false;
    if (FAILED(OleInitialize(nullptr)))
        return false;
    m_oleInitialised = true;

    const HWND window = reinterpret_cast<HWND>(m_host->winId());
    if (!window || !IsWindow(window))
        return false;
    m_site = new Site(window);

    if (FAILED(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                reinterpret_cast<void**>(&m_object))) ||
        !m_object)
        return false;
    if (FAILED(m_object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&m_identity))) ||
        FAILED(m_object->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&m_browser))) ||
        FAILED(m_object->SetClientSite(static_cast<IOleClientSite*>(m_site))))
        return false;
    OleSetContainedObject(m_object, TRUE);
    // No message boxes about the scripts of a page.
    m_browser->put_Silent(VARIANT_TRUE);

    RECT rect{0, 0, 1, 1};
    m_site->setRect(rect);
    if (FAILED(m_object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(m_site), 0, window,
                                &rect)))
        return false;
    m_object->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&m_inPlace));

    // Navigations that the control starts itself (links, history) change the requested address.
    m_site->watchNavigations(m_identity, [this](const QUrl& url) { m_requested = url; });
    IConnectionPointContainer* points = nullptr;
    if (SUCCEEDED(m_object->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points))) &&
        points) {
        if (SUCCEEDED(points->FindConnectionPoint(DIID_DWebBrowserEvents2, &m_events)) && m_events &&
            FAILED(m_events->Advise(static_cast<IDispatch*>(m_site), &m_cookie))) {
            m_events->Release();
            m_events = nullptr;
        }
        points->Release();
    }

    m_host->resized = [this] { fit(); };
    fit();
    return true;
}

void ComEngine::fit()
{
    if (!m_host || !m_object)
        return;
    const qreal ratio = m_host->devicePixelRatioF();
    const RECT rect{0, 0, LONG(std::lround(m_host->width() * ratio)), LONG(std::lround(m_host->height() * ratio))};
    m_site->setRect(rect);
    if (m_inPlace && SUCCEEDED(m_inPlace->SetObjectRects(&rect, &rect)))
        return;
    if (m_browser) {
        m_browser->put_Width(rect.right);
        m_browser->put_Height(rect.bottom);
    }
}

void ComEngine::navigate(const QUrl& url)
{
    m_requested = url;
    if (!m_browser)
        return;
    VARIANT address;
    VariantInit(&address);
    address.vt = VT_BSTR;
    address.bstrVal = SysAllocString(reinterpret_cast<const OLECHAR*>(url.toString(QUrl::FullyEncoded).utf16()));
    VARIANT none;
    VariantInit(&none);
    // A page that does not load is the control's to show; the answer says nothing more.
    m_browser->Navigate2(&address, &none, &none, &none, &none);
    VariantClear(&address);
}

void ComEngine::stop()
{
    if (m_host)
        m_host->resized = nullptr;
    if (m_events) {
        m_events->Unadvise(m_cookie);
        m_events->Release();
        m_events = nullptr;
    }
    if (m_site)
        m_site->detach();
    if (m_browser) {
        m_browser->Release();
        m_browser = nullptr;
    }
    if (m_inPlace) {
        m_inPlace->InPlaceDeactivate();
        m_inPlace->Release();
        m_inPlace = nullptr;
    }
    if (m_object) {
        m_object->Close(OLECLOSE_NOSAVE);
        m_object->SetClientSite(nullptr);
        m_object->Release();
        m_object = nullptr;
    }
    if (m_identity) {
        m_identity->Release();
        m_identity = nullptr;
    }
    if (m_site) {
        m_site->Release();
        m_site = nullptr;
    }
    if (m_oleInitialised) {
        OleUninitialize();
        m_oleInitialised = false;
    }
}

} // namespace

std::unique_ptr<BrowserEngine> ComBrowser::create(QWidget* parent)
{
    // Only the windows platform gives widgets real windows (offscreen's window ids are not).
    if (QGuiApplication::platformName() != QLatin1String("windows"))
        return nullptr;
    auto engine = std::make_unique<ComEngine>(parent);
    if (engine->start())
        return engine;
    QWidget* host = engine->widget();
    engine.reset();
    delete host;
    return nullptr;
}

} // namespace tolvane
