// The terminal backend (`--text`): keys read raw off standard input, each page written to
// standard output as its text lines, for the user's own screen reader and braille display;
// with voice on, the speech behind VX as on the desktop. Standard input and output may be
// pipes, so that a session is scripted and kept as text.
#pragma once

#include <memory>
#include <string_view>

#include "pc/platform.h"

// Takes the terminal (raw keys, its settings restored on every way out); `notice`, when not
// empty, is a line written before the first page. Throws std::runtime_error when standard
// input or output cannot be used.
std::unique_ptr<Platform> MakeTerminalPlatform(std::string_view notice = {});
