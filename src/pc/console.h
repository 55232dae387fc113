// The console of the graphics mode: teletype output and buffered line input at the
// console's own text cursor, in the 8 by 14 font, white on the page.
#pragma once

#include <cstdint>
#include <string>

#include "pc/platform.h"

inline constexpr int kConsoleColumns = 80;
inline constexpr int kConsoleRows = 25;

// The next byte of direct console input, waiting without spinning until there is one.
std::uint8_t WaitConsoleByte(Platform& platform);

// Writes one byte at the text cursor: CR returns to column 0, LF moves down a row,
// Backspace moves left; any other byte paints its 8 by 14 cell and moves right.
void ConsoleWrite(Platform& platform, std::uint8_t code);

// What the console shows on its cursor's row before the cursor, as the page's text records it
// (PC codes, a blank where no glyph stands): at a prompt, the "?" before the answer.
std::string ConsoleTextBeforeCursor(const Platform& platform);

// Buffered line input: echoes what is typed at the text cursor, Backspace removes the last
// character, Enter ends the line and returns the cursor to column 0 of its row. At most
// `maxChars` characters; a key beyond that is refused. Extended keys and other control keys
// are passed over; Ctrl+C ends the program. The carriage return is not part of the line.
std::string ConsoleReadLine(Platform& platform, int maxChars);
