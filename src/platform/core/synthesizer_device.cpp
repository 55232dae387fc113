/*
 * Collects an utterance over several writes until an open for reading turns it into one call,
 * EndBlock or Say, or into none when its wording is empty.
 */
#include "platform/core/synthesizer_device.h"

#include <algorithm>

#include "pc/pc_charset.h"
#include "platform/core/speech_wording.h"

namespace {
constexpr size_t kUtteranceLimit = 16384;  // bytes kept of one utterance
}  // namespace

bool SynthesizerDevice::Open(OpenMode mode) {
  if (mode == OpenMode::Write) utterance_.clear();  // the create begins an utterance
  if (mode != OpenMode::Read) return true;
  if (IsBlockEnd(utterance_)) {
    synthesizer_.EndBlock();
  } else if (std::string text = PcToUtf8(SpokenWording(utterance_)); !text.empty()) {
    synthesizer_.Say(std::move(text));
  }
  utterance_.clear();
  return true;
}

int SynthesizerDevice::Write(const void* buffer, int count) {
  if (!buffer || count < 0) return -1;
  // Bytes past the limit are dropped yet reported as written: with 16380 kept, a write of 10 keeps
  // 4.
  size_t room = kUtteranceLimit - std::min(kUtteranceLimit, utterance_.size());
  utterance_.append(static_cast<const char*>(buffer), std::min(room, static_cast<size_t>(count)));
  return count;
}
