/*
 * Runs the export work area. Choosing a registration number picks a key record, whose export
 * folder becomes the target and whose key becomes the pass phrase. Each name chosen in the file
 * dialog becomes a transaction, numbered by its extension and gathering every file of the source
 * folder with that extension. FExport holds the selection, while m_transactionLines and m_files
 * are the panel's views of it. bitbtnErzeugenClick checks every transaction before it packs each
 * into the target, and each packed file gets an archive folder; every written file goes into the
 * run record.
 */
#include "workareas/export/ExportArea.h"

#include "common/ShownBytes.h"
#include "common/xProcs.h"
#include "masterdata/MasterDataStore.h"
#include "platform/Dialogs.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "workareas/FileNameRules.h"
#include "workareas/RunStatus.h"
#include "workareas/WorkAreaServices.h"

#include <QFile>

namespace tolvane {

namespace {

const QString kNoTarget = QStringLiteral(
    "Bevor Sie Ihre Exportdateien verschlüsseln, geben Sie bitte einen gültigen Ausgabepfad an.");
const QString kDialogTitle = QStringLiteral("Auswählen des zu verschlüsselnden Datenexports");
const QString kDialogFilter = QStringLiteral("Header - Dateien (Header.*);;Alle Dateien (*.*)");

QString overwriteQuestion(const QString& file)
{
    return QStringLiteral("Die Datei \"") + file +
           QStringLiteral("\" existiert bereits, soll diese überschrieben werden?");
}

// The extension of a file name without its dot, at most its first 10 characters.
QString transactionNumberText(const QString& path)
{
    // Example: "Header.007" gives "007"; a name without a dot gives an empty text.
    const QString name = fs::fileName(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    // lastIndexOf takes the last dot, so "a.b.12" gives "12", and left(10) caps the text at ten
    // characters.
    return dot < 0 ? QString() : name.mid(dot + 1).left(10);
}

} // namespace

ExportArea::ExportArea(WorkAreaServices& services) : WorkArea(services) {}

void ExportArea::emptyLists()
{
    // -1 means no transaction and no file chosen; FExport itself is not touched here.
    m_transactionLines.clear();
    m_transaction = -1;
    m_files.clear();
    m_file = -1;
}

void ExportArea::reset()
{
    // The export selection itself and "Pfad im Explorer öffnen" stay as they are.
    clearStatus();
    m_regNr.setList({});
    emptyLists();
    m_sourcePath.clear();
    m_targetPath.clear();
    m_controls.viewVisible = false;
    m_controls.deleteEnabled = false;
    m_controls.erzeugenVisible = false;
    // The target search button comes back only with the next transaction selection.
    m_controls.searchExportEnabled = false;
    changed();
}

void ExportArea::setRegNrList(const QStringList& regNrs)
{
    m_regNr.setList(regNrs);
    changed();
}

void ExportArea::chooseRegNr(int index)
{
    // choose gives false for an index it does not take, and then nothing is reloaded.
    if (!m_regNr.choose(index))
        return;
    cboxExRegnrPropertiesChange();
    changed();
}

void ExportArea::cboxExRegnrPropertiesChange()
{
    const QString regNr = regNrText();
    if (regNr.isEmpty())
        return;
    // The dialog folder is stored per registration number: the number itself is the settings
    // section, under kSettingsKey.
    m_dialogFolder = m_services.ReadSetting(QString::fromLatin1(kSettingsKey), regNr);
    m_sourcePath = m_dialogFolder;
    // Entry i of the list is record i of the store.
    const MasterDataStore& store = m_services.store();
    // Entry i of the list is record i of the store; an index outside the store gives an empty
    // target.
    m_targetPath =
        store.isValidIndex(m_regNr.index()) ? store.record(m_regNr.index()).FDirs.VExport() : QString();
    emptyLists();
    // The lists are emptied and generation hidden, while FExport keeps the previous selection
    // until a new one replaces it.
    m_controls.erzeugenVisible = false;
    m_controls.deleteEnabled = false;
    m_controls.openDirEnabled = false;
    updateFileView();
    changed();
}

void ExportArea::updateFileView()
{
    // Only the view's visibility follows the target; a missing target keeps the last root.
    if (fs::dirExists(m_targetPath)) {
        m_viewRoot = m_targetPath;
        m_controls.viewVisible = true;
    } else {
        m_controls.viewVisible = false;
    }
}

void ExportArea::bitbtnGetTransaktionClick()
{
    const QString regNr = regNrText();
    if (regNr.isEmpty()) {
        // Without a number there is neither a settings section nor a key record, so the user is
        // told and nothing changes.
        m_services.dialogs().information(WorkAreaServices::noRegNrChosenText());
        return;
    }
    const QString key = QString::fromLatin1(kSettingsKey);
    m_dialogFolder = m_services.ReadSetting(key, regNr);
    m_sourcePath = m_dialogFolder;
    changed();

    FileDialogOptions options;
    options.title = kDialogTitle;
    options.filter = kDialogFilter;
    options.initialDir = m_dialogFolder;
    options.multiSelect = true;
    options.mustExist = false;
    QStringList chosen = m_services.dialogs().openFiles(options);
    // A cancelled dialog keeps the previous selection; only the source path text has gone back to
    // the stored folder.
    if (chosen.isEmpty())
        return;

    const QString source = fs::directoryOf(chosen.first());
    m_dialogFolder = fs::dialogFolderForm(source);
    m_services.WriteSetting(key, regNr, m_dialogFolder);
    m_sourcePath = source;
    // The source folder comes from the first name as chosen; the transactions are then built in
    // sorted name order.
    fs::sortNames(chosen);

    emptyLists();

    const MasterDataStore& store = m_services.store();
    FExport.ExpRegNr = regNr;
    // The pass phrase is the record's DES key; whether it is empty is checked only at generation.
    FExport.ExpDesKey =
        store.isValidIndex(m_regNr.index()) ? store.record(m_regNr.index()).FKey.DesKey() : QString();
    FExport.ExpAnzahl = qint32(chosen.size());
    FExport.ExpTransaktionen.clear();
    for (const QString& path : std::as_const(chosen)) {
        TTransaktion t;
        t.TrNrText = transactionNumberText(path);
        const std::optional<qint32> number = textToInt(t.TrNrText);
        if (!number) {
            // Nothing of a half-built selection may be generated.
            discardSelection();
            throw TolvaneError(QStringLiteral("'") + t.TrNrText +
                               QStringLiteral("' ist kein gültiger Integerwert"));
        }
        t.TrNr = *number;
        const QString pattern = QStringLiteral("*.") + t.TrNrText;
        // Two parallel lists: bitbtnDeleteClick removes the same index from both, and the refusal
        // dialogs pick a file by the same index.
        t.TrDateinamen = store.ListFileNames(source, pattern);
        t.TrDateien = store.ListFiles(source, pattern);
        // Names that cannot be held as QString are kept as raw bytes after the encoded source
        // path, so transactionsAccepted can refuse and show them.
        for (const QByteArray& name : fs::undecodableNames(source, pattern))
            t.undecodablePaths << QFile::encodeName(source) + name;
        // Example: number hh10203 and "Header.007" give TrNr 7 and TrName "t-hh10203-007"; the
        // name keeps the extension's text.
        t.TrName = QStringLiteral("t-") + FExport.ExpRegNr + u'-' + t.TrNrText;
        FExport.ExpTransaktionen.append(t);
        m_transactionLines << FExport.ExpRegNr + QStringLiteral(" - Transaktion ") + t.TrNrText;
    }
    // Shows the first transaction's files with no file chosen.
    showFilesOf(0);
    m_controls.searchExportEnabled = true;
    m_controls.erzeugenVisible = true;
    m_controls.deleteEnabled = true;
    m_controls.openDirEnabled = true;
    changed();
}

void ExportArea::discardSelection()
{
    // An ExpAnzahl of 0 makes the next bitbtnErzeugenClick end as NothingToDo.
    FExport.ExpAnzahl = 0;
    FExport.ExpTransaktionen.clear();
    emptyLists();
    m_controls.erzeugenVisible = false;
    m_controls.deleteEnabled = false;
    changed();
}

void ExportArea::showFilesOf(int transaction)
{
    m_transaction = transaction;
    // A transaction index outside the list, such as -1, shows an empty file list.
    m_files = transaction >= 0 && transaction < FExport.ExpTransaktionen.size()
                  ? FExport.ExpTransaktionen.at(transaction).TrDateinamen
                  : QStringList();
    m_file = -1;
}

void ExportArea::chooseTransaction(int line)
{
    if (line < 0 || line >= m_transactionLines.size())
        return;
    m_transaction = line;
    lbExpTransaktionenClick();
}

void ExportArea::lbExpTransaktionenClick()
{
    showFilesOf(m_transaction);
    changed();
}

void ExportArea::chooseFile(int row)
{
    // A row outside the list clears the choice, which makes bitbtnDeleteClick do nothing.
    m_file = row >= 0 && row < m_files.size() ? row : -1;
    changed();
}

void ExportArea::bitbtnDeleteClick()
{
    // Deleting needs a chosen file in a transaction that exists.
    if (m_file < 0 || m_transaction < 0 || m_transaction >= FExport.ExpTransaktionen.size())
        return;
    TTransaktion& t = FExport.ExpTransaktionen[m_transaction];
    if (m_file >= t.TrDateinamen.size())
        return;
    // ExpAnzahl is not lowered: a transaction left with no files stays in FExport.
    t.TrDateinamen.removeAt(m_file);
    t.TrDateien.removeAt(m_file);
    showFilesOf(m_transaction);
    // ">> 3DES" comes back only with a new selection, even if other transactions have files.
    if (m_files.isEmpty())
        m_controls.erzeugenVisible = false;
    changed();
}

void ExportArea::bitbtnSearchExportClick()
{
    // The store's directory chooser starts at the current target; its result becomes the target
    // and decides whether the view shows.
    m_targetPath = m_services.store().ChooseDirectory(m_targetPath);
    updateFileView();
    changed();
}

void ExportArea::bitbtnExpOpenDirClick()
{
    if (!m_targetPath.isEmpty())
        m_services.ExploreFolder(m_targetPath);
}

const AreaRun& ExportArea::bitbtnErzeugenClick()
{
    // The run starts before any check, so even an empty, stopped or refused generation renews the
    // status line through endRun. With three transactions, given is 3.
    startRun(int(FExport.ExpTransaktionen.size()), AreaRun::Action::Pack);
    if (FExport.ExpAnzahl == 0)
        return endRun(AreaRun::End::NothingToDo);
    // The target must exist before anything else is checked; focus goes to its search button.
    if (!fs::dirExists(m_targetPath)) {
        m_services.dialogs().information(kNoTarget);
        Q_EMIT focusRequested(QStringLiteral("bitbtnSearchExport"));
        stopBecause(AreaRun::Reason::NoTarget);
        return endRun(AreaRun::End::Stopped);
    }
    // Every transaction is checked before any file is written, so a refusal leaves the target
    // folder as it was.
    if (!transactionsAccepted())
        return endRun(AreaRun::End::Refused);
    // Without a pass phrase the library would write an archive that anyone can open.
    if (FExport.ExpDesKey.isEmpty()) {
        m_services.dialogs().error(noPassPhraseText(FExport.ExpRegNr));
        stopBecause(AreaRun::Reason::NoPassPhrase);
        return endRun(AreaRun::End::Refused);
    }
    // Transactions are packed in order. The first that stops (a declined overwrite, a library
    // failure or a failed copy) ends the run, and the files written before it stay recorded.
    for (int k = 0; k < FExport.ExpTransaktionen.size(); ++k) {
        const QString name = FExport.ExpTransaktionen.at(k).TrName + QStringLiteral(".zip.3des");
        if (!runStep(k, name, [&] { return generate(k); }))
            return endRun(AreaRun::End::Stopped);
    }
    // Only a completed run clears the lists and hides the buttons; m_viewRefreshes rises once per
    // completed generation, even when the view root stays the same.
    emptyLists();
    m_controls.deleteEnabled = false;
    m_controls.erzeugenVisible = false;
    m_controls.searchExportEnabled = false;
    m_viewRoot = m_targetPath;
    ++m_viewRefreshes;
    changed();
    return endRun(AreaRun::End::Completed);
}

void ExportArea::selectRefused(int transaction, int file)
{
    // showFilesOf resets the file choice, so the refused file is set after it; -1 selects only the
    // transaction.
    showFilesOf(transaction);
    m_file = file;
    changed();
}

QString ExportArea::transactionFile(const TTransaktion& t) const
{
    // The target is joined directly to the name, so it must end in a separator for the file to
    // land inside it.
    return m_targetPath + t.TrName + QStringLiteral(".zip.3des");
}

bool ExportArea::skipped(const TTransaktion& t) const
{
    // Checked anew at each call; both the acceptance check and generate ask it.
    return m_skipExisting && fs::fileExists(transactionFile(t));
}

bool ExportArea::transactionsAccepted()
{
    Dialogs& dialogs = m_services.dialogs();
    for (int k = 0; k < FExport.ExpTransaktionen.size(); ++k) {
        const TTransaktion& t = FExport.ExpTransaktionen.at(k);
        // What is passed over is not sent, whatever its folder holds now.
        if (skipped(t))
            continue;
        // Only the first undecodable name is reported; such a name has no line, so only its
        // transaction is selected.
        if (!t.undecodablePaths.isEmpty()) {
            const QByteArray& path = t.undecodablePaths.first();
            selectRefused(k, -1);
            dialogs.error(
                QStringLiteral("Der Name der Datei \"%1\" ist %2. Die Datei gehört zur Transaktion %3, "
                               "Tolvane kann sie aber weder verschlüsseln noch archivieren. Bitte "
                               "benennen Sie die Datei um und wählen Sie die Transaktionen neu aus; es "
                               "wurde nichts geschrieben.")
                    .arg(bytesShown(path), undecodableReason(path.mid(path.lastIndexOf('/') + 1)), t.TrName));
            return false;
        }
        for (int j = 0; j < t.TrDateien.size(); ++j) {
            // Folders are packed with what is in them; a missing file is the library's to report.
            const fs::EntryKind kind = fs::entryKind(t.TrDateien.at(j));
            if (kind == fs::EntryKind::Regular || kind == fs::EntryKind::Directory ||
                kind == fs::EntryKind::Missing)
                continue;
            selectRefused(k, j);
            dialogs.error(
                QStringLiteral("Die Datei \"%1\" der Transaktion %2 kann weder verschlüsselt noch "
                               "archiviert werden: %3 Bitte entfernen Sie sie aus der Liste; es wurde "
                               "nichts geschrieben.")
                    .arg(t.TrDateien.at(j), t.TrName, fs::notRegularText(kind)));
            return false;
        }
        // pair holds the indices of two entries with the same file name; the second one is
        // selected and named.
        if (const auto pair = sameFileNamePair(t.TrDateien)) {
            selectRefused(k, pair->second);
            dialogs.error(sameFileNameText(t.TrDateien.at(pair->first), t.TrDateien.at(pair->second),
                                           QStringLiteral(" der Transaktion ") + t.TrName,
                                           QStringLiteral("Eine Transaktion")));
            return false;
        }
    }
    return true;
}

bool ExportArea::generate(int k)
{
    const TTransaktion& t = FExport.ExpTransaktionen.at(k);
    const QString base = m_targetPath + t.TrName;
    const QString file = transactionFile(t);
    if (skipped(t)) {
        m_services.dialogs().information(
            QStringLiteral("Die Transaktionsdatei \"") + file +
            QStringLiteral("\" existiert bereits; die Transaktion wird übersprungen."));
        return true;
    }
    // An existing file is replaced by the library only once the new one is complete, so a
    // failed pack keeps it.
    if (fs::fileExists(file) && !m_services.dialogs().confirm(overwriteQuestion(file))) {
        // Declining ends the run; the transactions before this one stay written and recorded.
        stopBecause(AreaRun::Reason::Declined);
        return false;
    }

    // Example: the second of three transactions shows "Transaktion 2 von 3".
    const QString step = QStringLiteral("Transaktion %1 von %2").arg(k + 1).arg(FExport.ExpTransaktionen.size());
    if (!m_services.pack(base, FExport.ExpDesKey, t.TrDateien, fs::fileName(file), step).done()) {
        stopBecause(AreaRun::Reason::LibraryFailed);
        return false;
    }

    RunItem written{.file = file, .folder = {}, .errorText = {}};
    // The archive folder carries the transaction number as a number (TrNr: "Header.007" gives
    // v_t-hh10203-7.zip.3des), while the transaction file keeps the extension's text. A copy that
    // fails stops the generation: the archive is the participant's record of what was sent.
    if (!fileArchiveFolder(written, m_targetPath,
                           QStringLiteral("t-") + FExport.ExpRegNr + u'-' + QString::number(t.TrNr) +
                               QStringLiteral(".zip.3des"),
                           t.TrDateien, t.TrDateinamen,
                           QStringLiteral("Die Transaktionsdatei \"") + file +
                               QStringLiteral("\" wurde geschrieben")))
        return false;
    // If the folder failed, fileArchiveFolder has recorded the file without a folder; here the
    // item carries the folder it set.
    addItem(written);
    return true;
}

QString ExportArea::noPassPhraseText(const QString& regNr)
{
    return QStringLiteral("Für die Registriernummer \"") + regNr +
           QStringLiteral(
               "\" wurde kein Schlüsselcode in den Stammdaten hinterlegt. Ohne Schlüsselcode können "
               "keine Transaktionsdateien erzeugt werden. Bitte tragen Sie ihn unter \"Keydateien\" "
               "ein.");
}

QString ExportArea::describeRun(const AreaRun& run) const
{
    // The status line names the selection's registration number along with how the run went.
    return runstatus::generation(run, FExport.ExpRegNr);
}

} // namespace tolvane
