// The test backend as the terminal backend meets a key script: the page record a terminal
// would show, kept as the program runs, and the script's bytes decoded as the terminal's
// and given one key press at each wait, as a terminal's keys are read.
#pragma once

#include <string>
#include <string_view>

#include "platform/terminal/key_decoder.h"
#include "platform/terminal/page_record.h"
#include "platform/test/test_platform.h"

class RecordingPlatform : public TestPlatform {
 public:
  // `script`: the bytes typed ("\r" is Return, "\x1b[A" the Up key).
  explicit RecordingPlatform(std::string script, VxBinding binding = VxBinding::Capture)
      : TestPlatform(binding), script_(std::move(script)), record_(false) {
    AddView(record_);
  }

  // Writes the page, then gives the program the next key of the script; throws ScriptEnd
  // when none is left.
  void WaitForInput() override {
    ShowViews();
    if (!KeysWaiting()) NextKey();
  }
  void SetTextMode() override {
    ShowViews();
    record_.Ended();
    TestPlatform::SetTextMode();
  }

  // The record so far, closed as the terminal backend closes it at the program's end.
  std::string Record() {
    record_.Ended();
    text_ += record_.TakeText();
    return text_;
  }
  // The part of the script not yet read.
  std::string_view Unread() const { return std::string_view(script_).substr(at_); }

 private:
  void NextKey() {
    text_ += record_.TakeText();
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
      if (key.kind == TerminalKey::Text) {
        if (BackendPlatform::PressKey(Key::Unknown, 0).kind == KeyPress::Text) TypeText(key.text);
      } else {
        BackendPlatform::PressKey(key.key, key.modifiers);
      }
    }
  }

  std::string script_;
  std::size_t at_ = 0;
  KeyDecoder decoder_;
  PageRecord record_;
  std::string text_;
};
