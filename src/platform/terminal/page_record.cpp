/*
 * Turns page and answer events into text appended to text_, which gathers until TakeText hands it
 * over and empties it. StartLine picks the separator before a new line from newPage_, lineOpen_
 * and afterAside_, which the other methods set. An answer runs from AnswerBegun through
 * AnswerChanged to AnswerEnded, and PageShown is ignored meanwhile.
 */
#include "platform/terminal/page_record.h"

#include <algorithm>

#include "pc/pc_charset.h"

PageRecord::PageRecord(bool liveEcho) : liveEcho_(liveEcho) {}

void PageRecord::StartLine() {
  if (newPage_) {
    // After Ended neither branch applies, since the empty line is already there.
    if (lineOpen_) text_ += "\n\n";
    else if (afterAside_) text_ += '\n';
    newPage_ = false;
    written_.clear();
  } else if (lineOpen_) {
    text_ += '\n';
  }
  lineOpen_ = true;
  afterAside_ = false;
}

void PageRecord::Notice(std::string_view text) {
  StartLine();
  text_ += text;
  newPage_ = true;
}

void PageRecord::WriteNewLines(const std::vector<PageLine>& lines) {
  for (const PageLine& line : lines) {
    if (line.console || line.text.empty()) continue;
    // On a new page written_ still holds the previous page's lines until StartLine clears it, so
    // it is not consulted.
    if (!newPage_ && std::find(written_.begin(), written_.end(), line) != written_.end()) continue;
    StartLine();
    text_ += PcToUtf8(line.text);
    written_.push_back(line);
  }
}

void PageRecord::PageShown(const std::vector<PageLine>& lines, bool newPage) {
  if (answering_) return;
  // Only set, never cleared here: a page without lines stays pending until one is written.
  if (newPage) newPage_ = true;
  WriteNewLines(lines);
}

// The prompt's lines come first, then its own line: what the console shows at its cursor.
void PageRecord::AnswerBegun(const AnswerPrompt& prompt) {
  if (prompt.newPage) newPage_ = true;
  WriteNewLines(prompt.lines);
  StartLine();
  prompt_ = prompt.mark;
  answering_ = true;
  echoed_.clear();
  if (liveEcho_) text_ += PcToUtf8(prompt_);
}

void PageRecord::AnswerChanged(std::string_view answer) {
  if (!answering_) return;
  if (!liveEcho_) {
    echoed_ = answer;
    return;
  }
  std::size_t kept = 0;
  while (kept < echoed_.size() && kept < answer.size() && echoed_[kept] == answer[kept]) ++kept;
  // From "123" to "12", kept is 2 and one character is erased.
  for (std::size_t i = kept; i < echoed_.size(); ++i) text_ += "\b \b";
  text_ += PcToUtf8(answer.substr(kept));
  echoed_ = answer;
}

void PageRecord::AnswerEnded() {
  if (!answering_) return;
  if (!liveEcho_) text_ += PcToUtf8(prompt_ + echoed_);
  answering_ = false;
}

void PageRecord::Ended() {
  // Without live echo this writes an unfinished answer before the line closes.
  AnswerEnded();
  if (lineOpen_) text_ += "\n\n";
  lineOpen_ = false;
  newPage_ = true;
}

void PageRecord::LeaveLine() {
  if (!lineOpen_) return;
  text_ += '\n';
  lineOpen_ = false;
}

void PageRecord::LineAside() {
  LeaveLine();
  afterAside_ = true;
  newPage_ = true;
}

void PageRecord::WriteAgain() {
  if (written_.empty() && !answering_) return;
  // Copied because StartLine clears written_ during the rewrite.
  const std::vector<PageLine> lines = written_;
  newPage_ = true;
  WriteNewLines(lines);
  if (!answering_ || !liveEcho_) return;
  StartLine();
  text_ += PcToUtf8(prompt_ + echoed_);
}

std::string PageRecord::TakeText() {
  std::string taken;
  taken.swap(text_);
  return taken;
}
