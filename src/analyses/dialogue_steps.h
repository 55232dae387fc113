// What the three dialogues share: their explanatory pages, their refusal pages, and their
// prompt steps (the prompt lines on a prompt page, then the answer typed one empty line below
// them and echoed there in large print, spoken, and a pause).
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "display/session.h"
#include "display/step.h"

using PageLines = std::span<const std::string_view>;

// One explanatory page: its lines, and whether a stop follows them before the foot prompt.
struct ExplanatoryPage {
  PageLines lines;
  bool speakStop = false;
};

// Shows the pages in turn, each ending in "-anykey to continue-" but the last, which ends in
// "-anykey continue: space bar menu-"; then `next`, unless the space bar left.
Next ExplainPages(Session& q, std::span<const ExplanatoryPage> pages, StepFn next);

// A page that refuses what was typed: its lines (and a stop when asked), then
// "-anykey to continue-", then `back`, unless the space bar left for the exit screen.
enum class StopAfterLines : bool { No, Yes };
Next RefusalPage(Session& q, PageLines lines, StepFn back, StopAfterLines stop = StopAfterLines::No);

// Reads a text answer and echoes it as typed.
std::string AskText(Session& q, std::initializer_list<std::string_view> lines);
// Reads a number answer and echoes NumberText of it.
double AskNumber(Session& q, std::initializer_list<std::string_view> lines);
