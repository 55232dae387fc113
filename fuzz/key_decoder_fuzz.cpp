// The terminal's key bytes, random and with escape sequences whole and broken: the keys are
// the same whether the bytes come at once or in reads of any size (the first byte picks the
// sizes), the decoder never holds more than the longest sequence, and each key of typed text
// is one character of at most four bytes.
#include <vector>

#include "fuzz_support.h"
#include "platform/terminal/key_decoder.h"

namespace {

std::vector<TerminalKey> Decode(std::string_view bytes, std::size_t readSize) {
  KeyDecoder decoder;
  std::vector<TerminalKey> keys;
  for (std::size_t at = 0; at < bytes.size(); at += readSize) {
    for (TerminalKey& key : decoder.Feed(bytes.substr(at, readSize))) keys.push_back(std::move(key));
    FuzzCheck(decoder.HeldBytes() <= KeyDecoder::kMaxSequence, "the decoder holds more than the longest sequence");
  }
  for (TerminalKey& key : decoder.Flush()) keys.push_back(std::move(key));
  FuzzCheck(!decoder.Holding(), "a flush left bytes held");
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes = InputBytes(data + 1, size - 1);
  const std::vector<TerminalKey> whole = Decode(bytes, bytes.size() + 1);
  FuzzCheck(whole.size() <= bytes.size(), "more keys than bytes");
  for (const TerminalKey& key : whole)
    FuzzCheck(key.kind != TerminalKey::Text || (!key.text.empty() && key.text.size() <= 4),
              "typed text that is not one character");
  FuzzCheck(Decode(bytes, 1 + data[0] % 7) == whole, "the keys depend on how the bytes were read");
  return 0;
}
