// Linux and other POSIX desktops: xdg-open hands the folder to the desktop's file manager.
#include "platform/Explore.h"

#include "platform/FileError.h"

#include <QFileInfo>
#include <QProcess>

namespace tolvane {

void exploreFolder(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        throw TolvaneError(QStringLiteral("Das System kann den angegebenen Pfad nicht finden: ") + folder);
    // Started on its own, so the caller returns at once.
    if (!QProcess::startDetached(QStringLiteral("xdg-open"), {folder}))
        throw TolvaneError(QStringLiteral("Der Ordner ") + folder +
                           QStringLiteral(" konnte nicht im Dateimanager geöffnet werden"));
}

} // namespace tolvane
