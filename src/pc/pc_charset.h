// The PC character set (code page 437): its codes as Unicode characters and back.
// Shared by every backend: typed text comes in as Unicode, speech and screen readers want it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The Unicode character of a PC character code (codes below 80h are ASCII's).
char32_t PcToUnicode(std::uint8_t code);

// The PC character code of a Unicode character other than NUL; '?' for one the PC
// character set lacks.
std::uint8_t PcCharacter(char32_t c);

// Typed text, in UTF-8, as PC character codes; a malformed sequence becomes one '?'.
std::vector<std::uint8_t> PcText(std::string_view utf8);

// Appends one Unicode character (below 10000h) to `out` in UTF-8.
void AppendUtf8(std::string& out, char32_t code);

// Decodes PC character codes to UTF-8; control bytes and the blank at FFh become blanks.
std::string PcToUtf8(std::string_view text);
