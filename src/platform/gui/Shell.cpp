#include "platform/gui/Shell.h"

#include "platform/Explore.h"
#include "platform/FileError.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace tolvane::Shell {

void exploreFolder(const QString& folder)
{
#ifdef Q_OS_WIN
    // The shell's "explore" verb; opening the folder's address would be its "open".
    tolvane::exploreFolder(folder);
#else
    if (!QFileInfo(folder).isDir())
        throw TolvaneError(QStringLiteral("Das System kann den angegebenen Pfad nicht finden: ") + folder);
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        throw TolvaneError(QStringLiteral("Der Ordner ") + folder +
                           QStringLiteral(" konnte nicht im Dateimanager geöffnet werden"));
#endif
}

} // namespace tolvane::Shell
