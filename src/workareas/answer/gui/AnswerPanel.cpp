/*
 * Builds the answer area's widgets, mirrors its AnswerArea after each change and forwards list
 * selections, button clicks and dropped files to the area's handlers. The area holds all the
 * state, and syncFromArea copies it into the controls as a whole each time. Every signal goes
 * through connectGuarded with the panel's Dialogs. The main window reaches the area through
 * resetArea, and the command line through decryptFromCommandLine.
 */
#include "workareas/answer/gui/AnswerPanel.h"

#include "platform/Guarded.h"
#include "workareas/WorkAreaServices.h"
#include "workareas/gui/FileDrop.h"
#include "workareas/gui/PanelControls.h"
#include "workareas/gui/PathLabel.h"
#include "workareas/gui/ShellFileView.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

namespace tolvane {

AnswerPanel::AnswerPanel(WorkAreaServices& services, QWidget* parent)
    : WorkAreaPanel(QStringLiteral("pAntwort"), QStringLiteral("Antwortdateien entschlüsseln"), parent),
      m_area(services), m_dialogs(services.dialogs())
{
    // Creates every control that syncFromArea dereferences; the control pointers stay null until
    // this runs.
    buildUi();
    // Answer files dropped on the panel run as if chosen in its file dialog.
    FileDrop::install(this, m_dialogs, [this](const QStringList& files) { m_area.dropFiles(files); });
    setToolTip(QString::fromUtf8(FileDrop::kHint));
    follow(m_area);
}

void AnswerPanel::buildUi()
{
    bitbtnSearchAntwort = panel::button(QStringLiteral("bitbtnSearchAntwort"),
                                        QStringLiteral(" Antwortdateien auswählen"), this);
    bitbtnSearchAntwort->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    auto* chooseRow = new QHBoxLayout;
    chooseRow->addWidget(bitbtnSearchAntwort);
    chooseRow->addStretch(1);
    body()->addLayout(chooseRow);

    // The frame holds the list, both path labels, the file view and the explorer button, so its
    // visibility governs the whole result display.
    pAntAusgabePfad = new QFrame(this);
    pAntAusgabePfad->setObjectName(QStringLiteral("pAntAusgabePfad"));
    lbAntFiles = panel::list(QStringLiteral("lbAntFiles"), pAntAusgabePfad);
    stAntAusgabePfad = new PathLabel(QStringLiteral("stAntAusgabePfad"), pAntAusgabePfad);
    stAntUnterPfad = new PathLabel(QStringLiteral("stAntUnterPfad"), pAntAusgabePfad);
    slAntAusgabePfad =
        new ShellFileView(QStringLiteral("slAntAusgabePfad"), pAntAusgabePfad, ShellFileView::Style::Report);
    bitbtnAntOpenExplorer = panel::button(QStringLiteral("bitbtnAntOpenExplorer"),
                                          QStringLiteral("Pfad im Explorer öffnen"), pAntAusgabePfad);

    // The list of files on the left; the folder of the chosen one on the right. Hidden controls
    // keep their place, so nothing jumps when a run shows them.
    auto* grid = new QGridLayout(pAntAusgabePfad);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    // The list takes column 0 over rows 1 to 3. Columns 1 and 2 hold the two labelled path texts
    // in rows 0 and 1, the view in row 2 and the button in row 3.
    grid->addWidget(panel::label(QStringLiteral("Antwortdateien"), lbAntFiles, pAntAusgabePfad), 0, 0);
    grid->addWidget(lbAntFiles, 1, 0, 3, 1);
    grid->addWidget(panel::label(QStringLiteral("Ablageverzeichnis"), stAntAusgabePfad, pAntAusgabePfad), 0,
                    1);
    grid->addWidget(stAntAusgabePfad, 0, 2);
    grid->addWidget(panel::label(QStringLiteral("Unterverzeichnis"), stAntUnterPfad, pAntAusgabePfad), 1, 1);
    grid->addWidget(stAntUnterPfad, 1, 2);
    grid->addWidget(slAntAusgabePfad, 2, 1, 1, 2);
    grid->addWidget(bitbtnAntOpenExplorer, 3, 1, 1, 2, Qt::AlignRight);
    // The list column neither shrinks nor stretches (its list is fixed at 160 pixels below);
    // column 2 and row 2, the path texts and the view, take the extra space.
    grid->setColumnMinimumWidth(0, 160);
    grid->setColumnStretch(0, 0);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(2, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{lbAntFiles, slAntAusgabePfad, bitbtnAntOpenExplorer}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    lbAntFiles->setFixedWidth(160);
    body()->addWidget(pAntAusgabePfad, 1);
    // The view has no caption of its own: it lists the output folder the two texts name.
    panel::nameControl(slAntAusgabePfad->itemView(), QStringLiteral("Dateien im Unterverzeichnis"));
    stAntStatus = panel::statusLine(QStringLiteral("stAntStatus"), this);
    body()->addWidget(stAntStatus);
    // The view's inner itemView, not the ShellFileView itself, is what joins the tab chain.
    panel::tabOrder({bitbtnSearchAntwort, lbAntFiles, slAntAusgabePfad->itemView(), bitbtnAntOpenExplorer});

    connectGuarded(bitbtnSearchAntwort, &QPushButton::clicked, this, m_dialogs,
                   [this] { m_area.bitbtnSearchAntwortClick(); });
    // A click on the line already selected shows its folder as well.
    connectGuarded(lbAntFiles, &QListWidget::currentRowChanged, this, m_dialogs,
                   [this](int row) { m_area.chooseFile(row); });
    // currentRowChanged does not fire for the row already current, so itemClicked covers that
    // case. A click on another row reaches chooseFile twice, and the second call only shows the
    // same folder again.
    connectGuarded(lbAntFiles, &QListWidget::itemClicked, this, m_dialogs,
                   [this](QListWidgetItem* item) { m_area.chooseFile(lbAntFiles->row(item)); });
    connectGuarded(bitbtnAntOpenExplorer, &QPushButton::clicked, this, m_dialogs,
                   [this] { m_area.bitbtnAntOpenExplorerClick(); });
}

void AnswerPanel::syncFromArea()
{
    panel::showLines(lbAntFiles, m_area.fileLines(), m_area.fileSelection());
    stAntAusgabePfad->setPath(m_area.directoryText());
    stAntUnterPfad->setPath(m_area.subFolderText());
    const AnswerArea::Controls& c = m_area.controls();
    pAntAusgabePfad->setVisible(c.outputPanelVisible);
    slAntAusgabePfad->setVisible(c.viewVisible);
    bitbtnAntOpenExplorer->setVisible(c.openExplorerVisible);
    // The root is set only when the area has one and it differs. An empty viewRoot, as after a
    // reset, leaves the last folder in the view while its visibility follows the area.
    if (!m_area.viewRoot().isEmpty() && slAntAusgabePfad->root() != m_area.viewRoot())
        slAntAusgabePfad->setRoot(m_area.viewRoot());
    panel::showStatus(stAntStatus, m_area.statusText());
}

bool AnswerPanel::decryptFromCommandLine(const QString& path)
{
    // Reached only from the command line, so the command-line start is set.
    return m_area.DecryptAnswerFile(path, true);
}

void AnswerPanel::resetArea()
{
    m_area.reset();
}

} // namespace tolvane
