#pragma once

#include <QString>

namespace tolvane {

// Opens folder in the system's file manager and returns at once, without a window of Tolvane's own
// (so tolvane-cli can use it too). Raises TolvaneError with the reason when the folder is missing or
// no file manager takes it.
void exploreFolder(const QString& folder);

} // namespace tolvane
