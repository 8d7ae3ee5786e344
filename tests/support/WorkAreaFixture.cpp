/*
 * Builds a running system over the portable application directory appDir, with an explorer
 * callback that records folders, then loads the store's key files.
 */
#include "support/WorkAreaFixture.h"

namespace tolvane::testutil {

// explored and system are declared before the references, so both exist before the callback or the
// references are used.
WorkAreaFixture::WorkAreaFixture(const QString& appDir, Dialogs& dialogs)
    : system(AppDirs::portable(appDir), dialogs, [this](const QString& folder) { explored << folder; }),
      settings(system.settings()), store(system.store()), packer(system.packer()), services(system.services())
{
    store.LoadKeyFiles();
}

} // namespace tolvane::testutil
