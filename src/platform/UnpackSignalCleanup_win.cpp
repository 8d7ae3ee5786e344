// Windows has no SIGINT or SIGTERM for a GUI process. A process ended there closes the handle with
// which the packing library holds its staging folder, and the next unpacking beside it removes it.
#include "platform/UnpackSignalCleanup.h"

namespace tolvane {

UnpackSignalCleanup::UnpackSignalCleanup(const QString&) {}

UnpackSignalCleanup::~UnpackSignalCleanup() = default;

} // namespace tolvane
