#include "app/uMain.h"

#include "app/gui/Artwork.h"
#include "app/gui/SideBar.h"
#include "app/uInfo.h"
#include "common/xProcs.h"
#include "masterdata/MasterDataStore.h"
#include "masterdata/gui/uStamm.h"
#include "platform/FileSystem.h"
#include "platform/Guarded.h"
#include "platform/ProfileFile.h"
#include "platform/gui/FocusReturn.h"
#include "workareas/WorkAreaServices.h"
#include "workareas/answer/gui/AnswerPanel.h"
#include "workareas/export/gui/ExportPanel.h"
#include "workareas/news/gui/NewsPanel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QKeySequence>
#include <QPainter>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <iterator>

namespace tolvane {

namespace {

constexpr int kClientWidth = 646;
constexpr int kClientHeight = 421;
constexpr int kSideBarWidth = 111;

// The side bar: one group, "Bereiche", with these items in this order.
struct SideBarEntry {
    TfrmMain::SideBarItem item;
    artwork::Icon icon;
    const char* caption;
    const char* hint;
};
const SideBarEntry kSideBar[] = {
    {TfrmMain::SideBarItem::Export, artwork::Icon::Export, "Exportdateien",
     "Hier können Sie Ihren Datenexport verschlüsseln"},
    {TfrmMain::SideBarItem::Answer, artwork::Icon::Answer, "Antwortdateien",
     "Hier können Sie die Rückmeldung der datenentgegennehmenden Stelle entschlüsseln"},
    {TfrmMain::SideBarItem::Keys, artwork::Icon::Keys, "Keydateien",
     "Hier können Sie Ihre Ablageverzeichnisse pro Registriernummer einrichten und Ihre KEY-Informationen "
     "einsehen, sowie ggf. Ihre Passphrase eintragen bzw. ändern."},
    {TfrmMain::SideBarItem::News, artwork::Icon::News, "Newsdateien",
     "Hier können Sie beliebige Dateien verschlüsseln (Newsdatei erzeugen) bzw. von der "
     "datenentgegennehmenden Stelle empfangene Newsdateien entschlüsseln"},
    {TfrmMain::SideBarItem::Home, artwork::Icon::Home, "VQZ - HOME",
     "Kennen Sie unsere neue Homepage schon?"},
};

// The work areas: the side-bar item that shows each, its panel, and the first letter (lower
// case) of the file names that "-d" hands to it. The main window knows no area but through this
// table and the WorkAreaPanel interface.
struct WorkAreaEntry {
    TfrmMain::SideBarItem item;
    WorkAreaPanel* TfrmMain::*panel;
    WorkAreaPanel* (*create)(WorkAreaServices& services, QWidget* parent);
    char16_t decryptLetter; // 0: the area decrypts no file from the command line
};
template <typename Panel> WorkAreaPanel* createPanel(WorkAreaServices& services, QWidget* parent)
{
    return new Panel(services, parent);
}
const WorkAreaEntry kWorkAreas[] = {
    {TfrmMain::SideBarItem::Export, &TfrmMain::pExport, &createPanel<ExportPanel>, 0},
    {TfrmMain::SideBarItem::Answer, &TfrmMain::pAntwort, &createPanel<AnswerPanel>, u'a'},
    {TfrmMain::SideBarItem::News, &TfrmMain::pNews, &createPanel<NewsPanel>, u'n'},
};

const WorkAreaEntry* workAreaEntry(TfrmMain::SideBarItem item)
{
    for (const WorkAreaEntry& entry : kWorkAreas) {
        if (entry.item == item)
            return &entry;
    }
    return nullptr;
}

// The picture of the splash panel, drawn to its size.
class SplashImage : public QWidget {
public:
    explicit SplashImage(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("ImageSplash")); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        artwork::paintSplash(p, rect());
    }
};

} // namespace

TfrmMain::TfrmMain(const QString& exeName, ProfileFile& settings, WorkAreaServices& services, QWidget* parent)
    : QWidget(parent), m_exeName(exeName), FIniFile(settings), m_services(services)
{
    setObjectName(QStringLiteral("frmMain"));
    buildUi();
    FormCreate();
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &TfrmMain::focusWindowChanged);
}

TfrmMain::~TfrmMain()
{
    FormDestroy();
}

void TfrmMain::FormCreate()
{
    setWindowTitle(QStringLiteral("Tolvane - Version ") + GetFileVersionString(m_exeName));
}

void TfrmMain::FormDestroy()
{
    FIniFile.flush();
}

void TfrmMain::setWindows(TfrmStamm* stamm, TfrmInfo* info)
{
    m_frmStamm = stamm;
    m_frmInfo = info;
}

void TfrmMain::buildUi()
{
    // A fixed single border: minimize and close, no maximize.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);

    SBar = new SideBar(QStringLiteral("Bereiche"), this);
    SBar->setGeometry(0, 0, kSideBarWidth, kClientHeight);
    // Ctrl+1 to Ctrl+5 choose the items in their order.
    for (int i = 0; i < int(std::size(kSideBar)); ++i)
        SBar->addItem(artwork::icon(kSideBar[i].icon), QString::fromUtf8(kSideBar[i].caption),
                      QString::fromUtf8(kSideBar[i].hint), QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)));
    connectGuarded(SBar, &SideBar::itemClicked, this, m_services.dialogs(), &TfrmMain::SBarItemClick);
    // The side bar is painted whenever the window is: its first paint says the window is on the
    // screen.
    SBar->installEventFilter(this);

    for (const WorkAreaEntry& entry : kWorkAreas) {
        WorkAreaPanel* area = entry.create(m_services, this);
        this->*entry.panel = area;
        m_workAreas << area;
        // An area whose run started from outside (the command line) comes to the front by itself.
        connect(area, &WorkAreaPanel::showRequested, this, [this, area, item = entry.item] {
            showPanel(area, int(item));
            SBar->setCurrent(int(item));
        });
    }
    pSplash = new QFrame(this);
    pSplash->setObjectName(QStringLiteral("pSplash"));
    auto* splashLayout = new QVBoxLayout(pSplash);
    splashLayout->setContentsMargins(0, 0, 0, 0);
    splashLayout->addWidget(new SplashImage(pSplash));
    for (QFrame* panel : panels())
        panel->setGeometry(kSideBarWidth, 0, kClientWidth - kSideBarWidth, kClientHeight);
    // At start every panel is there and the picture lies on top.
    pSplash->raise();

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

QList<QFrame*> TfrmMain::panels() const
{
    QList<QFrame*> all{pSplash};
    for (WorkAreaPanel* area : m_workAreas)
        all << area;
    return all;
}

QString TfrmMain::ReadSetting(const QString& key, const QString& section) const
{
    return m_services.ReadSetting(key, section);
}

void TfrmMain::WriteSetting(const QString& key, const QString& section, const QString& value)
{
    m_services.WriteSetting(key, section, value);
}

void TfrmMain::ExploreFolder(const QString& folder)
{
    m_services.ExploreFolder(folder);
}

void TfrmMain::showPanel(QFrame* panel, int item)
{
    // Focus in a panel that goes would pass to the first control Qt finds, the first side-bar
    // item, whichever was chosen; it goes to the chosen item instead.
    const QWidget* focus = QApplication::focusWidget();
    bool focusGoes = false;
    for (const QFrame* p : panels())
        focusGoes = focusGoes || (p != panel && p->isVisible() && focus && p->isAncestorOf(focus));
    for (QFrame* p : panels())
        p->setVisible(p == panel);
    if (focusGoes && SBar->item(item))
        SBar->item(item)->setFocus(Qt::OtherFocusReason);
}

void TfrmMain::SBarItemClick(int index)
{
    if (index < 0 || index >= int(std::size(kSideBar)))
        return;
    const SideBarItem item = kSideBar[index].item;
    if (const WorkAreaEntry* entry = workAreaEntry(item)) {
        WorkAreaPanel* area = this->*entry->panel;
        showPanel(area, index);
        SBar->setCurrent(index);
        area->enterArea();
        ResetWorkAreas();
        return;
    }
    switch (item) {
    case SideBarItem::Keys:
        showPanel(pSplash, index);
        SBar->setCurrent(-1);
        if (m_frmStamm && !m_frmStamm->isVisible()) {
            const FocusReturn focus;
            m_frmStamm->exec();
        }
        break;
    case SideBarItem::Home:
        // Shown once; when it is open already (perhaps behind another application's window, or
        // minimized), it comes to the front.
        if (m_frmInfo) {
            if (!m_frmInfo->isVisible())
                m_frmInfo->show();
            else if (m_frmInfo->isMinimized())
                m_frmInfo->showNormal();
            m_frmInfo->raise();
            m_frmInfo->activateWindow();
        }
        // The panels stay as they are, and so does the mark of the shown area.
        if (SBar->item(index))
            SBar->item(index)->setChecked(false);
        break;
    default:
        break;
    }
    ResetWorkAreas();
}

void TfrmMain::ResetWorkAreas()
{
    for (WorkAreaPanel* area : workAreas())
        area->resetArea();
    QStringList regNrs;
    const MasterDataStore& store = m_services.store();
    for (int i = 0; i < store.FCount(); ++i)
        regNrs << store.record(i).FRegNr;
    for (WorkAreaPanel* area : workAreas())
        area->fillRegNrList(regNrs);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == SBar && event->type() == QEvent::Paint && !m_paintedOnce) {
        m_paintedOnce = true;
        // After this paint has reached the screen.
        QMetaObject::invokeMethod(this, &TfrmMain::firstPainted, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

bool TfrmMain::focusNextPrevChild(bool next)
{
    // At start the picture lies over the work areas, which are there all the same: Tab passes
    // over their controls, which the user cannot see.
    const auto covered = [this](const QWidget* w) {
        if (!w || !pSplash->isVisible())
            return false;
        for (WorkAreaPanel* area : std::as_const(m_workAreas)) {
            if (area->isAncestorOf(w))
                return true;
        }
        return false;
    };
    const QWidget* start = focusWidget();
    for (int steps = 0; steps < 1000; ++steps) {
        if (!QWidget::focusNextPrevChild(next))
            return false;
        const QWidget* now = focusWidget();
        if (!covered(now) || now == start)
            return true;
    }
    return true;
}

void TfrmMain::firstPainted()
{
    // The homepage window's browser is created now that the user sees the main window; a run
    // from the command line that ends at once does without it.
    if (m_frmInfo && !FTerminateOnActivate)
        m_frmInfo->startLoading();
}

void TfrmMain::showEvent(QShowEvent* event)
{
    // The command line belongs to the first showing only.
    if (!event->spontaneous() && !m_shownOnce) {
        m_shownOnce = true;
        runGuarded(m_services.dialogs(), [this] { FormShow(); });
    }
    QWidget::showEvent(event);
}

void TfrmMain::FormShow()
{
    // The command line is handled here, before the window becomes visible.
    if (m_arguments.size() != 2)
        return;
    FCmdLineStart = true;
    const QString option = asciiLower(m_arguments.at(0));
    bool keepOpen = false;
    if (option == u"-k")
        keepOpen = AskImportKeyFile(m_arguments.at(1));
    else if (option == u"-d")
        keepOpen = DecryptFromCommandLine(m_arguments.at(1));
    if (!keepOpen)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

bool TfrmMain::AskImportKeyFile(const QString& path)
{
    Dialogs& dialogs = m_services.dialogs();
    if (!dialogs.confirm(QStringLiteral("Möchten Sie die ausgewählte Keydatei [") + path +
                         QStringLiteral("] in der Anwendung \"Tolvane\" einlesen?")))
        return false;
    if (!m_frmStamm || !m_frmStamm->keys().ImportKeyFile(path)) {
        dialogs.error(QStringLiteral("Die Key-Datei konnte nicht eingelesen werden."));
        return false;
    }
    m_services.store().LoadKeyFiles();
    m_frmStamm->exec();
    return true;
}

bool TfrmMain::DecryptFromCommandLine(const QString& path)
{
    const QString name = asciiLower(fs::fileName(path));
    for (const WorkAreaEntry& entry : kWorkAreas) {
        if (entry.decryptLetter == 0 || !name.startsWith(QChar(entry.decryptLetter)))
            continue;
        // Tolvane ends after the run whatever it gave, also when it raised an error (shown in the
        // generic error box once this returns): nobody started it to stay open.
        struct TerminateAfterRun {
            bool& terminate;
            ~TerminateAfterRun() { terminate = true; }
        } terminateAfterRun{FTerminateOnActivate};
        // The area decides whether it comes to the front (showRequested): an answer file is
        // shown in its area, a news file leaves the panels as they are.
        (this->*entry.panel)->decryptFromCommandLine(path);
        break;
    }
    return true;
}

void TfrmMain::focusWindowChanged(QWindow* window)
{
    if (!window)
        return; // another application took the focus; coming back from it is no activation
    const QWindow* previous = m_lastFocusWindow;
    m_lastFocusWindow = window;
    if (window != windowHandle())
        return;
    // Only the first showing and a switch from the homepage window activate the main window;
    // closing a modal window or a message box over it does not.
    const bool fromInfo = m_frmInfo && previous && previous == m_frmInfo->windowHandle();
    if (!m_activatedOnce || fromInfo) {
        m_activatedOnce = true;
        FormActivate();
    }
}

void TfrmMain::FormActivate()
{
    if (FTerminateOnActivate)
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    if (!FCmdLineStart)
        ResetWorkAreas();
    FCmdLineStart = false;
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    event->accept();
    // The other windows belong to this one: closing it ends the run.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

} // namespace tolvane
