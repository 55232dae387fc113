// The record a terminal shows: each page as its text lines, in order, one empty line between
// pages, nothing ever erased but the typed characters of an answer. A page's lines are
// written when the core tells of it; lines added to it later are written as they appear, below
// those already there. A prompt's line ("?" and the answer) is written on its own line as it
// is typed. After what is written the cursor stays at the end of the last line, so that a
// screen reader's current line and a braille display show it; the empty line between two pages
// is written when the next page begins. Pure, so that the test backend's pages are turned into
// the same record.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/backend_platform.h"

class PageRecord : public PageView {
 public:
  // With `liveEcho` (a person types at a terminal) each typed character is echoed at once and
  // Backspace erases one ("\b \b"); without it (keys from a script) the answer is written
  // whole when Return ends it.
  explicit PageRecord(bool liveEcho);

  // A line of the edition's own (UTF-8), written before the first page, apart from it.
  void Notice(std::string_view text);
  // The program has left the graphics mode or ends: the last line is ended and an empty line
  // follows, so that what comes next (the next program's pages, the shell) stands apart.
  void Ended();
  void PageShown(const std::vector<PageLine>& lines, bool newPage) override;
  void AnswerBegun(const AnswerPrompt& prompt) override;
  void AnswerChanged(std::string_view answer) override;
  void AnswerEnded() override;

  // The program is about to stop: a line being typed is ended, so that the shell writes on a
  // line of its own.
  void LeaveLine();
  // A line is about to be written aside (standard error) between two pages: the line open is
  // ended, and the next page stands one empty line below it.
  void LineAside();
  // The program continues after a stop: the current page's lines written so far are written
  // again as a block of their own, and an answer being typed with its prompt.
  void WriteAgain();

  // The text written since the last call (UTF-8), and forgets it.
  std::string TakeText();

 private:
  // Writes the lines of the page not written yet; the console's lines are the answer's.
  void WriteNewLines(const std::vector<PageLine>& lines);
  // Moves to a new line: below the last one, or after an empty line when a new page begins.
  void StartLine();

  const bool liveEcho_;
  std::string text_;
  bool lineOpen_ = false;   // the cursor stands at the end of a line written
  bool afterAside_ = false;  // the cursor stands at the start of a line after one aside
  bool newPage_ = true;     // no line of the current page has been written yet
  std::vector<PageLine> written_;  // the current page's lines written so far
  bool answering_ = false;  // a prompt's line is open
  std::string prompt_;      // its text before the answer ("?"), PC codes
  std::string echoed_;      // the answer as echoed so far, PC codes
};
