/*
 * Takes one encrypted answer or news file through its checks to an unpacked output folder,
 * stopping at the first check that fails and returning that Outcome in the Result. The order is:
 * existence (answers only), entry kind, name rules, key record of the lower-cased registration
 * number, storage directory, and the pass phrase before or after the overwrite question as Order
 * says. The output folder is created, the file copied and the library called only after all of
 * these, so an early end leaves nothing behind.
 */
#include "workareas/ArchiveDecryption.h"

#include "masterdata/MasterDataStore.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "workareas/FileNameRules.h"
#include "workareas/WorkAreaServices.h"

namespace tolvane {

ArchiveDecryption::ArchiveDecryption(WorkAreaServices& services, Kind kind)
    : m_services(services), m_kind(kind)
{
}

ArchiveDecryption::Result ArchiveDecryption::decrypt(const QString& path, Order order)
{
    Dialogs& dialogs = m_services.dialogs();
    MasterDataStore& store = m_services.store();
    const QString name = fs::fileName(path);
    Result result;

    // A missing news path is not caught here; entryKind lets Missing through as well, so it goes
    // on to the name rules.
    if (m_kind == Kind::Answer && !fs::fileExists(path)) {
        dialogs.error(QStringLiteral("Die angegeben Datei \"") + path +
                      QStringLiteral("\" existiert nicht! [Abbruch]"));
        result.outcome = Outcome::Missing;
        return result;
    }
    if (const fs::EntryKind kind = fs::entryKind(path);
        kind != fs::EntryKind::Missing && kind != fs::EntryKind::Regular) {
        dialogs.error(
            u'"' + path + QStringLiteral("\" kann nicht als ") +
            (m_kind == Kind::Answer ? QStringLiteral("Antwortdatei") : QStringLiteral("Newsdatei")) +
            QStringLiteral(" entschlüsselt werden: ") + fs::notRegularText(kind));
        result.outcome = Outcome::NotRegular;
        return result;
    }
    if (!(m_kind == Kind::Answer ? CheckAnswerFileName(name, dialogs) : CheckNewsFileName(name, dialogs))) {
        result.outcome = Outcome::BadName;
        return result;
    }
    const QString regNr = regNrOfFileName(name);
    // FindRegNr gives a negative index when no record holds the number.
    const int index = store.FindRegNr(regNr);
    if (index < 0) {
        dialogs.error(QStringLiteral("Für die Registriernummer \"") + regNr +
                      QStringLiteral("\" sind keine Stammdaten vorhanden, keine Entschlüsselung möglich."));
        result.outcome = Outcome::NoRecord;
        return result;
    }
    const TStamm& record = store.record(index);
    // dir is joined to the name below without a separator, so it is expected to end with one, as
    // Result::directory is described.
    QString dir = m_kind == Kind::Answer ? record.FDirs.VAntwort() : record.FDirs.VNews();
    if (dir.isEmpty() || !fs::dirExists(dir)) {
        // The folder chosen here serves this file only; the key record keeps its own.
        dialogs.information(
            QStringLiteral("Bitte wählen Sie ein Ausgabepfad für die entschlüsselten Dateien aus."));
        dir = store.ChooseDirectory(dir);
        if (dir.isEmpty() || !fs::dirExists(dir)) {
            result.outcome = Outcome::NoDirectory;
            return result;
        }
    }
    const QString passPhrase = record.FKey.DesKey();
    // Sets NoPassPhrase and shows the error itself, so each call site only returns result; Order
    // makes exactly one of the two sites run it.
    const auto passPhraseMissing = [&] {
        if (!passPhrase.isEmpty())
            return false;
        dialogs.error(QStringLiteral("Für die Registriernummer \"") + regNr +
                      QStringLiteral("\" wurde kein Schlüsselcode in den Stammdaten hinterlegt. Keine "
                                     "Entschlüsselung möglich."));
        result.outcome = Outcome::NoPassPhrase;
        return true;
    };
    if (order == Order::PassPhraseFirst && passPhraseMissing())
        return result;
    // The chosen file may lie in the storage directory already, reached through any path: then
    // it is neither asked about nor copied, and never deleted.
    const QString copy = dir + name;
    const bool chosenFromDir = fs::sameFile(copy, path);
    // Declining ends with Declined before any folder is made or any file copied.
    if (!chosenFromDir && fs::fileExists(copy) &&
        !dialogs.confirm(QStringLiteral("Die Datei \"") + name +
                         QStringLiteral(" existiert bereits, soll diese überschrieben werden?"))) {
        result.outcome = Outcome::Declined;
        return result;
    }
    if (order == Order::CopyQuestionFirst && passPhraseMissing())
        return result;

    result.directory = dir;
    if (onDirectory)
        onDirectory(dir);
    // The first free name, e.g. v_a-hh10203-4.zip.3des, or v_a-hh10203-4.zip.3des_1 when that
    // folder exists; onDirectory has already been told when this raises a FileError.
    const QString output = createFreeFolder(dir, name);
    result.outputFolder = output;
    if (onOutputFolder)
        onOutputFolder(output);
    // The copy replaces an older one only once it is complete; a failed copy keeps the old one
    // and is not reported, since the library reads the chosen file itself.
    if (!chosenFromDir)
        fs::copyFile(path, copy, true);

    // The library reads the chosen path, not the copy; only a CallFailed status is singled out.
    const LibraryResult unpacked = m_services.unpack(path, output, passPhrase, name);
    result.callFailed = unpacked.status == LibraryResult::Status::CallFailed;
    result.errorText = unpacked.text;
    result.outcome = Outcome::Unpacked;
    return result;
}

} // namespace tolvane
