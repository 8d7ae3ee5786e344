// Where Tolvane keeps its files on Linux and other POSIX systems: beside the executable when it is
// portable, per user under $XDG_DATA_HOME for a system install.
#include "platform/AppDirs.h"

#include "platform/FileSystem.h"

#include <QDir>
#include <QFileInfo>

namespace tolvane {

namespace {

const QString kLibrary = QStringLiteral("libOstrandcore.so");
// Where a system install puts the library, seen from the executable's folder.
const QString kPrivateLibraryDir = QStringLiteral("../lib/tolvane/");

QString privateDirOf(const QString& exeDir)
{
    return fs::withSeparator(QDir::toNativeSeparators(QDir::cleanPath(exeDir + kPrivateLibraryDir)));
}

} // namespace

QString AppDirs::userDataDir()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    const QString dir = QDir::cleanPath(base + QStringLiteral("/tolvane"));
    // It holds the user's key files: only the user may list or open it.
    if (!QFileInfo(dir).isDir()) {
        QDir().mkpath(base);
        fs::makeDir(dir, fs::Access::Private);
    }
    return fs::withSeparator(QDir::toNativeSeparators(dir));
}

AppDirs AppDirs::forExecutableIn(const QString& exeDir)
{
    const QString dir = fs::withSeparator(QDir::toNativeSeparators(exeDir));
    const QString privateDir = privateDirOf(dir);
    const bool besideExe = QFileInfo::exists(dir + kLibrary);
    const bool systemInstall = !besideExe && QFileInfo::exists(privateDir + kLibrary);
    AppDirs dirs;
    dirs.libraryDir = systemInstall ? privateDir : dir;
    dirs.dataDir = !systemInstall && QFileInfo(dir).isWritable() ? dir : userDataDir();
    return dirs;
}

QString AppDirs::findLibrary(const QString& exeDir, const QString& fileName)
{
    const QString dir = fs::withSeparator(QDir::toNativeSeparators(exeDir));
    for (const QString& candidate : {dir + fileName, privateDirOf(dir) + fileName}) {
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return QString();
}

} // namespace tolvane
