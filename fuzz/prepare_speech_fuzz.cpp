// PrepareSpeech with a dictionary: the whole input is written as QUIL.DIC, whose reading
// stops at the first 1Ah; the bytes after that byte are the displayed lines, one per line
// feed. Each line is prepared after a SpeakStop's "." as SayLine does it.
#include "fuzz_support.h"
#include "speech/speech.h"

namespace {

bool IsBlankOrNul(char c) { return c == ' ' || c == '\0'; }

bool IsLoweredAndTrimmed(const std::string& line) {
  for (char c : line)
    if (c >= 'A' && c <= 'Z') return false;
  return line.empty() || (!IsBlankOrNul(line.front()) && !IsBlankOrNul(line.back()));
}

void PrepareLine(SpeechState& speech, std::string_view line) {
  speech.collectedLine = line;
  speech.speechText = ".";
  PrepareSpeech(speech);
  FuzzCheck(IsLoweredAndTrimmed(speech.collectedLine), "the collected line is not lower-cased and trimmed");
  FuzzCheck(speech.speechText.size() >= 2 && speech.speechText[0] == '.', "what the speech text held was lost");
  FuzzCheck(speech.speechText.back() == ' ', "the speech text does not end in a blank");
  FuzzCheck(speech.wordBuffer.empty(), "a word was left over after the line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = InputBytes(data, size);
  WriteFuzzFile("QUIL.DIC", input);
  SpeechState speech;
  LoadDictionary(FuzzFiles(), speech.dictionary);

  const std::size_t ctrlZ = input.find('\x1A');
  if (ctrlZ == std::string_view::npos) return 0;
  std::string_view lines = input.substr(ctrlZ + 1);
  for (;;) {
    const std::size_t end = lines.find('\n');
    PrepareLine(speech, lines.substr(0, end));
    if (end == std::string_view::npos) break;
    lines.remove_prefix(end + 1);
  }
  return 0;
}
