#pragma once

#include "workareas/RunningSystem.h"

#include <QStringList>

namespace tolvane::testutil {

// What the main window gives a work area, over the portable application directory appDir, put
// together as the application does it: the settings file there, the store loaded from its key
// files and its packing library, with a file explorer that notes the folders it is asked to open
// instead of opening them.
struct WorkAreaFixture {
    WorkAreaFixture(const QString& appDir, Dialogs& dialogs);
    WorkAreaFixture(const WorkAreaFixture&) = delete;
    WorkAreaFixture& operator=(const WorkAreaFixture&) = delete;

    QStringList explored;
    RunningSystem system;
    ProfileFile& settings;
    MasterDataStore& store;
    PackingBridge& packer;
    WorkAreaServices& services;
};

} // namespace tolvane::testutil
