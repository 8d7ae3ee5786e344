/*
 * Builds the German one-line status texts of work-area runs from an AreaRun's end, reason, items
 * and counts. generation covers transaction files, and answerRun and newsRun cover the decryption
 * runs and the news file; decryptionRun and packingReason hold the wording they share. An empty
 * text means no line, as for NothingToDo. reasonOf maps the Outcome of a decryption step to the
 * run's Reason, with Unpacked giving None.
 */
#include "workareas/RunStatus.h"

#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "workareas/FileNameRules.h"

namespace tolvane::runstatus {

namespace {

using Reason = AreaRun::Reason;
using End = AreaRun::End;

// "1 Antwortdatei", "2 Antwortdateien".
QString counted(int n, const char* singular, const char* plural)
{
    // 1 takes the singular; 0 and 2 take the plural, e.g. "0 Antwortdateien".
    return QString::number(n) + u' ' + QString::fromUtf8(n == 1 ? singular : plural);
}

// "2 von 3 Antwortdateien": the noun follows the number given.
QString countedOf(int done, int given, const char* singular, const char* plural)
{
    return QString::number(done) + QStringLiteral(" von ") + counted(given, singular, plural);
}

// An error's text as a sentence of the line, with the generic error box's period rule.
QString errorSentence(const QString& text)
{
    return Dialogs::genericErrorText(text);
}

QString noPassPhrase(const QString& regNr)
{
    return QStringLiteral("Für die Registriernummer \"") + regNr +
           QStringLiteral("\" ist kein Schlüsselcode hinterlegt.");
}

// Why a decryption run ended at the file name; regNr is the registration number in that name.
QString decryptionReason(const AreaRun& run)
{
    // Missing through Declined match the Outcomes that reasonOf maps; any other reason falls to
    // the default, which shows errorText or a fallback text.
    switch (run.reason) {
    case Reason::Missing:
        return QStringLiteral("Die Datei existiert nicht.");
    case Reason::BadName:
        return QStringLiteral("Der Dateiname ist ungültig.");
    case Reason::NoRecord:
        // endedAt is read as the file name, so its second hyphen field yields the registration
        // number.
        return QStringLiteral("Für die Registriernummer \"") + regNrOfFileName(run.endedAt) +
               QStringLiteral("\" sind keine Stammdaten vorhanden.");
    case Reason::NoDirectory:
        return QStringLiteral("Es wurde kein Ausgabepfad gewählt.");
    case Reason::NoPassPhrase:
        return noPassPhrase(regNrOfFileName(run.endedAt));
    case Reason::Declined:
        return QStringLiteral("Die vorhandene Kopie sollte nicht überschrieben werden.");
    default:
        return errorSentence(run.errorText.isEmpty() ? QStringLiteral("Unbekannter Fehler") : run.errorText);
    }
}

// "2 von 3 Antwortdateien entpackt.", or where the run ended early also at which file, why, and
// how many of the chosen files after it were left.
QString decryptionRun(const AreaRun& run, const char* singular, const char* plural)
{
    // done counts only the items marked done; given is the number of files chosen.
    const QString done =
        countedOf(run.doneCount(), run.given, singular, plural) + QStringLiteral(" entpackt");
    if (run.end == End::Completed)
        return done + u'.';
    QString line =
        done + QStringLiteral(", beendet bei ") + run.endedAt + QStringLiteral(": ") + decryptionReason(run);
    // Files after the one the run ended at: with 5 given and an end at index 1, 3 are left; an end
    // at the last file adds nothing.
    const int left = run.given - run.endedIndex - 1;
    if (left == 1)
        line += QStringLiteral(" 1 weitere ausgewählte Datei wurde nicht bearbeitet.");
    else if (left > 1)
        line += QStringLiteral(" %1 weitere ausgewählte Dateien wurden nicht bearbeitet.").arg(left);
    return line;
}

// Why a run that packs files stopped at the archive it was at (endedAt), or wrote nothing.
QString packingReason(const AreaRun& run, const QString& regNr)
{
    // The default also takes None, so a run stopped without a recorded reason still gets a
    // sentence.
    switch (run.reason) {
    case Reason::NoTarget:
        return QStringLiteral("Das Ablageverzeichnis existiert nicht.");
    case Reason::NoPassPhrase:
        return noPassPhrase(regNr);
    case Reason::Cancelled:
        return QStringLiteral("Der Dialog zum Speichern wurde abgebrochen.");
    case Reason::Declined:
        return run.endedAt + QStringLiteral(" existiert bereits und sollte nicht überschrieben werden.");
    case Reason::LibraryFailed:
        return QStringLiteral("Die Packbibliothek hat ") + run.endedAt +
               QStringLiteral(" nicht geschrieben.");
    case Reason::FolderFailed:
        return QStringLiteral("Der Archivordner zu ") + run.endedAt +
               QStringLiteral(" konnte nicht angelegt werden (") + run.errorText + QStringLiteral(").");
    case Reason::Error:
        return QStringLiteral("Fehler bei ") + run.endedAt + QStringLiteral(" (") + run.errorText +
               QStringLiteral(").");
    default:
        return QStringLiteral("Die Eingaben wurden nicht angenommen.");
    }
}

} // namespace

QString generation(const AreaRun& run, const QString& regNr)
{
    if (run.end == End::NothingToDo)
        return {};
    // written counts every item added, done or not, unlike the decryption lines.
    const int written = int(run.items.size());
    if (run.end == End::Completed)
        return counted(written, "Transaktionsdatei", "Transaktionsdateien") + QStringLiteral(" erzeugt.");
    // Stopped before writing anything: only the reason is given. Otherwise the last item's file
    // name tells where the run stopped.
    if (written == 0)
        return QStringLiteral("Keine Transaktionsdatei erzeugt: ") + packingReason(run, regNr);
    return countedOf(written, run.given, "Transaktionsdatei", "Transaktionsdateien") +
           QStringLiteral(" erzeugt, nach ") + fs::fileName(run.items.last().file) +
           QStringLiteral(" angehalten: ") + packingReason(run, regNr);
}

QString answerRun(const AreaRun& run)
{
    // A cancelled answer run shows nothing; a cancelled news decryption still gets its line.
    if (run.end == End::NothingToDo || run.end == End::Cancelled)
        return {};
    return decryptionRun(run, "Antwortdatei", "Antwortdateien");
}

QString newsRun(const AreaRun& run, const QString& regNr)
{
    if (run.action == AreaRun::Action::Unpack)
        return run.end == End::NothingToDo ? QString() : decryptionRun(run, "Newsdatei", "Newsdateien");
    // A completed pack run names its news file through endedAt; there is no count, since it makes
    // one file.
    if (run.end == End::Completed)
        return QStringLiteral("Newsdatei ") + run.endedAt + QStringLiteral(" erstellt.");
    if (!run.items.isEmpty()) // written, but its archive folder could not be created
        return QStringLiteral("Newsdatei ") + run.endedAt +
               QStringLiteral(" erstellt, aber der Archivordner konnte nicht angelegt werden (") +
               run.errorText + QStringLiteral(").");
    return QStringLiteral("Keine Newsdatei erstellt: ") + packingReason(run, regNr);
}

AreaRun::Reason reasonOf(ArchiveDecryption::Outcome outcome)
{
    using Outcome = ArchiveDecryption::Outcome;
    // Unpacked maps to None, which stopBecause and endedByError treat as no reason set yet.
    switch (outcome) {
    case Outcome::BadName:
        return Reason::BadName;
    case Outcome::NoRecord:
        return Reason::NoRecord;
    case Outcome::NoDirectory:
        return Reason::NoDirectory;
    case Outcome::NoPassPhrase:
        return Reason::NoPassPhrase;
    case Outcome::Declined:
        return Reason::Declined;
    case Outcome::Missing:
        return Reason::Missing;
    case Outcome::Unpacked:
        break;
    }
    return Reason::None;
}

} // namespace tolvane::runstatus
