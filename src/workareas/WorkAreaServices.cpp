/*
 * Passes the work areas' requests on to the settings file, the packing bridge and the explorer
 * callback, all bound by the constructor. Each forwarding call adds one thing: setting reads get a
 * fallback folder, and library calls get the data the busy display shows.
 */
#include "workareas/WorkAreaServices.h"

#include "platform/FileSystem.h"
#include "platform/ProfileFile.h"

namespace tolvane {

WorkAreaServices::WorkAreaServices(MasterDataStore& store, ProfileFile& settings, Dialogs& dialogs,
                                   PackingBridge& packer, Explorer explorer)
    : m_store(store), m_settings(settings), m_dialogs(dialogs), m_packer(packer),
      m_explorer(std::move(explorer))
{
}

QString WorkAreaServices::ReadSetting(const QString& key, const QString& section) const
{
    // The third argument is the fallback: a key not stored in section reads as
    // fs::defaultDialogFolder().
    return m_settings.read(key, section, fs::defaultDialogFolder());
}

void WorkAreaServices::WriteSetting(const QString& key, const QString& section, const QString& value)
{
    m_settings.write(key, section, value);
}

LibraryResult WorkAreaServices::pack(const QString& archiveBase, const QString& passPhrase,
                                     const QStringList& files, const QString& shownFile, const QString& step)
{
    // Packing passes the caller's step and true as BusyActivity's last field; unpack below passes
    // an empty step and false.
    return m_packer.pack(archiveBase, passPhrase, files, BusyActivity{shownFile, step, true});
}

LibraryResult WorkAreaServices::unpack(const QString& archivePath, const QString& outputDir,
                                       const QString& passPhrase, const QString& shownFile)
{
    return m_packer.unpack(archivePath, outputDir, passPhrase, BusyActivity{shownFile, {}, false});
}

void WorkAreaServices::ExploreFolder(const QString& folder)
{
    // An empty Explorer makes this do nothing, where calling an empty std::function would throw
    // std::bad_function_call.
    if (m_explorer)
        m_explorer(folder);
}

QString WorkAreaServices::noRegNrChosenText()
{
    return QStringLiteral("Bitte wählen Sie die Registriernummer des zu verschlüsselnden Datenexports aus! "
                          "Ist diese nicht in der "
                          "Auswahlliste enthalten, importieren Sie die unter dem Punkt \"Stammdaten\" die "
                          "sogenannte Keydatei Ihrer "
                          "datenengegennehmenden Stelle.");
}

} // namespace tolvane
