#include "platform/AppDirs.h"

#include "platform/FileSystem.h"

#include <QDir>
#include <QFileInfo>

namespace tolvane {

AppDirs AppDirs::portable(const QString& dir)
{
    AppDirs dirs;
    dirs.dataDir = dirs.libraryDir =
        fs::withSeparator(QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(dir).absoluteFilePath())));
    return dirs;
}

} // namespace tolvane
