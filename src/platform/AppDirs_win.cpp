// Where Tolvane keeps its files on Windows. The packing library lies beside the executable in both
// layouts, and an administrator (under Wine every user) can write to Program Files, so neither tells
// an installed copy from a portable one: the installer puts a marker file beside the executable.
#include "platform/AppDirs.h"

#include "platform/FileSystem.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>
// after windows.h, which it needs
#include <shlobj.h>

namespace tolvane {

QString AppDirs::userDataDir()
{
    // %APPDATA% of the user, private to the user by the profile's own permissions.
    QString base;
    PWSTR path = nullptr;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &path)))
        base = QString::fromWCharArray(path);
    CoTaskMemFree(path);
    if (base.isEmpty())
        base = qEnvironmentVariable("APPDATA");
    const QString dir = QDir::cleanPath(base + QStringLiteral("/Tolvane"));
    if (!QFileInfo(dir).isDir())
        fs::makeDir(dir, fs::Access::Private);
    return fs::withSeparator(QDir::toNativeSeparators(dir));
}

AppDirs AppDirs::forExecutableIn(const QString& exeDir)
{
    const QString dir = fs::withSeparator(QDir::toNativeSeparators(exeDir));
    const bool installed = QFileInfo::exists(dir + QString::fromLatin1(kInstalledMarker));
    AppDirs dirs;
    dirs.libraryDir = dir;
    dirs.dataDir = !installed && QFileInfo(dir).isWritable() ? dir : userDataDir();
    return dirs;
}

QString AppDirs::findLibrary(const QString& exeDir, const QString& fileName)
{
    const QString path = fs::withSeparator(QDir::toNativeSeparators(exeDir)) + fileName;
    return QFileInfo::exists(path) ? path : QString();
}

} // namespace tolvane
