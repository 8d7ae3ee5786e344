#pragma once

#include "masterdata/MasterDataStore.h"
#include "packer/u3Des.h"
#include "platform/AppDirs.h"
#include "platform/ProfileFile.h"
#include "workareas/WorkAreaServices.h"

namespace tolvane {

class Dialogs;

// The pieces every run of Tolvane works with, put together from where its files are: the
// settings file and the key files in dirs.dataDir, the packing library in dirs.libraryDir, and
// the work-area services over them. The desktop application, tolvane-cli and the tests all take
// them from here, so they cannot disagree about where a user's key files live.
// The store is not loaded here: the key window loads it as it is created, the command line on
// first use.
class RunningSystem {
public:
    RunningSystem(const AppDirs& dirs, Dialogs& dialogs, WorkAreaServices::Explorer explorer);
    RunningSystem(const RunningSystem&) = delete;
    RunningSystem& operator=(const RunningSystem&) = delete;

    const AppDirs& dirs() const { return m_dirs; }
    ProfileFile& settings() { return m_settings; }
    MasterDataStore& store() { return m_store; }
    PackingBridge& packer() { return m_packer; }
    WorkAreaServices& services() { return m_services; }

private:
    AppDirs m_dirs;
    ProfileFile m_settings;
    MasterDataStore m_store;
    PackingBridge m_packer;
    WorkAreaServices m_services;
};

} // namespace tolvane
