/*
 * Builds the export panel's widgets, passes each user action to the ExportArea and redraws the
 * widgets from the area's state. The constructor creates the area, lays out the controls and then
 * follows the area. Data moves in one direction only. Widget signals reach area methods through
 * connectGuarded, and the area's state comes back only through syncFromArea. syncFromArea writes
 * lists and the combo with their signals blocked, so redrawing never sends a change back into the
 * handlers. The main window's reset and its refill of the registration numbers reach the area
 * through resetArea and fillRegNrList.
 */
#include "workareas/export/gui/ExportPanel.h"

#include "platform/Guarded.h"
#include "workareas/WorkAreaServices.h"
#include "workareas/gui/PanelControls.h"
#include "workareas/gui/PathLabel.h"
#include "workareas/gui/ShellFileView.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

namespace tolvane {

using panel::button;
using panel::label;
using panel::list;
using panel::showItems;
using panel::showLines;

ExportPanel::ExportPanel(WorkAreaServices& services, QWidget* parent)
    : WorkAreaPanel(QStringLiteral("pExport"), QStringLiteral("Verschlüsselte Transaktionsdateien erzeugen"),
                    parent),
      m_area(services)
{
    // The controls are built before follow(m_area), because mirroring the area writes to every
    // control pointer and all of them start as nullptr.
    buildUi(services.dialogs());
    follow(m_area);
}

void ExportPanel::buildUi(Dialogs& dialogs)
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    body()->addLayout(grid);

    cboxExRegnr = new QComboBox(this);
    cboxExRegnr->setObjectName(QStringLiteral("cboxExRegnr"));
    cboxExRegnr->setEditable(false);
    cboxExRegnr->setMinimumWidth(120);
    stquellpath = new PathLabel(QStringLiteral("stquellpath"), this);
    stZielPath = new PathLabel(QStringLiteral("stZielPath"), this);
    bitbtnSearchExport = button(QStringLiteral("bitbtnSearchExport"), QStringLiteral("ändern"), this);
    // label() makes the caption the combo's buddy and names the combo after the caption without
    // its blanks. So "   Registriernummer" gives the accessible name "Registriernummer".
    grid->addWidget(label(QStringLiteral("   Registriernummer"), cboxExRegnr, this), 0, 0);
    grid->addWidget(cboxExRegnr, 0, 1, Qt::AlignLeft);
    grid->addWidget(label(QStringLiteral("   Exportquelle"), stquellpath, this), 1, 0);
    grid->addWidget(stquellpath, 1, 1, 1, 2);
    grid->addWidget(label(QStringLiteral("Ablageverzeichnis"), stZielPath, this), 2, 0);
    grid->addWidget(stZielPath, 2, 1);
    grid->addWidget(bitbtnSearchExport, 2, 2);
    // Only column 1 stretches, so the two path labels take the spare width and the "ändern" button
    // stays at its size.
    grid->setColumnStretch(1, 1);

    bitbtnGetTransaktion =
        button(QStringLiteral("bitbtnGetTransaktion"), QStringLiteral("Transaktionen auswählen"), this,
               QStringLiteral("Wählen Sie hier die zu verschlüsselnden Exporte aus."));
    bitbtnGetTransaktion->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    auto* chooseRow = new QHBoxLayout;
    chooseRow->addWidget(bitbtnGetTransaktion);
    chooseRow->addStretch(1);
    body()->addLayout(chooseRow);

    lbExpTransaktionen = list(QStringLiteral("lbExpTransaktionen"), this);
    lbExpQuelle = list(QStringLiteral("lbExpQuelle"), this);
    bitbtnDelete = button(QStringLiteral("bitbtnDelete"), QStringLiteral("Datei aus Liste entfernen"), this);
    bitbtnErzeugen = button(QStringLiteral("bitbtnErzeugen"), QStringLiteral(">> 3DES"), this,
                            QStringLiteral("Erzeugen der verschlüsselten Transaktionsdatei"));
    QFont bold = bitbtnErzeugen->font();
    bold.setBold(true);
    bitbtnErzeugen->setFont(bold);
    slExpAusgabe = new ShellFileView(QStringLiteral("slExpAusgabe"), this);
    bitbtnExpOpenDir =
        button(QStringLiteral("bitbtnExpOpenDir"), QStringLiteral("Pfad im Explorer öffnen"), this);

    // Fixed columns: a list that is hidden or empty keeps its place, so nothing jumps.
    auto* lists = new QGridLayout;
    lists->setHorizontalSpacing(8);
    lists->setVerticalSpacing(4);
    lists->addWidget(label(QStringLiteral("Transaktionen"), lbExpTransaktionen, this), 0, 0);
    lists->addWidget(label(QStringLiteral("Exportdateien"), lbExpQuelle, this), 0, 1);
    lists->addWidget(label(QStringLiteral("Transaktionsdateien "), slExpAusgabe->itemView(), this), 0, 2);
    lists->addWidget(lbExpTransaktionen, 1, 0);
    lists->addWidget(lbExpQuelle, 1, 1);
    lists->addWidget(slExpAusgabe, 1, 2);
    lists->addWidget(bitbtnErzeugen, 2, 0);
    lists->addWidget(bitbtnDelete, 2, 1);
    lists->addWidget(bitbtnExpOpenDir, 2, 2);
    // Each width is used both as the minimum and as the stretch factor. Spare width is therefore
    // shared in the ratio 166:168:165, and the three columns stay nearly equal however wide the
    // panel is.
    const int widths[] = {166, 168, 165};
    for (int column = 0; column < 3; ++column) {
        lists->setColumnMinimumWidth(column, widths[column]);
        lists->setColumnStretch(column, widths[column]);
    }
    lists->setRowStretch(1, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{lbExpTransaktionen, lbExpQuelle, slExpAusgabe,
                                                      bitbtnErzeugen, bitbtnDelete, bitbtnExpOpenDir}) {
        QSizePolicy policy = w->sizePolicy();
        // Ignored drops each widget's own width hint from the column calculation, so a long file
        // name in a list cannot widen its column.
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        // bitbtnErzeugen and slExpAusgabe are shown and hidden by syncFromArea following the
        // area's Controls.
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    // The lists row takes the panel's extra height, while the header rows and the status line keep
    // theirs.
    body()->addLayout(lists, 1);
    stExpStatus = panel::statusLine(QStringLiteral("stExpStatus"), this);
    body()->addWidget(stExpStatus);
    // Tab follows the screen: ">> 3DES" stands left of "Datei aus Liste entfernen".
    panel::tabOrder({cboxExRegnr, bitbtnSearchExport, bitbtnGetTransaktion, lbExpTransaktionen, lbExpQuelle,
                     slExpAusgabe->itemView(), bitbtnErzeugen, bitbtnDelete, bitbtnExpOpenDir});

    // The combo goes to chooseRegNr, which makes the choice and then runs the change handler. This
    // signal fires only for the user's changes, because showItems blocks it while mirroring.
    connectGuarded(cboxExRegnr, &QComboBox::currentIndexChanged, this, dialogs,
                   [this](int index) { m_area.chooseRegNr(index); });
    connectGuarded(bitbtnGetTransaktion, &QPushButton::clicked, this, dialogs,
                   [this] { m_area.bitbtnGetTransaktionClick(); });
    // currentRowChanged also fires for arrow keys, so moving through the list by keyboard selects
    // a transaction the same way a click does.
    connectGuarded(lbExpTransaktionen, &QListWidget::currentRowChanged, this, dialogs,
                   [this](int row) { m_area.chooseTransaction(row); });
    connectGuarded(lbExpQuelle, &QListWidget::currentRowChanged, this, dialogs,
                   [this](int row) { m_area.chooseFile(row); });
    connectGuarded(bitbtnDelete, &QPushButton::clicked, this, dialogs,
                   [this] { m_area.bitbtnDeleteClick(); });
    connectGuarded(bitbtnSearchExport, &QPushButton::clicked, this, dialogs,
                   [this] { m_area.bitbtnSearchExportClick(); });
    connectGuarded(bitbtnExpOpenDir, &QPushButton::clicked, this, dialogs,
                   [this] { m_area.bitbtnExpOpenDirClick(); });
    // The returned run is not used here; the panel shows its outcome in the next sync, through the
    // status line and the file view.
    connectGuarded(bitbtnErzeugen, &QPushButton::clicked, this, dialogs,
                   [this] { m_area.bitbtnErzeugenClick(); });
}

void ExportPanel::syncFromArea()
{
    showItems(cboxExRegnr, m_area.regNrList(), m_area.regNrIndex());
    stquellpath->setPath(m_area.sourcePath());
    stZielPath->setPath(m_area.targetPath());
    // showLines rebuilds a list only when its lines differ from the ones already shown, so a list
    // that has not changed keeps its scroll position.
    showLines(lbExpTransaktionen, m_area.transactionLines(), m_area.transactionSelection());
    showLines(lbExpQuelle, m_area.fileLines(), m_area.fileSelection());
    const ExportArea::Controls& c = m_area.controls();
    bitbtnErzeugen->setVisible(c.erzeugenVisible);
    bitbtnDelete->setEnabled(c.deleteEnabled);
    bitbtnSearchExport->setEnabled(c.searchExportEnabled);
    bitbtnExpOpenDir->setEnabled(c.openDirEnabled);
    slExpAusgabe->setVisible(c.viewVisible);
    // The file view rereads the target folder only when the area's refresh counter has moved on.
    // For example, the area at 2 and the panel at 1 means the panel takes 2, sets the root and
    // refreshes, and the next sync finds the counters equal. Without a new count, a changed root
    // is only set.
    if (m_area.viewRefreshes() != m_viewRefreshes) {
        m_viewRefreshes = m_area.viewRefreshes();
        slExpAusgabe->setRoot(m_area.viewRoot());
        slExpAusgabe->refresh();
    } else if (slExpAusgabe->root() != m_area.viewRoot()) {
        slExpAusgabe->setRoot(m_area.viewRoot());
    }
    // The status text is set as both the label text and its tool tip, so a text cut off at two
    // lines can still be read in full.
    panel::showStatus(stExpStatus, m_area.statusText());
}

void ExportPanel::resetArea()
{
    // Only the area is reset; the widgets show the result when the panel next mirrors the area.
    m_area.reset();
}

void ExportPanel::fillRegNrList(const QStringList& regNrs)
{
    m_area.setRegNrList(regNrs);
}

} // namespace tolvane
