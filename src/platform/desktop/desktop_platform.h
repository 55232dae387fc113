// The desktop backend: a real SDL2 window, the real keyboard, files in the current
// directory and, where one can be started, the built-in speech driver behind VX.
#pragma once

#include <memory>

#include "pc/platform.h"

// Opens the window with this title. Throws std::runtime_error when no window can be opened.
std::unique_ptr<Platform> MakeDesktopPlatform(const char* title);
