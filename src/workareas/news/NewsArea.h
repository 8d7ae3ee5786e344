#pragma once

#include "workareas/RegNrChoice.h"
#include "workareas/WorkArea.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tolvane {

// What the news work area shows and does, without widgets: in "Newsdatei erzeugen" the
// registration number list and its choice, the source files, the description and the folder
// the news file went to; in "Newsdatei entschlüsseln" the last output folder and whether output
// folders are opened in the file explorer. The panel mirrors this object after every change and
// forwards its events to the handlers, which carry the names of the panel's event handlers. The
// command line drives the same object.
// A creation's run lists the news file with its archive folder (empty when the key record's news
// directory does not exist); it is Refused by a test (with its message), Cancelled when the user
// cancelled the save dialog or declined to replace the file, and Failed when the library did not
// write it. A decryption's run lists each news file that reached the library with its output
// folder and what the library said.
class NewsArea : public WorkArea {
    Q_OBJECT
public:
    // The enabled and checked state of the controls that are not lists or texts.
    struct Controls {
        bool erzeugenEnabled = true; // bitbtnNwsErzeugen
        bool openExplorer = true;    // ckboxOpenExplorer
        bool operator==(const Controls&) const = default;
    };

    // The source-file dialog's folder is kept per registration number under this key; the
    // news-file dialog's folder in section "NEWS" under the same key.
    static constexpr const char* kSettingsKey = "N";
    static constexpr const char* kNewsSection = "NEWS";

    explicit NewsArea(WorkAreaServices& services);

    // --- what the panel shows
    const QStringList& regNrList() const { return m_regNr.list(); } // cboxNwRegNr
    int regNrIndex() const { return m_regNr.index(); }              // -1: no registration number chosen
    QString regNrText() const { return m_regNr.text(); }
    const QStringList& sourceFiles() const { return m_sources; } // lbNwsSourceFiles, full paths
    int sourceSelection() const { return m_source; }
    const QString& description() const { return m_description; } // edNewsBezeichnung
    const QString& newsPath() const { return m_newsPath; }       // stNewsAusgabePfad
    const QString& outputPath() const { return m_outputPath; }   // stNwsAusgabepfad
    const Controls& controls() const { return m_controls; }

    // --- the main window's reset (the list is emptied, then refilled) and the side bar's entry
    void reset();
    void setRegNrList(const QStringList& regNrs);
    void enterArea();

    // --- what the user does in the panel
    void chooseRegNr(int index); // picks an entry of cboxNwRegNr (-1: none), then its change handler
    void chooseSourceFile(int row);
    void setDescription(const QString& text);
    void setOpenExplorer(bool open);
    // Files dropped on "Newsdatei erzeugen": added as "Dateien hinzufügen" adds them.
    void dropSourceFiles(const QStringList& files);
    // Files dropped on "Newsdatei entschlüsseln": decrypted as if chosen in its dialog.
    void dropNewsFiles(const QStringList& files);

    // --- event handlers
    void cboxNwRegNrChange();
    void bitbtnNwsGetFilesClick();
    void bitbtnClick();
    const AreaRun& bitbtnNwsErzeugenClick();
    void bitbtnNwsEntschluesselnClick();
    // One news file through the shared decryption steps; true when the library was called,
    // whatever it said.
    bool DecryptNewsFile(const QString& path);

protected:
    QString describeRun(const AreaRun& run) const override;

private:
    // The store index of the chosen registration number's key record, or -1.
    int chosenRecord() const;
    // False, after its message, when no registration number with a key record is chosen.
    bool regNrChosen();
    // The open dialog at the folder stored under section, and storing the folder of a choice.
    QStringList chooseFiles(const QString& filter, const QString& section, bool mustExist);
    void rememberFolder(const QString& section, const QStringList& chosen);
    void appendSourceFiles(const QStringList& files);
    void decryptNewsFiles(const QStringList& files);
    // The file at index of a decryption run; true when the library was called.
    bool decryptOne(int index, const QString& path);
    // The refusals before anything is written; false after showing one.
    bool sourcesAndDescriptionAccepted(const QString& description);

    RegNrChoice m_regNr;
    QStringList m_sources;
    int m_source = -1;
    QString m_description;
    QString m_newsPath;
    QString m_outputPath;
    Controls m_controls;
};

} // namespace tolvane
