#pragma once

#include "app/gui/BrowserEngine.h"

#include <memory>

namespace tolvane {

// Windows' own WebBrowser control (Shell.Explorer) hosted through COM in a native child window.
// Only the "windows" platform gives that window; elsewhere (offscreen, minimal), and wherever the
// control cannot be created or activated, create() gives null and the caller shows the plain page.
namespace ComBrowser {
std::unique_ptr<BrowserEngine> create(QWidget* parent);
}

} // namespace tolvane
