// The record a terminal shows: each page as its text lines, in order, one empty line between
// pages, nothing ever erased but the typed characters of an answer. A page's lines are
// written when the program waits on it; lines added to it later are written as they appear,
// below those already there. A prompt's line ("?" and the answer) is written on its own line
// as it is typed. Pure, so that the test backend's pages can be turned into the same record.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/backend_platform.h"
#include "platform/core/page_text.h"
#include "pc/platform.h"

class PageRecord : public PageView {
 public:
  // The lines are read off `platform`'s canvas. With `liveEcho` (a person types at a
  // terminal) each typed character is echoed at once and Backspace erases one ("\b \b");
  // without it (keys from a script) the answer is written whole when Return ends it.
  PageRecord(const Platform& platform, bool liveEcho);

  // A new page began: what is written next starts a new block of lines.
  void PageStarted() { newPage_ = true; }
  // The program has left the graphics mode or ends: an empty line closes what was written,
  // so that what follows (the next program's pages, the shell) stands apart.
  void Ended();
  void PageShown(const std::vector<PageLine>& lines) override;
  void AnswerChanged(std::string_view answer) override;
  void AnswerEnded() override;

  // The program is about to stop: a line being typed is ended, so that the shell writes on a
  // line of its own.
  void LeaveLine();
  // The program continues after a stop: the current page's lines written so far are written
  // again as a block of their own, and an answer being typed with its prompt.
  void WriteAgain();

  // The text written since the last call (UTF-8), and forgets it.
  std::string TakeText();

 private:
  // Writes the lines of the page not written yet; the console's lines are the answer's.
  void WriteNewLines(const std::vector<PageLine>& lines);
  // Starts a block of lines, after an empty line when something was written before.
  void StartBlock();

  const Platform& platform_;
  const bool liveEcho_;
  std::string text_;
  bool wroteAny_ = false;   // something was written, so a new block needs an empty line first
  bool newPage_ = true;     // no line of the current page has been written yet
  std::vector<PageLine> written_;  // the current page's lines written so far
  bool answering_ = false;  // a prompt's line is open
  std::string prompt_;      // its text before the answer ("?"), PC codes
  std::string echoed_;      // the answer as echoed so far, PC codes
};
