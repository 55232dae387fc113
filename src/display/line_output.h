// Line output and the page-foot prompts: every text of an ordinary page is drawn, and with
// voice on spoken, through SayLine.
#pragma once

#include <string_view>

#include "frame/step.h"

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
