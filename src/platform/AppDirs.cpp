/*
 * Decides where an executable's packing library and its data files live. A library beside the
 * executable marks a portable folder, which takes precedence; otherwise a library in the private
 * folder ../lib/tolvane marks a system install. Data stays beside the executable only for a
 * writable portable folder. Otherwise it goes to a per-user folder, which is created private on
 * first use. findLibrary searches the same two places, and portable puts everything in one given
 * folder.
 */
#include "platform/AppDirs.h"

#include "platform/FileSystem.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tolvane {

namespace {

#ifdef Q_OS_WIN
const QString kLibrary = QStringLiteral("Ostrandcore.dll");
#else
const QString kLibrary = QStringLiteral("libOstrandcore.so");
#endif
// Where a system install puts the library, seen from the executable's folder.
const QString kPrivateLibraryDir = QStringLiteral("../lib/tolvane/");

QString privateDirOf(const QString& exeDir)
{
    // cleanPath drops the trailing slash, which withSeparator restores: for "/usr/bin/" this gives
    // "/usr/lib/tolvane/".
    return fs::withSeparator(QDir::toNativeSeparators(QDir::cleanPath(exeDir + kPrivateLibraryDir)));
}

} // namespace

QString AppDirs::userDataDir()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // An empty or relative XDG_DATA_HOME is ignored in favour of ~/.local/share.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    const QString dir = QDir::cleanPath(base + QStringLiteral("/tolvane"));
    // It holds the user's key files: only the user may list or open it.
    if (!QFileInfo(dir).isDir()) {
        // The parents are created first, because makeDir creates only the last level.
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
    // A library beside the executable wins even when the private folder holds one too.
    const bool systemInstall = !besideExe && QFileInfo::exists(privateDir + kLibrary);
    AppDirs dirs;
    dirs.libraryDir = systemInstall ? privateDir : dir;
    dirs.dataDir = !systemInstall && QFileInfo(dir).isWritable() ? dir : userDataDir();
    return dirs;
}

QString AppDirs::findLibrary(const QString& exeDir, const QString& fileName)
{
    const QString dir = fs::withSeparator(QDir::toNativeSeparators(exeDir));
    // The folder beside the executable is searched first.
    for (const QString& candidate : {dir + fileName, privateDirOf(dir) + fileName}) {
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return QString();
}

AppDirs AppDirs::portable(const QString& dir)
{
    AppDirs dirs;
    // A relative dir is resolved against the current working directory.
    dirs.dataDir = dirs.libraryDir =
        fs::withSeparator(QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(dir).absoluteFilePath())));
    return dirs;
}

} // namespace tolvane
