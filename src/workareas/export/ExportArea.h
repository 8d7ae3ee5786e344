#pragma once

#include "workareas/RegNrChoice.h"
#include "workareas/WorkArea.h"
#include "workareas/export/ExportTypes.h"

#include <QString>
#include <QStringList>

namespace tolvane {

// What the export work area shows and does, without widgets: the registration number list and
// its choice, the source and target folders, the transaction and file lists with their
// selection, the state of the buttons and of the file view. The panel mirrors this object after
// every change and forwards its events to the handlers, which carry the names of the panel's
// event handlers. The command line drives the same object. A generation's run lists each
// transaction file written with its archive folder.
class ExportArea : public WorkArea {
    Q_OBJECT
public:
    // The visible and enabled state of the buttons and the file view.
    struct Controls {
        bool erzeugenVisible = false;     // bitbtnErzeugen
        bool deleteEnabled = false;       // bitbtnDelete
        bool searchExportEnabled = false; // bitbtnSearchExport
        bool openDirEnabled = true;       // bitbtnExpOpenDir
        bool viewVisible = false;         // slExpAusgabe
        bool operator==(const Controls&) const = default;
    };
    static constexpr const char* kSettingsKey = "E";

    explicit ExportArea(WorkAreaServices& services);

    // --- what the panel shows
    const QStringList& regNrList() const { return m_regNr.list(); } // cboxExRegnr
    int regNrIndex() const { return m_regNr.index(); }              // -1: no registration number chosen
    QString regNrText() const { return m_regNr.text(); }
    const QString& sourcePath() const { return m_sourcePath; }                 // stquellpath
    const QString& targetPath() const { return m_targetPath; }                 // stZielPath
    const QStringList& transactionLines() const { return m_transactionLines; } // lbExpTransaktionen
    int transactionSelection() const { return m_transaction; }
    const QStringList& fileLines() const { return m_files; } // lbExpQuelle
    int fileSelection() const { return m_file; }
    const Controls& controls() const { return m_controls; }
    // The root of slExpAusgabe; viewRefreshes() counts the refreshes after a generation.
    const QString& viewRoot() const { return m_viewRoot; }
    int viewRefreshes() const { return m_viewRefreshes; }
    // The initial folder of the export file dialog ODExport.
    const QString& dialogFolder() const { return m_dialogFolder; }
    const TExport& selection() const { return FExport; }

    // --- the main window's reset: step 1 of ResetWorkAreas, and the refilled list
    void reset();
    void setRegNrList(const QStringList& regNrs);

    // --- what the user does in the panel
    void chooseRegNr(int index);      // picks an entry of cboxExRegnr, then its change handler
    void chooseTransaction(int line); // clicks a line of lbExpTransaktionen
    void chooseFile(int row);         // selects a row of lbExpQuelle (-1: none)

    // --- event handlers
    void cboxExRegnrPropertiesChange();
    void bitbtnGetTransaktionClick();
    void lbExpTransaktionenClick();
    void bitbtnDeleteClick();
    void bitbtnSearchExportClick();
    void bitbtnExpOpenDirClick();
    const AreaRun& bitbtnErzeugenClick();

    // For unattended runs (tolvane-cli export --skip-existing): a transaction whose file exists
    // already is passed over with a note instead of the overwrite question, so a nightly run goes
    // on with the new transactions.
    void setSkipExisting(bool skip) { m_skipExisting = skip; }

    // What ">> 3DES" says when the key record of regNr holds no pass phrase.
    static QString noPassPhraseText(const QString& regNr);

protected:
    QString describeRun(const AreaRun& run) const override;

private:
    void updateFileView();
    void emptyLists();
    void showFilesOf(int transaction);
    void discardSelection();
    // The tests of every transaction before anything is written: each of its files can be packed
    // and copied, and keeps its own name on the receiving side. False after the message, with the
    // transaction (and the file) concerned selected.
    bool transactionsAccepted();
    // The transaction file of t, and whether the generation passes t over.
    QString transactionFile(const TTransaktion& t) const;
    bool skipped(const TTransaktion& t) const;
    void selectRefused(int transaction, int file);
    // Packs transaction k and files its archive copies; false when the generation stops.
    bool generate(int k);

    TExport FExport;
    RegNrChoice m_regNr;
    QString m_sourcePath;
    QString m_targetPath;
    QStringList m_transactionLines;
    int m_transaction = -1;
    QStringList m_files;
    int m_file = -1;
    Controls m_controls;
    QString m_viewRoot;
    int m_viewRefreshes = 0;
    QString m_dialogFolder;
    bool m_skipExisting = false;
};

} // namespace tolvane
