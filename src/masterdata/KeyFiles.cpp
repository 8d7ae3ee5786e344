#include "masterdata/KeyFiles.h"

#include "masterdata/uclassStamm.h"
#include "platform/Dialogs.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"

#include <QDateTime>
#include <QFileInfo>

#include <cerrno>

namespace tolvane::keyfiles {

QString entryIgnoringCase(const QString& dir, const QString& name)
{
    if (name.isEmpty())
        return {};
    if (QFileInfo::exists(dir + name))
        return name;
    for (const QString& entry : fs::listNames(dir, QStringLiteral("*"))) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return {};
}

QString keyFilePath(const QString& dir, const QString& name)
{
    const QString existing = entryIgnoringCase(dir, name);
    return dir + (existing.isEmpty() ? name : existing);
}

namespace {

QString refusedText(const QString& path)
{
    return QStringLiteral("\"") + path + QStringLiteral("\" kann nicht als Key-Datei eingelesen werden: ");
}

// Whether path may be imported at all: a regular file of exactly one key record. Anything else is
// refused (with its reason) before a question is asked or a file opened: a FIFO would block the
// read, a device such as /dev/zero would never end. A path that does not exist goes on to the copy,
// which fails without a message of its own, as every failed copy.
bool importable(const QString& path, Dialogs& dialogs)
{
    const fs::EntryKind kind = fs::entryKind(path);
    if (kind == fs::EntryKind::Missing || kind == fs::EntryKind::Regular) {
        const qint64 size = fs::regularFileSize(path);
        if (size < 0 || size == TStammRec::kSize)
            return true;
        dialogs.error(refusedText(path) +
                      QStringLiteral("Eine Key-Datei ist genau %1 Bytes lang, diese Datei ist "
                                     "%2 Bytes lang.")
                          .arg(TStammRec::kSize)
                          .arg(size));
        return false;
    }
    dialogs.error(refusedText(path) + fs::notRegularText(kind));
    return false;
}

} // namespace

bool ImportKeyFile(const QString& appDir, const QString& path, Dialogs& dialogs)
{
    if (!importable(path, dialogs))
        return false;
    const QString target = keyFilePath(appDir, fs::fileName(path));
    if (fs::sameFile(path, target))
        return true;
    const bool exists = fs::fileExists(target);
    if (exists && !dialogs.confirm(QString::fromUtf8(kOverwriteQuestion)))
        return true;
    // One byte more than a record tells a file that has grown since it was checked; only a regular
    // file is read, so what took its place meanwhile can neither block nor run on without end.
    QByteArray data;
    if (!fs::readRegularFile(path, TStammRec::kSize + 1, data) || data.size() != TStammRec::kSize)
        return false;
    // Written whole or not at all, so the key file there survives a failed copy; 0600, as it
    // holds the pass phrase.
    return fs::writeFileAtomically(target, data, fs::Access::Private);
}

bool isExportName(const QString& target)
{
    const QString name = fs::fileName(target);
    if (name.isEmpty())
        return false;
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 0 && name.mid(dot) == QStringLiteral(".key");
}

bool exportKeyFile(const QString& source, const QString& target, QString* error)
{
    return fs::copyFile(source, target, true, error, fs::Access::Private);
}

namespace {

// A new subfolder of folder named by the current date and time.
QString makeDatedFolder(const QString& folder)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    QString dir = folder + stamp;
    for (int n = 2; QFileInfo::exists(dir); ++n)
        dir = folder + stamp + QStringLiteral("_%1").arg(n);
    fs::makeDirOrRaise(dir, fs::Access::Private);
    return fs::withSeparator(dir);
}

} // namespace

bool retireKeyFile(const QString& keyPath, const QString& appDir, Dialogs& dialogs, QString* movedTo,
                   FolderFailure folderFailure)
{
    if (!fs::fileExists(keyPath))
        return true;
    const QString folder = fs::withSeparator(appDir + QString::fromUtf8(kDeletedFolder));
    const QString name = fs::fileName(keyPath);
    QString target = folder + name;
    QString error;
    try {
        if (!fs::dirExists(folder))
            fs::makeDirOrRaise(folder, fs::Access::Private);
        if (QFileInfo::exists(target)) {
            // An older copy of that name stays as it is; this one gets a folder of its own.
            target = makeDatedFolder(folder) + name;
        }
    } catch (const FileError& e) {
        if (folderFailure == FolderFailure::Raise)
            throw;
        error = e.text();
    }
    // Narrowed before it moves, so it never lies in "Deleted Keyfiles" readable by others.
    if (error.isEmpty())
        fs::restrictToOwner(keyPath);
    if (error.isEmpty() && fs::moveFile(keyPath, target, &error)) {
        if (movedTo)
            *movedTo = target;
        return true;
    }
    dialogs.error(QStringLiteral("Die Key-Datei \"") + keyPath + QStringLiteral("\" konnte nicht nach \"") +
                  target + QStringLiteral("\" verschoben werden (") + error +
                  QStringLiteral("). Sie bleibt im Anwendungsverzeichnis."));
    return false;
}

} // namespace tolvane::keyfiles
