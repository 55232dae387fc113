// VX bound to a synthesizer: the bytes of one utterance are collected from its create on and,
// at the utterance's last open (for reading), handed to the synthesizer in listener wording;
// nothing waits for the speech. A lone "." ends a block and is silent.
#pragma once

#include <string>

#include "pc/platform.h"
#include "platform/core/synthesizer.h"

class SynthesizerDevice final : public CharDevice {
 public:
  explicit SynthesizerDevice(Synthesizer& synthesizer) : synthesizer_(synthesizer) {}

  bool Ready() override { return synthesizer_.Start(); }  // the engine starts on first use
  bool Open(OpenMode mode) override;
  int Write(const void* buffer, int count) override;
  void Close() override {}

 private:
  Synthesizer& synthesizer_;
  std::string utterance_;
};
