// Line output and the page-foot prompts: every text of an ordinary page is drawn, and with
// voice on spoken, through SayLine.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "display/session.h"
#include "display/step.h"

// A new page with the cursor at the top left margin (10, 10).
void StartPage(Session& q);
// A new prompt page: the cursor at the left margin one line down, the first line left empty.
void StartPromptPage(Session& q);
// SayLine, then NextLine, for each line.
void SayLines(Session& q, std::span<const std::string_view> lines);
inline void SayLines(Session& q, std::initializer_list<std::string_view> lines) {
  SayLines(q, std::span(lines.begin(), lines.size()));
}
// Leaves one line empty: the cursor to the left margin, one line further down, where the
// platform is told the next text goes.
void SkipLine(Session& q);

// Draws the text at the cursor and, with voice on, speaks it; does not move to a new line.
void SayLine(Session& q, std::string_view text);
// The keys the menus and the foot prompts answer to, as ReadKey gives them.
inline constexpr std::int16_t kSpaceBar = ' ';
inline constexpr std::int16_t kKeyOne = '1';
inline constexpr std::int16_t kKeyTwo = '2';
inline constexpr std::int16_t kKeyThree = '3';
inline constexpr std::int16_t kKeyFour = '4';
inline constexpr std::int16_t kKeyBang = '!';  // Shift+1
inline constexpr std::int16_t kKeyAt = '@';    // Shift+2
inline constexpr std::int16_t kKeyHash = '#';  // Shift+3

// 0 with no key waiting, 1 to 255 for a character, minus the scan code of an extended key.
std::int16_t ReadKey(Platform& platform);
// Calls ReadKey until it gives a key, waiting without spinning in between.
std::int16_t WaitForKey(Platform& platform);

// "-anykey to continue-": the space bar leaves for the exit screen, any other key goes on.
Leave WaitAnyKey(Session& q);
// "-anykey continue: space bar menu-": the space bar leaves for the main menu.
Leave WaitKeyOrMenu(Session& q);
// The fixed pause after an echoed answer.
void Pause(Session& q);
// SpeakStop with the program's own speech text and voice setting.
void SpeakStop(Session& q);
