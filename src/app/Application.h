#pragma once

#include "platform/AppDirs.h"
#include "workareas/RunningSystem.h"

#include <memory>

namespace tolvane {

class Dialogs;
class TfrmInfo;
class TfrmMain;
class TfrmStamm;

// Everything one run of Tolvane consists of, put together in the order of start-up: the
// settings file and the main window, the key management window (its creation loads the store)
// and the homepage window. main() and the window tests build the application the same way.
class Application {
public:
    // exeName is the full path of the executable, whose version the caption shows; the key files,
    // tolvane.ini and the library lie where AppDirs puts them for its folder (a portable folder,
    // or a system install with per-user data).
    // explorer opens folders in the desktop's file manager; tests pass a stand-in.
    Application(const QString& exeName, Dialogs& dialogs, WorkAreaServices::Explorer explorer = {});
    Application(const AppDirs& dirs, const QString& exeName, Dialogs& dialogs,
                WorkAreaServices::Explorer explorer = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    TfrmMain& frmMain() const { return *m_frmMain; }
    TfrmStamm& frmStamm() const { return *m_frmStamm; }
    TfrmInfo& frmInfo() const { return *m_frmInfo; }
    MasterDataStore& store() { return m_system.store(); }
    WorkAreaServices& services() { return m_system.services(); }

private:
    RunningSystem m_system;
    std::unique_ptr<TfrmMain> m_frmMain;
    // Children of the main window, which owns them.
    TfrmStamm* m_frmStamm = nullptr;
    TfrmInfo* m_frmInfo = nullptr;
};

} // namespace tolvane
