// The test backend as the terminal backend meets a key script: the script's bytes decoded as
// the terminal's and given one key press at each wait, as a terminal's keys are read, and
// what a terminal would show. That is built from the lines read off the dots (the page text
// reader, never the text the program records nor the terminal's own page record), so that the
// terminal's tests have an expectation of their own; or, where only the same keys are to give
// the same text in the terminal as here (random keys, whose answers overwrite the page), by the
// terminal's own page record.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "pc/pc_charset.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/page_record.h"
#include "platform/test/test_platform.h"
#include "testing/page_text.h"

// The terminal's layout of what the dots show: each page's lines as they appear, one empty
// line between pages, the cursor left at the end of the last line; a prompt's line, the "?"
// and the answer in the console's font (wrapped over the console's rows when long), once
// Return has ended it.
class DotsTranscript {
 public:
  void PageStarted() { newPage_ = true; }
  // The program waits on this canvas; while an answer is typed only its line changes.
  void Observe(const Canvas& canvas) {
    if (!answering_) WriteNewLines(canvas);
  }
  void AnswerBegun(const Canvas& canvas) {
    WriteNewLines(canvas);
    answering_ = true;
  }
  void AnswerEnded(const Canvas& canvas) {
    if (!answering_) return;
    Write(ConsoleText(canvas));
    answering_ = false;
  }
  // The program ends: its last line is ended, and an empty line follows.
  std::string Ended(const Canvas& canvas) {
    AnswerEnded(canvas);
    if (lineOpen_) text_ += "\n\n";
    lineOpen_ = false;
    newPage_ = true;
    std::string taken;
    taken.swap(text_);
    return taken;
  }

 private:
  void WriteNewLines(const Canvas& canvas) {
    for (const PageLine& line : ReadPageLines(canvas)) {
      if (line.console) continue;
      if (!newPage_ && std::find(written_.begin(), written_.end(), line) != written_.end()) continue;
      Write(line.text);
      written_.push_back(line);
    }
  }
  // The console's rows as the dots show them, joined from the first to the last that shows
  // anything, each 80 cells.
  static std::string ConsoleText(const Canvas& canvas) {
    std::map<int, std::string> rows;
    for (const PageLine& line : ReadPageLines(canvas)) {
      if (!line.console) continue;
      std::string& row = rows[line.y / 14];
      row.resize(80, ' ');
      row.replace(static_cast<std::size_t>(line.x / 8), line.text.size(), line.text);
    }
    std::string text;
    for (const auto& [number, row] : rows) text += row;
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  void Write(const std::string& pcText) {
    if (newPage_) {
      if (lineOpen_) text_ += "\n\n";
      written_.clear();
      newPage_ = false;
    } else if (lineOpen_) {
      text_ += '\n';
    }
    text_ += PcToUtf8(pcText);
    lineOpen_ = true;
  }

  std::string text_;
  bool newPage_ = true;     // nothing of the current page was written yet
  bool lineOpen_ = false;   // the last line written has not been ended
  bool answering_ = false;  // a prompt reads an answer
  std::vector<PageLine> written_;
};

// Where the text a terminal would show comes from.
enum class ShownText { Dots, PageRecord };

class RecordingPlatform : public TestPlatform {
 public:
  // `script`: the bytes typed ("\r" is Return, "\x1b[A" the Up key).
  explicit RecordingPlatform(std::string script, ShownText from = ShownText::Dots)
      : script_(std::move(script)), from_(from), answers_(*this), record_(false) {
    AddView(from_ == ShownText::Dots ? static_cast<PageView&>(answers_) : record_);
  }

  // Notes the page, then gives the program the next key of the script; throws ScriptEnd
  // when none is left.
  void WaitForInput() override {
    transcript_.Observe(canvas);
    ShowViews();
    if (!KeysWaiting()) NextKey();
  }
  void Delay(int milliseconds) override {
    transcript_.Observe(canvas);
    TestPlatform::Delay(milliseconds);
  }
  void SetTextMode() override {
    transcript_.Observe(canvas);
    ShowViews();
    text_ += Closed();
    TestPlatform::SetTextMode();
  }

  // The text so far, closed as the terminal backend closes it at the program's end.
  std::string Record() { return text_ + Closed(); }
  // The part of the script not yet read.
  std::string_view Unread() const { return std::string_view(script_).substr(at_); }

 protected:
  void OnPageStarted() override { transcript_.PageStarted(); }

 private:
  std::string Closed() {
    if (from_ == ShownText::Dots) return transcript_.Ended(canvas);
    record_.Ended();
    return record_.TakeText();
  }

  // Only when an answer begins and ends, as console line input tells it: what the page
  // shows is read off the dots.
  class AnswerWatch : public PageView {
   public:
    explicit AnswerWatch(RecordingPlatform& platform) : platform_(platform) {}
    void PageShown(const std::vector<PageLine>&, bool) override {}
    void AnswerBegun(const AnswerPrompt&) override { platform_.transcript_.AnswerBegun(platform_.canvas); }
    void AnswerEnded() override { platform_.transcript_.AnswerEnded(platform_.canvas); }

   private:
    RecordingPlatform& platform_;
  };

  void NextKey() {
    std::vector<TerminalKey> keys;
    while (keys.empty()) {
      if (at_ < script_.size()) {
        keys = decoder_.Feed(std::string_view(script_).substr(at_++, 1));
      } else if (decoder_.Holding()) {
        keys = decoder_.Flush();
      } else {
        throw ScriptEnd{};
      }
    }
    for (const TerminalKey& key : keys) {
      if (key.kind == TerminalKey::Interrupt) throw ProgramEnd{0};
      if (key.kind == TerminalKey::Suspend) {
        // From a script Ctrl+Z is no stop: the terminal gives it as the window does.
        BackendPlatform::PressKey(static_cast<Key>('z'), kModCtrl);
      } else if (key.kind == TerminalKey::Text) {
        if (BackendPlatform::PressKey(Key::Unknown, 0).kind == KeyPress::Text) TypeText(key.text);
      } else {
        BackendPlatform::PressKey(key.key, key.modifiers);
      }
    }
  }

  std::string script_;
  const ShownText from_;
  std::size_t at_ = 0;
  KeyDecoder decoder_;
  DotsTranscript transcript_;
  AnswerWatch answers_;
  PageRecord record_;
  std::string text_;
};
