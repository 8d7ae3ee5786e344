// Windows has no SIGINT or SIGTERM for a GUI process, and the packing library there takes the
// process id alone to tell its dead staging folders, which the next unpacking beside them removes.
#include "platform/UnpackSignalCleanup.h"

namespace tolvane {

UnpackSignalCleanup::UnpackSignalCleanup(const QString&) {}

UnpackSignalCleanup::~UnpackSignalCleanup() = default;

} // namespace tolvane
