#include "platform/terminal/page_record.h"

#include <algorithm>

#include "pc/pc_charset.h"

namespace {

constexpr int kConsoleCellHeight = 14;

}  // namespace

PageRecord::PageRecord(const Platform& platform, bool liveEcho) : platform_(platform), liveEcho_(liveEcho) {}

void PageRecord::StartBlock() {
  if (!newPage_) return;
  if (wroteAny_) text_ += '\n';
  newPage_ = false;
  wroteAny_ = true;
  written_.clear();
}

void PageRecord::WriteNewLines(const std::vector<PageLine>& lines) {
  for (const PageLine& line : lines) {
    if (line.console || line.text.empty()) continue;
    if (!newPage_ && std::find(written_.begin(), written_.end(), line) != written_.end()) continue;
    StartBlock();
    text_ += PcToUtf8(line.text);
    text_ += '\n';
    written_.push_back(line);
  }
}

void PageRecord::PageShown(const std::vector<PageLine>& lines) {
  if (!answering_) WriteNewLines(lines);
}

void PageRecord::AnswerChanged(std::string_view answer) {
  if (!answering_) {
    // The prompt's lines come first, then its own line: what the console shows at its cursor.
    const std::vector<PageLine> lines = ReadPageLines(platform_.canvas);
    WriteNewLines(lines);
    StartBlock();
    prompt_.clear();
    for (const PageLine& line : lines)
      if (line.console && line.y == platform_.console.row * kConsoleCellHeight) prompt_ = line.text;
    answering_ = true;
    echoed_.clear();
    if (liveEcho_) text_ += PcToUtf8(prompt_);
  }
  if (!liveEcho_) {
    echoed_ = answer;
    return;
  }
  std::size_t kept = 0;
  while (kept < echoed_.size() && kept < answer.size() && echoed_[kept] == answer[kept]) ++kept;
  for (std::size_t i = kept; i < echoed_.size(); ++i) text_ += "\b \b";
  text_ += PcToUtf8(answer.substr(kept));
  echoed_ = answer;
}

void PageRecord::AnswerEnded() {
  if (!answering_) return;
  if (!liveEcho_) text_ += PcToUtf8(prompt_ + echoed_);
  text_ += '\n';
  answering_ = false;
}

void PageRecord::Ended() {
  AnswerEnded();
  if (wroteAny_) text_ += '\n';
  wroteAny_ = false;
  newPage_ = true;
}

void PageRecord::LeaveLine() {
  if (answering_ && liveEcho_) text_ += '\n';
}

void PageRecord::WriteAgain() {
  if (!wroteAny_ || newPage_) return;
  const std::vector<PageLine> lines = written_;
  newPage_ = true;
  WriteNewLines(lines);
  if (answering_ && liveEcho_) text_ += PcToUtf8(prompt_ + echoed_);
}

std::string PageRecord::TakeText() {
  std::string taken;
  taken.swap(text_);
  return taken;
}
