#include "workareas/RunningSystem.h"

namespace tolvane {

// The store takes an executable name and keeps its folder; a name in the data directory gives it
// that folder, wherever the executable itself lies.
RunningSystem::RunningSystem(const AppDirs& dirs, Dialogs& dialogs, WorkAreaServices::Explorer explorer)
    : m_dirs(dirs), m_settings(dirs.dataDir + QStringLiteral("tolvane.ini")),
      m_store(dirs.dataDir + QStringLiteral("tolvane"), dialogs), m_packer(dirs.libraryDir, dialogs),
      m_services(m_store, m_settings, dialogs, m_packer, std::move(explorer))
{
}

} // namespace tolvane
