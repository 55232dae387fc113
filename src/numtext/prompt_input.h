// Prompted input: "?" at the console's text cursor, then a typed line of at most 254
// characters, from which one item is taken.
#pragma once

#include <string>
#include <string_view>

#include "pc/platform.h"

enum class ItemKind { Text, Number };

inline constexpr int kMaxTypedCharacters = 254;

// The item of its kind at the start of a typed line: leading blanks skipped; a double-quoted
// item runs to the next double quote; otherwise up to a comma (text) or a comma or blank
// (number).
std::string TakeItem(std::string_view line, ItemKind kind);

// Shows "?", reads one line and returns its text item.
std::string PromptInputText(Platform& platform);
// Shows "?", reads one line and returns its number item through TextNumber.
double PromptInputNumber(Platform& platform);
