#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace tolvane {

class Dialogs;

// The names of the files the data-receiving body sends back, and the folders made for them:
//   answer file  "a-" + registration number + "-" + transaction number + ".zip.3des"
//   news file    "n-" + registration number + "-" + description + ".zip.3des"
// A name is examined lower-cased (ASCII letters only).

// The answer and news name rules, in order; the first rule that fails is shown in an
// information box, and the result is false.
bool CheckAnswerFileName(const QString& fileName, Dialogs& dialogs);
bool CheckNewsFileName(const QString& fileName, Dialogs& dialogs);

// The registration number of a name that passed its rules, lower-cased as the key records hold it.
QString regNrOfFileName(const QString& fileName);

// The news file a participant sends: "n-" + regNr + "-" + the description with every "-" made "_".
QString newsFileBaseName(const QString& regNr, const QString& description);
QString newsFileName(const QString& regNr, const QString& description);

// An archive holds each file under its own name, and the receiving side's file systems ignore
// letter case: two names that differ in case only (daten.7 and DATEN.7) would overwrite each other
// there. The first pair of entries of paths (full paths) whose file names are equal ignoring case,
// as indexes (i < j), or nothing.
std::optional<std::pair<int, int>> sameFileNamePair(const QStringList& paths);
// The message for such a pair, for an archive of the given kind ("Eine Newsdatei", "Eine
// Transaktion"); which names what it is about (" der Transaktion t-hh10203-7", or empty). The same
// path twice is one file listed twice.
QString sameFileNameText(const QString& first, const QString& second, const QString& which,
                         const QString& archiveKind);

// The output or archive folder for the file fileName in dir (which ends with a separator):
// dir + "v_" + fileName, or with "_" + k for the smallest k whose folder does not exist yet.
// Without a trailing separator; the caller creates it.
QString FreeFolderPath(const QString& dir, const QString& fileName);
// Creates the folder that FreeFolderPath names and returns its path. When another run (of this or
// another process) takes that name between the test and the creation, the next free number is
// taken. Anything else that keeps the folder from being made, a file of that name included,
// raises the FileError of the system's code.
QString createFreeFolder(const QString& dir, const QString& fileName);

// A copy that did not go into an archive folder: the file and the system's reason.
struct CopyFailure {
    QString source;
    QString reason;
};
// The archive folder of fileName in dir (FreeFolderPath), holding a copy of each of sources (full
// paths) under the name of the same index in names. It is built under a hidden temporary name in
// dir and gets its own name only once every copy is in it, so a folder of that name is always
// complete. Folders among the sources are passed over (what is in them is in the archive file).
// Returns the folder; when a copy fails, nothing is left and the result is empty, with failure
// set. A folder that cannot be made at all (a file that bears its name included) raises the
// FileError of the system's code.
QString buildArchiveFolder(const QString& dir, const QString& fileName, const QStringList& sources,
                           const QStringList& names, CopyFailure& failure);

} // namespace tolvane
