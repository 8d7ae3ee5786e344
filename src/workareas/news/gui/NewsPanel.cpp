/*
 * Builds the news work area's two groups: one makes a news file from a registration number, a list
 * of source files and a description, and one decrypts a news file. The panel holds a NewsArea that
 * owns the state. Every user action and every file drop is forwarded to the area. syncFromArea
 * then copies the area's lists, texts, paths, status and enable states back into the controls. The
 * decryption group's first column is sized from a label width measured while the creation group is
 * built, so the creation group must be built first.
 */
#include "workareas/news/gui/NewsPanel.h"

#include "platform/Guarded.h"
#include "workareas/WorkAreaServices.h"
#include "workareas/gui/FileDrop.h"
#include "workareas/gui/PanelControls.h"
#include "workareas/gui/PathLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QUrl>

namespace tolvane {

namespace {

// A group laid out in a grid.
QGroupBox* gridGroup(const QString& name, const QString& title, QWidget* parent)
{
    auto* group = new QGroupBox(title, parent);
    group->setObjectName(name);
    // The grid is installed as the group's layout; the build methods get it back through layout()
    // with a static_cast that relies on this.
    auto* grid = new QGridLayout(group);
    // Spacing is in pixels: 8 between columns and 6 between rows.
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    return group;
}

QPushButton* button(const QString& name, const QString& text, QWidget* parent,
                    QStyle::StandardPixmap icon = QStyle::SP_CustomBase)
{
    // SP_CustomBase is the default and means no icon, so a button made without an icon argument
    // keeps plain text.
    QPushButton* b = panel::button(name, text, parent);
    if (icon != QStyle::SP_CustomBase)
        b->setIcon(parent->style()->standardIcon(icon));
    return b;
}

} // namespace

NewsPanel::NewsPanel(WorkAreaServices& services, QWidget* parent)
    : WorkAreaPanel(QStringLiteral("pNews"), QStringLiteral("Newsdateien erstellen und öffnen"), parent),
      m_area(services)
{
    // The controls are built before follow(m_area), because syncFromArea dereferences each of the
    // control pointers.
    buildUi(services.dialogs());
    follow(m_area);
}

void NewsPanel::buildUi(Dialogs& dialogs)
{
    // The creation group gets stretch factor 1, so it takes any extra height and the decryption
    // group keeps its natural size.
    body()->addWidget(buildCreation(dialogs), 1);
    // buildDecryption reads m_labelWidth, which buildCreation sets, so these two calls must stay
    // in this order.
    body()->addWidget(buildDecryption(dialogs));
    stNwsStatus = panel::statusLine(QStringLiteral("stNwsStatus"), this);
    body()->addWidget(stNwsStatus);
    // The tab order runs through the creation group from top to bottom and then through the
    // decryption group.
    panel::tabOrder({cboxNwRegNr, lbNwsSourceFiles, bitbtnNwsGetFiles, bitbtn, edNewsBezeichnung,
                     bitbtnNwsErzeugen, bitbtnNwsEntschluesseln, ckboxOpenExplorer});
}

QGroupBox* NewsPanel::buildCreation(Dialogs& dialogs)
{
    // Files dropped on the group, or on a control in it that takes no drops itself, go where
    // "Dateien hinzufügen" puts them.
    QGroupBox* group =
        gridGroup(QStringLiteral("gbNewsErzeugen"), QStringLiteral("Newsdatei erzeugen"), this);
    // A drop on this group goes to dropSourceFiles and not to the news-file decryption that a drop
    // on the lower group triggers.
    FileDrop::install(group, dialogs, [this](const QStringList& files) { m_area.dropSourceFiles(files); });
    group->setToolTip(QString::fromUtf8(FileDrop::kHint));
    // Safe only because gridGroup always gives the group a QGridLayout.
    auto* grid = static_cast<QGridLayout*>(group->layout());

    cboxNwRegNr = new QComboBox(group);
    cboxNwRegNr->setObjectName(QStringLiteral("cboxNwRegNr"));
    cboxNwRegNr->setEditable(false);
    cboxNwRegNr->setMinimumWidth(120);
    bitbtnNwsGetFiles = button(QStringLiteral("bitbtnNwsGetFiles"), QStringLiteral("Dateien hinzufügen"),
                               group, QStyle::SP_DialogOpenButton);
    lbNwsSourceFiles = new QListWidget(group);
    lbNwsSourceFiles->setObjectName(QStringLiteral("lbNwsSourceFiles"));
    // With single selection the current row matches the one file that chooseSourceFile and the
    // remove button act on.
    lbNwsSourceFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    // Long paths are shortened in the middle, so the file name stays in sight.
    lbNwsSourceFiles->setTextElideMode(Qt::ElideMiddle);
    // There is no horizontal scrolling, so overlong paths are elided; syncFromArea puts each full
    // path into the item's tooltip.
    lbNwsSourceFiles->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    panel::showFocusFrame(lbNwsSourceFiles);
    bitbtn = button(QStringLiteral("bitbtn"), QStringLiteral("Datei aus Liste entfernen"), group,
                    QStyle::SP_TrashIcon);
    edNewsBezeichnung = new QLineEdit(group);
    edNewsBezeichnung->setObjectName(QStringLiteral("edNewsBezeichnung"));
    edNewsBezeichnung->setToolTip(
        QStringLiteral("Hier muß eine beschreibende Bezeichnung für die Newsdatei eingetragen werden"));
    // A file dropped on the description belongs to the source list, not into the text.
    edNewsBezeichnung->setAcceptDrops(false);
    stNewsAusgabePfad = new PathLabel(QStringLiteral("stNewsAusgabePfad"), group);
    bitbtnNwsErzeugen = button(QStringLiteral("bitbtnNwsErzeugen"), QStringLiteral("Newsdatei erzeugen"),
                               group, QStyle::SP_DialogSaveButton);
    QFont bold = bitbtnNwsErzeugen->font();
    bold.setBold(true);
    bitbtnNwsErzeugen->setFont(bold);

    // panel::label gets the control as well as the text, so each caption is tied to the field it
    // names.
    auto* regNrLabel = panel::label(QStringLiteral("RegistrierNr."), cboxNwRegNr, group);
    auto* descriptionLabel = panel::label(QStringLiteral("Dateibebeschreibung:"), edNewsBezeichnung, group);
    auto* pathLabel = panel::label(QStringLiteral("Ablagepfad:"), stNewsAusgabePfad, group);
    // The source list has no caption of its own; it holds the files the news file is made of.
    panel::nameControl(lbNwsSourceFiles, QStringLiteral("Zu verschlüsselnde Dateien"));

    // The source list takes the whole width, so the full paths have room.
    auto* listButtons = new QHBoxLayout;
    listButtons->addStretch(1);
    listButtons->addWidget(bitbtnNwsGetFiles);
    listButtons->addWidget(bitbtn);
    grid->addWidget(regNrLabel, 0, 0);
    grid->addWidget(cboxNwRegNr, 0, 1, Qt::AlignLeft);
    // Row 1 spans all three columns and is the only stretching row (see setRowStretch below), so
    // the list grows with the panel.
    grid->addWidget(lbNwsSourceFiles, 1, 0, 1, 3);
    grid->addLayout(listButtons, 2, 0, 1, 3);
    grid->addWidget(descriptionLabel, 3, 0);
    grid->addWidget(edNewsBezeichnung, 3, 1, 1, 2);
    grid->addWidget(pathLabel, 4, 0);
    grid->addWidget(stNewsAusgabePfad, 4, 1);
    // The create button shares the path's row, in the column to the right of the stretching path
    // label.
    grid->addWidget(bitbtnNwsErzeugen, 4, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    // This width is measured after the label exists and is used as the minimum first-column width
    // in the decryption group, so both path labels start at the same x.
    m_labelWidth = descriptionLabel->sizeHint().width();

    connectGuarded(cboxNwRegNr, &QComboBox::currentIndexChanged, this, dialogs,
                   [this](int index) { m_area.chooseRegNr(index); });
    connectGuarded(bitbtnNwsGetFiles, &QPushButton::clicked, this, dialogs,
                   [this] { m_area.bitbtnNwsGetFilesClick(); });
    connectGuarded(lbNwsSourceFiles, &QListWidget::currentRowChanged, this, dialogs,
                   [this](int row) { m_area.chooseSourceFile(row); });
    connectGuarded(bitbtn, &QPushButton::clicked, this, dialogs, [this] { m_area.bitbtnClick(); });
    // textEdited fires only on user input and not on setText, so syncFromArea writing the
    // description back does not call setDescription again.
    connectGuarded(edNewsBezeichnung, &QLineEdit::textEdited, this, dialogs,
                   [this](const QString& text) { m_area.setDescription(text); });
    connectGuarded(bitbtnNwsErzeugen, &QPushButton::clicked, this, dialogs,
                   [this] { m_area.bitbtnNwsErzeugenClick(); });
    return group;
}

QGroupBox* NewsPanel::buildDecryption(Dialogs& dialogs)
{
    // Files dropped here are decrypted as if chosen in the news-file dialog.
    QGroupBox* group =
        gridGroup(QStringLiteral("gbNewsEntschluesseln"), QStringLiteral("Newsdatei entschlüsseln"), this);
    // Dropped files go to dropNewsFiles, the same path as files chosen in the news-file dialog.
    FileDrop::install(group, dialogs, [this](const QStringList& files) { m_area.dropNewsFiles(files); });
    group->setToolTip(QString::fromUtf8(FileDrop::kHint));
    auto* grid = static_cast<QGridLayout*>(group->layout());

    bitbtnNwsEntschluesseln =
        button(QStringLiteral("bitbtnNwsEntschluesseln"), QStringLiteral("Newsdatei entschlüsseln"), group,
               QStyle::SP_DialogOpenButton);
    ckboxOpenExplorer = new QCheckBox(QStringLiteral("Entschlüsselte Dateien im Explorer öffnen"), group);
    ckboxOpenExplorer->setObjectName(QStringLiteral("ckboxOpenExplorer"));
    stNwsAusgabepfad = new PathLabel(QStringLiteral("stNwsAusgabepfad"), group);

    // The button spans columns 0 and 1 and the checkbox is right-aligned in column 2, so the two
    // sit at opposite ends of the row.
    grid->addWidget(bitbtnNwsEntschluesseln, 0, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(ckboxOpenExplorer, 0, 2, Qt::AlignRight);
    grid->addWidget(panel::label(QStringLiteral("Ablagepfad:"), stNwsAusgabepfad, group), 1, 0);
    grid->addWidget(stNwsAusgabepfad, 1, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    // Both paths start where the creation's fields start.
    grid->setColumnMinimumWidth(0, m_labelWidth);

    connectGuarded(bitbtnNwsEntschluesseln, &QPushButton::clicked, this, dialogs,
                   [this] { m_area.bitbtnNwsEntschluesselnClick(); });
    // toggled also fires on setChecked, which is why syncFromArea blocks this box's signals while
    // it sets the box.
    connectGuarded(ckboxOpenExplorer, &QCheckBox::toggled, this, dialogs,
                   [this](bool checked) { m_area.setOpenExplorer(checked); });
    return group;
}

void NewsPanel::syncFromArea()
{
    // The combo box and the list are refilled with the area's lists and their current indexes.
    panel::showItems(cboxNwRegNr, m_area.regNrList(), m_area.regNrIndex());
    panel::showLines(lbNwsSourceFiles, m_area.sourceFiles(), m_area.sourceSelection());
    // The tooltips are set after showLines, because showLines may create the items anew; each
    // tooltip is the full path that the list elides.
    for (int i = 0; i < lbNwsSourceFiles->count(); ++i)
        lbNwsSourceFiles->item(i)->setToolTip(lbNwsSourceFiles->item(i)->text());
    // Only a changed text is set, so the cursor stays where the user types.
    if (edNewsBezeichnung->text() != m_area.description())
        edNewsBezeichnung->setText(m_area.description());
    stNewsAusgabePfad->setPath(m_area.newsPath());
    // The create button is enabled or disabled by the area's control state, not by checks in the
    // panel.
    bitbtnNwsErzeugen->setEnabled(m_area.controls().erzeugenEnabled);
    stNwsAusgabepfad->setPath(m_area.outputPath());
    panel::showStatus(stNwsStatus, m_area.statusText());
    // The blocker lasts until the end of the method, so the setChecked below does not reach
    // setOpenExplorer through toggled.
    const QSignalBlocker block(ckboxOpenExplorer);
    ckboxOpenExplorer->setChecked(m_area.controls().openExplorer);
}

// Returns whatever DecryptNewsFile reports for the given path.
bool NewsPanel::decryptFromCommandLine(const QString& path)
{
    // The explorer box has its start value (ticked), so the output folder opens.
    return m_area.DecryptNewsFile(path);
}

void NewsPanel::resetArea()
{
    // This method, fillRegNrList and enterArea only forward to the area; the display catches up
    // through syncFromArea.
    m_area.reset();
}

void NewsPanel::fillRegNrList(const QStringList& regNrs)
{
    m_area.setRegNrList(regNrs);
}

void NewsPanel::enterArea()
{
    m_area.enterArea();
}

} // namespace tolvane
