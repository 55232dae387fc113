#include "speech/speech.h"

namespace {
bool IsBlankOrNul(char c) { return c == ' ' || c == '\0'; }

// Removes blanks and NULs from both ends.
void Trim(std::string& text) {
  std::size_t end = text.size();
  while (end > 0 && IsBlankOrNul(text[end - 1])) --end;
  std::size_t start = 0;
  while (start < end && IsBlankOrNul(text[start])) ++start;
  text = text.substr(start, end - start);
}

// Only the capitals A to Z change; every other byte stays as it is.
void LowerCase(std::string& text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
}
}  // namespace

void PrepareSpeech(SpeechState& speech) {
  LowerCase(speech.collectedLine);
  Trim(speech.collectedLine);
  for (char c : speech.collectedLine) {
    speech.wordBuffer += c;
    if (c == ' ') AddWord(speech);
  }
  AddWord(speech);
}

void AddWord(SpeechState& speech) {
  // A lone blank is a further blank of a run: it stays and is trimmed off the next word.
  if (speech.wordBuffer == " ") return;
  Trim(speech.wordBuffer);
  LookupWord(speech.dictionary, speech.wordBuffer);
  SpeakDecimal(speech.wordBuffer);
  speech.speechText += speech.wordBuffer;
  speech.speechText += ' ';
  speech.wordBuffer.clear();
}
