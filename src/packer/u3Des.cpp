#include "packer/u3Des.h"

#include "common/PassPhrase.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/UnpackSignalCleanup.h"

#include "Ostrandcore.h"

#include <QFile>
#include <QLibrary>

#include <utility>

namespace tolvane {

namespace {

// Paths cross the library boundary in UTF-8 on every platform, so that every name works on
// Windows too, whatever the ANSI code page holds; pass phrases always in Windows-1252
// (passPhraseBytes).
QByteArray toLibrary(const QString& text)
{
    return text.toUtf8();
}

// The pass phrase as the library gets it; false after its error box when it has none.
bool passPhraseToLibrary(const QString& passPhrase, Dialogs& dialogs, QByteArray& bytes)
{
    const PassPhraseBytes phrase = passPhraseBytes(passPhrase);
    if (!phrase.ok()) {
        dialogs.error(phrase.error);
        return false;
    }
    bytes = phrase.bytes;
    return true;
}

// The library's texts are UTF-8 on every platform.
QString fromLibrary(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

const QString kPackNotFound =
    QStringLiteral("Function \"Pack\" oder Dll \"Ostrandcore.dll\" nicht gefunden.");
const QString kUnPackNotFound =
    QStringLiteral("Function \"UnPack \" oder dll \"Ostrandcore.dll\" nicht gefunden.");
QString callFailed(const char* function)
{
    return QStringLiteral(
               "Beim Aufruf der Funktion \"%1\" der Ostrandcore.dll ist ein \r\nFehler aufgetreten.")
        .arg(QLatin1String(function));
}

} // namespace

// Loads, resolves, calls and unloads; false (after the message) when the call itself failed.
template <typename Fn, typename Call>
bool PackingBridge::callLibrary(const char* symbol, const QString& notFound, const BusyActivity& activity,
                                QString& errorText, Call call)
{
    const QString path = libraryPath();
    Dialogs& dialogs = m_dialogs;
    errorText.clear();
    if (!QFile::exists(path)) {
        dialogs.error(notFound);
        return false;
    }
    QLibrary library;
    library.setFileName(path);
    if (!library.load()) {
        dialogs.error(notFound);
        return false;
    }
    auto fn = reinterpret_cast<Fn>(library.resolve(symbol));
    if (!fn) {
        library.unload();
        dialogs.error(notFound);
        return false;
    }
    bool raised = false;
    // The result lies in a buffer of the calling thread: it is copied there, before the library
    // goes away.
    const auto run = [&] {
        try {
            errorText = fromLibrary(call(fn));
        } catch (...) {
            raised = true;
        }
    };
    if (runner)
        runner(activity, run);
    else
        run();
    library.unload();
    if (raised) {
        errorText.clear();
        dialogs.error(callFailed(symbol));
        return false;
    }
    return true;
}

PackingBridge::PackingBridge(QString appDir, Dialogs& dialogs)
    : m_appDir(fs::withSeparator(appDir)), m_dialogs(dialogs)
{
}

QString PackingBridge::libraryFileName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Ostrandcore.dll");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("libOstrandcore.dylib");
#else
    return QStringLiteral("libOstrandcore.so");
#endif
}

QString PackingBridge::libraryPath() const
{
    return m_appDir + libraryFileName();
}

bool PackingBridge::PackFiles(const QString& archiveBase, const QString& passPhrase, const QStringList& files,
                              QString& errorText, const BusyActivity& activity)
{
    errorText.clear();
    // The library splits its file list at ";", so such a path would pack other files.
    for (const QString& file : files) {
        if (file.contains(u';')) {
            m_dialogs.error(QStringLiteral("Die Datei \"") + file +
                            QStringLiteral("\" kann nicht verpackt werden: ihr Pfad enthält ein Semikolon "
                                           "(\";\"), das die Packbibliothek als Trennzeichen zwischen "
                                           "Dateien liest. Bitte benennen Sie die Datei oder ihren Ordner "
                                           "um."));
            return false;
        }
    }
    QByteArray phrase;
    if (!passPhraseToLibrary(passPhrase, m_dialogs, phrase))
        return false;
    const QByteArray list = toLibrary(files.join(u';'));
    const QByteArray base = toLibrary(archiveBase);
    BusyActivity packing = activity;
    packing.packing = true;
    return callLibrary<OstrandPackFn>("Pack", kPackNotFound, packing, errorText, [&](OstrandPackFn fn) {
        return fn(nullptr, list.constData(), base.constData(), phrase.constData());
    });
}

bool PackingBridge::UnpackArchive(const QString& outputDir, const QString& passPhrase,
                                  const QString& archivePath, QString& errorText,
                                  const BusyActivity& activity)
{
    errorText.clear();
    QByteArray phrase;
    if (!passPhraseToLibrary(passPhrase, m_dialogs, phrase))
        return false;
    const QByteArray archive = toLibrary(archivePath);
    const QByteArray out = toLibrary(outputDir);
    BusyActivity unpacking = activity;
    unpacking.packing = false;
    // The library's staging folder holds plain data until the call ends; a SIGINT or SIGTERM
    // meanwhile removes it before the process ends.
    const UnpackSignalCleanup cleanup(outputDir);
    return callLibrary<OstrandUnPackFn>("UnPack", kUnPackNotFound, unpacking, errorText,
                                        [&](OstrandUnPackFn fn) {
                                            return fn(archive.constData(), out.constData(), phrase.constData());
                                        });
}

LibraryResult PackingBridge::resultOf(bool called, const QString& errorText)
{
    if (!called)
        return {LibraryResult::Status::CallFailed, {}};
    if (errorText.isEmpty())
        return {LibraryResult::Status::Done, {}};
    m_dialogs.error(errorText);
    return {LibraryResult::Status::Refused, errorText};
}

LibraryResult PackingBridge::pack(const QString& archiveBase, const QString& passPhrase,
                                  const QStringList& files, const BusyActivity& activity)
{
    QString errorText;
    const bool called = PackFiles(archiveBase, passPhrase, files, errorText, activity);
    return resultOf(called, errorText);
}

LibraryResult PackingBridge::unpack(const QString& archivePath, const QString& outputDir,
                                    const QString& passPhrase, const BusyActivity& activity)
{
    QString errorText;
    const bool called = UnpackArchive(outputDir, passPhrase, archivePath, errorText, activity);
    return resultOf(called, errorText);
}

} // namespace tolvane
