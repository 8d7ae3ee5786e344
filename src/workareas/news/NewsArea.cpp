#include "workareas/news/NewsArea.h"

#include "common/xProcs.h"
#include "masterdata/MasterDataStore.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "workareas/ArchiveDecryption.h"
#include "workareas/FileNameRules.h"
#include "workareas/RunStatus.h"
#include "workareas/WorkAreaServices.h"

#include <algorithm>

namespace tolvane {

namespace {

const QString kNoSources = QStringLiteral("Bitte wählen Sie zunächst zu verschlüsselnde Dateien aus.");
const QString kNoDescription = QStringLiteral("Bitte geben Sie eine Dateibezeichnung an.");
const QString kBadDescription =
    QStringLiteral("Die Dateibezeichnung darf keines der Zeichen \\ / : * ? \" < > | und keine Steuerzeichen "
                   "enthalten.");
const QString kNewsFilter = QStringLiteral("3DES - Dateien (*.3des)");

// Characters that cannot stand in a file name on the receiving side's file systems, and would
// otherwise lead the news file into another folder.
bool isForbiddenInName(QChar c)
{
    return c.category() == QChar::Other_Control || QStringView(u"\\/:*?\"<>|").contains(c);
}

} // namespace

NewsArea::NewsArea(WorkAreaServices& services) : WorkArea(services) {}

void NewsArea::reset()
{
    // The texts, the description and the source list stay; only the list is refilled.
    clearStatus();
    m_regNr.setList({});
    changed();
}

void NewsArea::setRegNrList(const QStringList& regNrs)
{
    m_regNr.setList(regNrs);
    changed();
}

void NewsArea::enterArea()
{
    // Choosing the area starts a new news file from nothing; bitbtnNwsErzeugen keeps its state.
    m_regNr.clearChoice();
    m_description.clear();
    m_newsPath.clear();
    m_outputPath.clear();
    m_sources.clear();
    m_source = -1;
    changed();
}

void NewsArea::chooseRegNr(int index)
{
    if (!m_regNr.choose(index))
        return;
    cboxNwRegNrChange();
}

void NewsArea::chooseSourceFile(int row)
{
    m_source = row >= 0 && row < m_sources.size() ? row : -1;
    changed();
}

void NewsArea::setDescription(const QString& text)
{
    if (text == m_description)
        return;
    m_description = text;
    changed();
}

void NewsArea::setOpenExplorer(bool open)
{
    if (open == m_controls.openExplorer)
        return;
    m_controls.openExplorer = open;
    changed();
}

int NewsArea::chosenRecord() const
{
    const QString regNr = regNrText();
    return regNr.isEmpty() ? -1 : m_services.store().FindRegNr(regNr);
}

void NewsArea::cboxNwRegNrChange()
{
    // The list mirrors the store only until the store changes; a number without a key record
    // (or no entry at all) reads no record and counts as no choice.
    const int record = chosenRecord();
    m_newsPath = record >= 0 ? m_services.store().record(record).FDirs.VNews() : QString();
    changed();
}

bool NewsArea::regNrChosen()
{
    if (chosenRecord() >= 0)
        return true;
    m_services.dialogs().information(WorkAreaServices::noRegNrChosenText());
    return false;
}

void NewsArea::bitbtnNwsGetFilesClick()
{
    if (!regNrChosen())
        return;
    const QStringList chosen = chooseFiles(QStringLiteral("Alle Dateien (*.*)"), regNrText(), true);
    if (!chosen.isEmpty())
        appendSourceFiles(chosen);
}

QStringList NewsArea::chooseFiles(const QString& filter, const QString& section, bool mustExist)
{
    FileDialogOptions options;
    options.filter = filter;
    options.initialDir = m_services.ReadSetting(QString::fromLatin1(kSettingsKey), section);
    options.multiSelect = true;
    options.mustExist = mustExist;
    return m_services.dialogs().openFiles(options);
}

void NewsArea::rememberFolder(const QString& section, const QStringList& chosen)
{
    m_services.WriteSetting(QString::fromLatin1(kSettingsKey), section,
                            fs::dialogFolderForm(fs::directoryOf(chosen.first())));
}

void NewsArea::dropSourceFiles(const QStringList& files)
{
    if (!files.isEmpty() && regNrChosen())
        appendSourceFiles(files);
}

void NewsArea::appendSourceFiles(const QStringList& files)
{
    rememberFolder(regNrText(), files);
    // A file already in the list is added again; creation refuses two files of one name.
    m_sources << files;
    m_controls.erzeugenEnabled = true;
    changed();
}

void NewsArea::bitbtnClick()
{
    if (m_source < 0 || m_source >= m_sources.size())
        return;
    m_sources.removeAt(m_source);
    m_source = -1;
    if (m_sources.isEmpty())
        m_controls.erzeugenEnabled = false;
    changed();
}

bool NewsArea::sourcesAndDescriptionAccepted(const QString& description)
{
    Dialogs& dialogs = m_services.dialogs();
    if (m_sources.isEmpty()) {
        dialogs.error(kNoSources);
        Q_EMIT focusRequested(QStringLiteral("bitbtnNwsGetFiles"));
        return false;
    }
    if (const auto pair = sameFileNamePair(m_sources)) {
        // Selected, so "Datei aus Liste entfernen" takes it away.
        m_source = pair->second;
        changed();
        dialogs.error(sameFileNameText(m_sources.at(pair->first), m_sources.at(pair->second), {},
                                       QStringLiteral("Eine Newsdatei")));
        return false;
    }
    if (description.isEmpty()) {
        dialogs.error(kNoDescription);
        Q_EMIT focusRequested(QStringLiteral("edNewsBezeichnung"));
        return false;
    }
    if (std::any_of(description.begin(), description.end(), isForbiddenInName)) {
        dialogs.error(kBadDescription);
        Q_EMIT focusRequested(QStringLiteral("edNewsBezeichnung"));
        return false;
    }
    return true;
}

const AreaRun& NewsArea::bitbtnNwsErzeugenClick()
{
    startRun(1, AreaRun::Action::Pack);
    Dialogs& dialogs = m_services.dialogs();
    const QString regNr = regNrText();
    // The description keeps blanks, dots and letter case; only "-" separates the name's fields.
    const QString description = ReplaceChar(m_description, u'-', QStringLiteral("_"));
    if (!sourcesAndDescriptionAccepted(description) || !regNrChosen()) {
        stopBecause(AreaRun::Reason::Refused);
        return endRun(AreaRun::End::Refused);
    }

    const TStamm& record = m_services.store().record(chosenRecord());
    const QString passPhrase = record.FKey.DesKey();
    if (passPhrase.isEmpty()) {
        // Anyone could open a news file encrypted without a pass phrase.
        dialogs.error(QStringLiteral("Für die Registriernummer \"") + regNr +
                      QStringLiteral("\" wurde kein Schlüsselcode in den Stammdaten hinterlegt. Ohne "
                                     "Schlüsselcode kann keine Newsdatei erstellt werden."));
        stopBecause(AreaRun::Reason::NoPassPhrase);
        return endRun(AreaRun::End::Refused);
    }
    const QString newsDir = record.FDirs.VNews();
    const QString base = newsFileBaseName(regNr, description);
    const QString fileName = newsFileName(regNr, description);
    atFile(0, fileName);

    QString dir = newsDir;
    if (newsDir.isEmpty() || !fs::dirExists(newsDir)) {
        // Only the folder of the chosen file counts; the name is always the news file name.
        FileDialogOptions options;
        options.filter = kNewsFilter;
        options.initialDir = fs::defaultDialogFolder();
        options.initialName = fileName;
        const QString chosen = dialogs.saveFile(options);
        if (chosen.isEmpty()) {
            stopBecause(AreaRun::Reason::Cancelled);
            return endRun(AreaRun::End::Cancelled);
        }
        dir = fs::directoryOf(chosen);
    }
    const QString newsFile = dir + fileName;
    // The library replaces an existing file only once the new one is complete, so nothing is
    // deleted here and a failed pack keeps the old file.
    if (fs::fileExists(newsFile) &&
        !dialogs.confirm(QStringLiteral("Die Datei \"") + fileName +
                         QStringLiteral(" existiert bereits, soll diese überschrieben werden?"))) {
        stopBecause(AreaRun::Reason::Declined);
        return endRun(AreaRun::End::Cancelled);
    }

    if (!m_services.pack(dir + base, passPhrase, m_sources, fileName).done()) {
        stopBecause(AreaRun::Reason::LibraryFailed);
        return endRun(AreaRun::End::Failed);
    }
    m_newsPath = dir;
    changed();

    RunItem created{.file = newsFile, .folder = {}, .errorText = {}};
    if (!newsDir.isEmpty() && fs::dirExists(newsDir)) {
        // A copy that fails is reported, and the creation ends there without its success message:
        // the news file is written, but the news directory does not hold what it should. The
        // inputs stay, so the user can try again.
        const QString written =
            QStringLiteral("Die Newsdatei \"") + newsFile + QStringLiteral("\" wurde erstellt");
        QStringList names;
        for (const QString& source : std::as_const(m_sources))
            names << fs::fileName(source);
        if (!fileArchiveFolder(created, newsDir, fileName, m_sources, names, written))
            return endRun(AreaRun::End::Stopped);
        // A copy replaces an older file only once it is complete.
        QString reason;
        if (!fs::sameFile(newsFile, newsDir + fileName) &&
            !fs::copyFile(newsFile, newsDir + fileName, true, &reason)) {
            addItem(created);
            dialogs.error(written + QStringLiteral(", konnte aber nicht in das Newsverzeichnis \"") +
                          newsDir + QStringLiteral("\" kopiert werden. ") + sentence(reason));
            return endRun(AreaRun::End::Stopped);
        }
    }
    addItem(created);
    m_sources.clear();
    m_source = -1;
    m_description.clear();
    changed();
    dialogs.information(QStringLiteral("Newsdatei \"") + dir + base +
                        QStringLiteral(".zip.3des\" wurde erfolgreich erstellt."));
    m_services.ExploreFolder(dir);
    return endRun(AreaRun::End::Completed);
}

void NewsArea::bitbtnNwsEntschluesselnClick()
{
    const QStringList chosen = chooseFiles(kNewsFilter, QString::fromLatin1(kNewsSection), false);
    if (!chosen.isEmpty())
        decryptNewsFiles(chosen);
}

void NewsArea::dropNewsFiles(const QStringList& files)
{
    if (!files.isEmpty())
        decryptNewsFiles(files);
}

void NewsArea::decryptNewsFiles(const QStringList& files)
{
    rememberFolder(QString::fromLatin1(kNewsSection), files);
    startRun(int(files.size()));
    for (int i = 0; i < files.size(); ++i) {
        if (!decryptOne(i, files.at(i))) {
            endRun(AreaRun::End::Stopped);
            return;
        }
    }
    endRun(AreaRun::End::Completed);
}

bool NewsArea::DecryptNewsFile(const QString& path)
{
    startRun(1);
    const bool called = decryptOne(0, path);
    endRun(called ? AreaRun::End::Completed : AreaRun::End::Stopped);
    return called;
}

bool NewsArea::decryptOne(int index, const QString& path)
{
    ArchiveDecryption steps(m_services, ArchiveDecryption::Kind::News);
    const ArchiveDecryption::Result result = runStep(index, fs::fileName(path), [&] {
        return steps.decrypt(path, ArchiveDecryption::Order::CopyQuestionFirst);
    });
    if (result.outcome != ArchiveDecryption::Outcome::Unpacked) {
        stopBecause(runstatus::reasonOf(result.outcome));
        return false;
    }
    addItem(RunItem{path, result.outputFolder, result.errorText, result.callFailed});
    m_outputPath = result.outputFolder;
    changed();
    if (m_controls.openExplorer)
        m_services.ExploreFolder(result.outputFolder);
    return true;
}

QString NewsArea::describeRun(const AreaRun& run) const
{
    return runstatus::newsRun(run, regNrText());
}

} // namespace tolvane
