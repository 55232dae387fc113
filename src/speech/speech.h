// Speech text preparation: each displayed line is lower-cased, trimmed, split into words at
// blanks, and each word is passed through the pronunciation dictionary and the decimal
// wording before it is appended to the speech text.
#pragma once

#include <string>
#include <vector>

#include "pc/platform.h"

// QUIL.DIC in memory: its lines in file order (entry 1 is entries[0]), at most 250.
struct Dictionary {
  static constexpr int kCapacity = 250;
  std::vector<std::string> entries;
};

struct SpeechState {
  std::string collectedLine;  // the characters drawn for the current line
  std::string wordBuffer;     // the word being collected; kept between calls
  std::string speechText;     // the utterance being built
  Dictionary dictionary;
};

// Rewrites collectedLine (lower-cased, trimmed) and appends its words to speechText.
void PrepareSpeech(SpeechState& speech);
// The per-word step of PrepareSpeech, on wordBuffer.
void AddWord(SpeechState& speech);
// Gives a decimal point among the first four characters as "point", and one or two zeros
// after it as "zero" or "zero zero"; rewrites the word in place.
void SpeakDecimal(std::string& word);

// Reads QUIL.DIC: lines end at CR (a LF after it belongs to the line end), 1Ah ends the file.
void LoadDictionary(Files& files, Dictionary& dictionary);
// Replaces the word by the spoken form of the first entry whose key equals it.
void LookupWord(const Dictionary& dictionary, std::string& word);
