/*
 * Checks answer and news file names and derives names and folders from them. Both Check functions
 * lower-case the name, then run the shared field checks and after them the extension checks. Each
 * refusal shows one information box and returns false, so only the first broken rule is reported.
 * createFreeFolder and buildArchiveFolder both name their folders through FreeFolderPath, and both
 * retry with the next number when another run takes a name first.
 */
#include "workareas/FileNameRules.h"

#include "common/xProcs.h"
#include "platform/Dialogs.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"

#include <QFileInfo>

#include <cerrno>

namespace tolvane {

namespace {

const QString kAnswerExample = QStringLiteral(" Richtig wäre z.B. \"a-hh10203-4.zip.3des\"");
const QString kNewsExample = QStringLiteral(" Richtig wäre z.B. \"n-hh10203-INFO_12_2002.zip.3des\"");

QString quoted(const QString& text)
{
    return u'"' + text + u'"';
}

// Shows the message of a failed rule; false, so a check can return it.
bool refuse(Dialogs& dialogs, const QString& text)
{
    dialogs.information(text);
    return false;
}

// Steps 1 to 3, the same in both rule sets but for the kind letter, the file kind and the example.
bool checkFields(const QString& l, const QString& letter, const QString& kind, const QString& example,
                 Dialogs& dialogs)
{
    // Three fields means two hyphens: "a-hh10203-4.zip.3des" splits into "a", "hh10203" and
    // "4.zip.3des"; a hyphen in a news description fails here, which is why newsFileBaseName turns
    // hyphens into underscores.
    if (FieldCount(l, u'-') != 3)
        return refuse(dialogs, QStringLiteral("Die Anzahl der Feldtrenner (Bindestriche) im Namen der ") +
                                   kind + u' ' + quoted(l) + QStringLiteral(" stimmt nicht.") + example);
    if (ExtractField(l, u'-', 0) != letter)
        return refuse(dialogs, QStringLiteral("Die Nameskonvention der ") + kind + u' ' + quoted(l) +
                                   QStringLiteral(" ist nicht korrekt.") + example);
    // Only the length is tested: any seven characters pass.
    if (ExtractField(l, u'-', 1).size() != 7)
        return refuse(dialogs, QStringLiteral("Die Registriernummer ") + quoted(l) +
                                   QStringLiteral(" ist nicht korrekt 7-Stellig angegeben.") + example);
    return true;
}

// Steps 5 and 6 of the answer rules, 4 and 5 of the news rules: the extension of dotted.
bool checkExtension(const QString& dotted, const QString& shown, const QString& example, Dialogs& dialogs)
{
    // Dot fields 1 and 2; for a news name field 0 is everything up to the first dot, so a dot in
    // the description puts part of it where "zip" is expected.
    if (ExtractField(dotted, u'.', 1) != u"zip")
        return refuse(dialogs, QStringLiteral("Der Zip-Teil der Dateiendung ") + quoted(shown) +
                                   QStringLiteral(" wurde nicht korrekt angegeben.") + example);
    if (ExtractField(dotted, u'.', 2) != u"3des")
        return refuse(dialogs, QStringLiteral("Der 3DES-Teil der Dateiendung ") + quoted(shown) +
                                   QStringLiteral(" wurde nicht korrekt angegeben.") + example);
    return true;
}

} // namespace

bool CheckAnswerFileName(const QString& fileName, Dialogs& dialogs)
{
    const QString l = asciiLower(fileName);
    if (!checkFields(l, QStringLiteral("a"), QStringLiteral("Antwortdatei"), kAnswerExample, dialogs))
        return false;
    // For "a-hh10203-4.zip.3des", r is "4.zip.3des" and t is "4".
    const QString r = ExtractField(l, u'-', 2);
    const QString t = ExtractField(r, u'.', 0);
    if (!textToInt(t))
        return refuse(dialogs, QStringLiteral("Die Transaktionsnummer ") + quoted(t) +
                                   QStringLiteral(" ist nicht nummerisch angegeben.") + kAnswerExample);
    // The extension is taken from r, whose dot fields 1 and 2 are again "zip" and "3des".
    return checkExtension(r, r, kAnswerExample, dialogs);
}

bool CheckNewsFileName(const QString& fileName, Dialogs& dialogs)
{
    const QString l = asciiLower(fileName);
    return checkFields(l, QStringLiteral("n"), QStringLiteral("Newsdatei"), kNewsExample, dialogs) &&
           checkExtension(l, l, kNewsExample, dialogs);
}

QString regNrOfFileName(const QString& fileName)
{
    // No rule is checked again; e.g. "A-HH10203-4.zip.3des" gives "hh10203".
    return asciiLower(ExtractField(fileName, u'-', 1));
}

QString newsFileBaseName(const QString& regNr, const QString& description)
{
    // E.g. "hh10203" and "INFO-12-2002" give "n-hh10203-INFO_12_2002", which keeps the three
    // hyphen fields the news rules need.
    return QStringLiteral("n-") + regNr + u'-' + ReplaceChar(description, u'-', QStringLiteral("_"));
}

QString newsFileName(const QString& regNr, const QString& description)
{
    return newsFileBaseName(regNr, description) + QStringLiteral(".zip.3des");
}

std::optional<std::pair<int, int>> sameFileNamePair(const QStringList& paths)
{
    // j runs outermost, so the pair returned has the smallest j and, for it, the smallest i; fewer
    // than two paths give nothing.
    for (int j = 1; j < paths.size(); ++j) {
        const QString name = fs::fileName(paths.at(j));
        for (int i = 0; i < j; ++i) {
            if (fs::fileName(paths.at(i)).compare(name, Qt::CaseInsensitive) == 0)
                return std::make_pair(i, j);
        }
    }
    return std::nullopt;
}

QString sameFileNameText(const QString& first, const QString& second, const QString& which,
                         const QString& archiveKind)
{
    const QString onlyOnce =
        u' ' + archiveKind +
        QStringLiteral(" kann jeden Dateinamen nur einmal aufnehmen; bitte entfernen Sie ");
    // Equal texts are one entry listed twice; otherwise only the file names match, ignoring case.
    if (first == second)
        return QStringLiteral("Die Datei \"") + second + QStringLiteral("\" steht zweimal in der Liste.") +
               onlyOnce + QStringLiteral("einen der beiden Einträge aus der Liste.");
    return QStringLiteral("Die Dateien \"") + first + QStringLiteral("\" und \"") + second + u'"' + which +
           QStringLiteral(" haben denselben Dateinamen (Groß- und Kleinschreibung zählen nicht).") +
           onlyOnce + QStringLiteral("eine der beiden Dateien aus der Liste.");
}

QString FreeFolderPath(const QString& dir, const QString& fileName)
{
    const QString base = dir + QStringLiteral("v_") + fileName;
    QString path = base;
    // With v_x and v_x_1 existing as folders the result is v_x_2; only folders are passed over, so
    // a file named v_x is returned and creating the folder there fails.
    for (int k = 1; fs::dirExists(path); ++k)
        path = base + u'_' + QString::number(k);
    return path;
}

QString buildArchiveFolder(const QString& dir, const QString& fileName, const QStringList& sources,
                           const QStringList& names, CopyFailure& failure)
{
    // A file (or a link) where the folder goes keeps it from ever getting that name; the copies
    // are not made for nothing.
    const QString first = FreeFolderPath(dir, fileName);
    // exists() follows links and is false for a dangling one, which isSymLink still catches; both
    // cases raise before any copy is made.
    if (QFileInfo::exists(first) || QFileInfo(first).isSymLink())
        throw FileError(FileError::codeFromErrno(EEXIST));
    const QString building = fs::makeTemporaryDir(dir);
    for (qsizetype j = 0; j < sources.size(); ++j) {
        // A folder source gets no copy, but its index still selects from names, so the two lists
        // stay aligned.
        if (fs::dirExists(sources.at(j)))
            continue;
        QString reason;
        // On the first failed copy, the temporary folder and all copies made so far are removed,
        // and failure names the source and the reason.
        if (!fs::copyFile(sources.at(j), building + fs::separator() + names.value(j), true, &reason)) {
            fs::removeTree(building);
            failure = CopyFailure{sources.at(j), reason};
            return {};
        }
    }
    // Each pass asks FreeFolderPath again, so a name taken meanwhile moves the rename on to the
    // next number.
    for (;;) {
        const QString folder = FreeFolderPath(dir, fileName);
        int err = 0;
        if (fs::renameNoReplace(building, folder, &err))
            return folder;
        // A folder of that name made meanwhile by another run: the next number.
        if (fs::dirExists(folder))
            continue;
        // Any other failure removes the temporary folder and raises the code that renameNoReplace
        // left in err.
        fs::removeTree(building);
        throw FileError(FileError::codeFromErrno(err));
    }
}

QString createFreeFolder(const QString& dir, const QString& fileName)
{
    for (;;) {
        const QString path = FreeFolderPath(dir, fileName);
        try {
            fs::makeDirOrRaise(path);
            return path;
        } catch (const FileError&) {
            // A folder that is there now was made meanwhile by another run; FreeFolderPath passes
            // it over next time.
            if (!fs::dirExists(path))
                throw;
        }
    }
}

} // namespace tolvane
