#pragma once

#include "platform/BusyActivity.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tolvane {

class Dialogs;

// How one call of the packing library ended: done; refused by the library, whose German text has
// been shown in an error box and is kept here; or not made at all (library or export missing,
// the call raised, or a refusal before the call), also after its error box.
struct LibraryResult {
    enum class Status { Done, Refused, CallFailed };
    Status status = Status::CallFailed;
    QString text; // the library's text when it refused
    bool done() const { return status == Status::Done; }
};

// The bridge to the packing library. Every call loads the library by its full path in the
// application directory (never through a search path, so a planted copy elsewhere is never
// used), resolves the export, calls it, copies the result and unloads the library again.
class PackingBridge {
public:
    PackingBridge(QString appDir, Dialogs& dialogs);

    // Packs files (full paths) into archiveBase + ".zip.3des". Returns false when the call
    // itself failed or was refused before it was made: library or export missing, the call
    // raised, a file path contains ";" (the library's list separator), or the pass phrase is not
    // one the library can get (see passPhraseBytes). Its error box has then been shown and
    // errorText is empty, so callers stop without a second message. Otherwise errorText is the
    // library's result, empty on success. The pass phrase crosses as Windows-1252 bytes.
    // activity is what the busy display shows while the library works.
    bool PackFiles(const QString& archiveBase, const QString& passPhrase, const QStringList& files,
                   QString& errorText, const BusyActivity& activity = {});
    // Unpacks archivePath into outputDir; the same reporting as PackFiles (only the pass phrase
    // is checked beforehand).
    bool UnpackArchive(const QString& outputDir, const QString& passPhrase, const QString& archivePath,
                       QString& errorText, const BusyActivity& activity = {});

    // The same calls in the one shape every caller needs: the library's refusal is shown here too.
    LibraryResult pack(const QString& archiveBase, const QString& passPhrase, const QStringList& files,
                       const BusyActivity& activity);
    LibraryResult unpack(const QString& archivePath, const QString& outputDir, const QString& passPhrase,
                         const BusyActivity& activity);

    // The library's file name on this platform, and its full path here.
    static QString libraryFileName();
    QString libraryPath() const;

    // Runs the library call itself; the desktop runs it on a worker thread behind a busy
    // dialog so the windows keep repainting. Without a runner the call runs right here.
    using Runner = std::function<void(const BusyActivity& activity, const std::function<void()>& call)>;
    Runner runner;

private:
    template <typename Fn, typename Call>
    bool callLibrary(const char* symbol, const QString& notFound, const BusyActivity& activity,
                     QString& errorText, Call call);
    LibraryResult resultOf(bool called, const QString& errorText);

    QString m_appDir;
    Dialogs& m_dialogs;
};

} // namespace tolvane
