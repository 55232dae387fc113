// Line output and the page-foot prompts: every text of an ordinary page is drawn, and with
// voice on spoken, through SayLine.
#pragma once

#include <initializer_list>
#include <span>
#include <string_view>

#include "frame/step.h"

// A new page with the cursor at the top left margin (10, 10).
void StartPage(Quilmor& q);
// A new prompt page: the cursor at the left margin one line down, the first line left empty.
void StartPromptPage(Quilmor& q);
// SayLine, then NextLine, for each line.
void SayLines(Quilmor& q, std::span<const std::string_view> lines);
inline void SayLines(Quilmor& q, std::initializer_list<std::string_view> lines) {
  SayLines(q, std::span(lines.begin(), lines.size()));
}
// Leaves one line empty: the cursor to the left margin, one line further down.
void SkipLine(Quilmor& q);

// Draws the text at the cursor and, with voice on, speaks it; does not move to a new line.
void SayLine(Quilmor& q, std::string_view text);
// "-anykey to continue-": the space bar leaves for the exit screen, any other key goes on.
Leave WaitAnyKey(Quilmor& q);
// "-anykey continue: space bar menu-": the space bar leaves for the main menu.
Leave WaitKeyOrMenu(Quilmor& q);
// The fixed pause after an echoed answer.
void Pause(Quilmor& q);
// SpeakStop with the program's own speech text and voice setting.
void SpeakStop(Quilmor& q);
