// The desktop's window as the programs reach it: from its module (quilmor-desktop.so), loaded
// only when a window is to be opened, so that the terminal edition maps no library of it.
#pragma once

#include <memory>

#include "pc/platform.h"

// The module's one function: MakeDesktopPlatform, as a new platform.
extern "C" Platform* quil_make_desktop_platform(const char* title);

// Loads the module and opens the window with this title. Throws std::runtime_error when the
// module cannot be loaded or no window can be opened.
std::unique_ptr<Platform> LoadDesktopPlatform(const char* title);
