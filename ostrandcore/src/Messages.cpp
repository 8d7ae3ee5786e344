/*
 * Builds every German message text the library returns, as plain strings that the application
 * shows unchanged. Each function joins fixed text with names or paths that q() wraps in double
 * quotes. Functions that take an error number add the phrase from reason(). The functions keep no
 * state and can be called in any order. Messages about a bad archive, a bad entry or a failed
 * output file end by saying that nothing was unpacked.
 */
#include "Messages.h"

#include <cerrno>

namespace ostrand::msg {

namespace {
// Wraps the text in double quotes without escaping it. For example, q("a.txt") gives "\"a.txt\"",
// an empty string gives two quotes, and a quote inside the name stays as it is.
std::string q(const std::string& s)
{
    return "\"" + s + "\"";
}
} // namespace

// Turns an errno value into a short lowercase phrase that the callers place after a colon and
// before a final period. Several numbers share one text. Any number not listed, including 0, falls
// through to the default.
std::string reason(int error)
{
    switch (error) {
    case ENOENT:
        return "Datei oder Verzeichnis nicht gefunden";
    case ENOTDIR:
        return "ein Teil des Pfades ist kein Verzeichnis";
    case EISDIR:
        return "ist ein Verzeichnis";
    case EACCES:
    case EPERM:
        return "Zugriff verweigert";
    case ENOSPC:
        return "nicht genügend Speicherplatz auf dem Datenträger";
#ifdef EDQUOT
    case EDQUOT:
        return "Speicherkontingent überschritten";
#endif
    case EROFS:
        return "der Datenträger ist schreibgeschützt";
    case EIO:
        return "Ein-/Ausgabefehler des Datenträgers";
    case EEXIST:
        return "ist bereits vorhanden";
    case EMFILE:
    case ENFILE:
        return "zu viele geöffnete Dateien";
    case ENAMETOOLONG:
        return "der Pfad ist zu lang";
    case ENOMEM:
        return "nicht genügend Arbeitsspeicher";
    case EFBIG:
        return "die Datei ist zu groß";
    case EBUSY:
        return "die Datei wird von einem anderen Vorgang verwendet";
    case EXDEV:
        return "Verschieben zwischen Datenträgern ist nicht möglich";
    case ELOOP:
        return "zu viele symbolische Verweise";
    default:
        // For example, reason(12345) gives "Systemfehler 12345", which the callers still complete
        // into a full sentence.
        return "Systemfehler " + std::to_string(error);
    }
}

std::string noArchiveBase()
{
    return "Es wurde kein Name für die Archivdatei angegeben.";
}

std::string noPassPhrase()
{
    return "Es wurde kein Passwort angegeben.";
}

std::string noFiles()
{
    return "Es wurden keine Dateien zum Packen angegeben.";
}

std::string passPhraseInvalid(const std::string& archive)
{
    // This receives the archive path that will be written, with its extension, not the raw pass
    // phrase.
    return "Das Passwort für " + q(archive) + " enthält ein Steuerzeichen und kann nicht verwendet werden.";
}

std::string inputNotAbsolute(const std::string& path)
{
    return "Der Pfad " + q(path) +
           " in der Dateiliste ist kein vollständiger Pfad; es werden nur vollständige Pfade gepackt.";
}

std::string invalidInputPath(const std::string& path)
{
    return "Der Pfad " + q(path) + " bezeichnet keine Datei und kein Verzeichnis, das gepackt werden kann.";
}

std::string inputMissing(const std::string& path)
{
    return "Die Datei " + q(path) + " wurde nicht gefunden.";
}

std::string inputUnreadable(const std::string& path, int error)
{
    // For example, inputUnreadable("/d/a.csv", EACCES) gives: Die Datei "/d/a.csv" konnte nicht
    // gelesen werden: Zugriff verweigert.
    return "Die Datei " + q(path) + " konnte nicht gelesen werden: " + reason(error) + ".";
}

std::string inputNotRegular(const std::string& path)
{
    return q(path) + " ist weder eine gewöhnliche Datei noch ein Verzeichnis und kann nicht gepackt werden.";
}

std::string inputChanged(const std::string& path)
{
    return "Die Datei " + q(path) + " hat sich während des Packens verändert.";
}

std::string inputSizeUnknown(const std::string& path)
{
    // The 1 MiB in this text matches kReadSize (1u << 20) in Packer.cpp, where a file that reports
    // size 0 yet fills the first read is refused. If one of the two changes, the other must change
    // with it.
    return "Die Datei " + q(path) +
           " gibt ihre Größe nicht an und ist länger als 1 MiB; sie kann nicht gepackt werden.";
}

std::string directoryUnreadable(const std::string& path, int error)
{
    return "Das Verzeichnis " + q(path) + " konnte nicht gelesen werden: " + reason(error) + ".";
}

std::string directoryLoop(const std::string& path)
{
    return "Das Verzeichnis " + q(path) + " enthält sich über einen symbolischen Verweis selbst.";
}

std::string duplicateName(const std::string& name, const std::string& path)
{
    // The path given is the one that brought the name in again, not the one that brought it first.
    return "Der Name " + q(name) + " kommt im Archiv mehrfach vor (zuletzt durch " + q(path) + ").";
}

std::string nameNotStorable(const std::string& path)
{
    return "Der Name von " + q(path) + " kann nicht in das Archiv übernommen werden.";
}

std::string targetDirMissing(const std::string& dir)
{
    return "Das Zielverzeichnis " + q(dir) + " existiert nicht.";
}

std::string archiveNotWritable(const std::string& archive, int error)
{
    // Unlike outputNotWritable, this message makes no claim about unpacking, because it describes
    // a failed pack.
    return "Die Archivdatei " + q(archive) + " konnte nicht geschrieben werden: " + reason(error) + ".";
}

std::string noArchivePath()
{
    return "Es wurde keine Archivdatei angegeben.";
}

std::string noOutputDir()
{
    return "Es wurde kein Zielverzeichnis angegeben.";
}

std::string archiveMissing(const std::string& archive)
{
    return "Die Archivdatei " + q(archive) + " wurde nicht gefunden.";
}

std::string archiveUnreadable(const std::string& archive, int error)
{
    return "Die Archivdatei " + q(archive) + " konnte nicht gelesen werden: " + reason(error) + ".";
}

std::string notDecryptable(const std::string& archive)
{
    return "Die Datei " + q(archive) +
           " konnte nicht entschlüsselt werden: falsches Passwort oder beschädigte Datei.";
}

std::string archiveDamaged(const std::string& archive)
{
    return "Die Datei " + q(archive) +
           " ist beschädigt: das Inhaltsverzeichnis des ZIP-Archivs ist fehlerhaft. Es wurde nichts "
           "entpackt.";
}

// Both counts are printed in decimal. For example, promised 5 and found 3 give "Einträge laut
// Inhaltsverzeichnis: 5, davon lesbar: 3. Es wurde nichts entpackt."
std::string archiveIncomplete(const std::string& archive, long long promised, long long found)
{
    return "Die Datei " + q(archive) +
           " ist beschädigt: Einträge laut Inhaltsverzeichnis: " + std::to_string(promised) +
           ", davon lesbar: " + std::to_string(found) + ". Es wurde nichts entpackt.";
}

std::string entryCorrupt(const std::string& archive, const std::string& entry)
{
    return "Die Datei " + q(archive) + " ist beschädigt: der Inhalt von " + q(entry) +
           " ist fehlerhaft. Es wurde nichts entpackt.";
}

std::string entryHeaderCorrupt(const std::string& archive, const std::string& entry)
{
    return "Die Datei " + q(archive) + " ist beschädigt: die Angaben zum Eintrag " + q(entry) +
           " sind fehlerhaft. Es wurde nichts entpackt.";
}

std::string entryNameInvalid(const std::string& archive, const std::string& entry)
{
    return "Die Datei " + q(archive) + " ist beschädigt: der Name des Eintrags " + q(entry) +
           " ist als UTF-8 gekennzeichnet, aber kein gültiger UTF-8-Text. Es wurde nichts entpackt.";
}

std::string entryOutside(const std::string& archive, const std::string& entry)
{
    return "Das Archiv " + q(archive) + " enthält den unzulässigen Eintrag " + q(entry) +
           ": er würde außerhalb des Zielverzeichnisses landen. Es wurde nichts entpackt.";
}

std::string entrySymlink(const std::string& archive, const std::string& entry)
{
    return "Das Archiv " + q(archive) + " enthält den unzulässigen Eintrag " + q(entry) +
           ": symbolische Verweise werden nicht entpackt. Es wurde nichts entpackt.";
}

std::string entryNotRegular(const std::string& archive, const std::string& entry)
{
    return "Das Archiv " + q(archive) + " enthält den unzulässigen Eintrag " + q(entry) +
           ": er ist weder eine Datei noch ein Verzeichnis. Es wurde nichts entpackt.";
}

std::string entryDuplicate(const std::string& archive, const std::string& entry)
{
    return "Das Archiv " + q(archive) + " enthält den Eintrag " + q(entry) +
           " mehrfach oder im Widerspruch zu einem anderen Eintrag. Es wurde nichts entpackt.";
}

std::string entryEncrypted(const std::string& archive, const std::string& entry)
{
    return "Das Archiv " + q(archive) + " enthält den mit ZIP-Verschlüsselung geschützten Eintrag " +
           q(entry) + ", der nicht unterstützt wird. Es wurde nichts entpackt.";
}

namespace {
// The names of the ZIP compression methods that writers use, for the sender's sake.
std::string methodName(unsigned method)
{
    // Maps the number from the entry header to a name. Any number not listed gives an empty
    // string, and entryMethodUnsupported then leaves out the parentheses.
    switch (method) {
    case 1:
        return "Shrink";
    case 2:
    case 3:
    case 4:
    case 5:
        return "Reduce";
    case 6:
        return "Implode";
    case 9:
        return "Deflate64";
    case 10:
        return "PKWARE DCL Implode";
    case 12:
        return "BZIP2";
    case 14:
        return "LZMA";
    case 18:
        return "IBM TERSE";
    case 19:
        return "IBM LZ77";
    case 20:
    case 93:
        return "Zstandard";
    case 94:
        return "MP3";
    case 95:
        return "XZ";
    case 96:
        return "JPEG";
    case 97:
        return "WavPack";
    case 98:
        return "PPMd";
    default:
        return {};
    }
}
} // namespace

std::string entryMethodUnsupported(const std::string& archive, const std::string& entry, unsigned method)
{
    const std::string name = methodName(method);
    // For example, method 14 gives "Kompressionsmethode 14 (LZMA), die nicht unterstützt wird; …",
    // while 99 gives "Kompressionsmethode 99, die nicht unterstützt wird; …".
    return "Das Archiv " + q(archive) + " enthält den Eintrag " + q(entry) + " mit der Kompressionsmethode " +
           std::to_string(method) + (name.empty() ? "" : " (" + name + ")") +
           ", die nicht unterstützt wird; der Absender muss es mit Deflate oder ohne Kompression erstellen. "
           "Es wurde nichts entpackt.";
}

std::string outputDirNotCreatable(const std::string& dir, int error)
{
    return "Das Zielverzeichnis " + q(dir) + " konnte nicht angelegt werden: " + reason(error) + ".";
}

std::string outputDirNotDirectory(const std::string& dir)
{
    return "Das Zielverzeichnis " + q(dir) + " ist kein Verzeichnis.";
}

std::string outputExists(const std::string& dir, const std::string& name)
{
    // The name is quoted as given, so it reads relative to the quoted target directory.
    return "Im Zielverzeichnis " + q(dir) + " gibt es " + q(name) +
           " bereits; es wird nicht überschrieben. Es wurde nichts entpackt.";
}

std::string outputNotWritable(const std::string& path, int error)
{
    // Appends "Es wurde nichts entpackt." because the file belongs to an unpack.
    return "Die Datei " + q(path) + " konnte nicht geschrieben werden: " + reason(error) +
           ". Es wurde nichts entpackt.";
}

std::string outputPathRefused(const std::string& path)
{
    return "Die Datei " + q(path) +
           " wurde nicht geschrieben: ihr Pfad führt über einen symbolischen Verweis oder aus dem "
           "Zielverzeichnis hinaus. Es wurde nichts entpackt.";
}

std::string outOfMemory()
{
    return "Nicht genügend Arbeitsspeicher.";
}

std::string internalError(const std::string& detail)
{
    // The fixed prefix means text is never empty, so back() below always has a character to read.
    std::string text = "Interner Fehler der Packbibliothek: " + detail;
    // A detail that already ends with a period does not get a second one. An empty detail ends up
    // as "Interner Fehler der Packbibliothek: .".
    if (text.back() != '.')
        text += '.';
    return text;
}

} // namespace ostrand::msg
