#include "speech/speech.h"

#include <string_view>

#include "pc/file_bytes.h"

namespace {
constexpr char kFileName[] = "QUIL.DIC";
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
// Bytes kept of one line; the rest of a longer line is read and dropped.
constexpr std::size_t kMaxLineLength = 255;

// Where the splitting of the file into lines stands; the bytes arrive chunk by chunk.
struct LineSplit {
  std::string line;
  bool lineStarted = false;  // a byte of the current line has been seen
  bool afterCr = false;      // the previous byte ended a line at a CR
  bool finished = false;     // the dictionary is full
};

void EndLine(LineSplit& split, Dictionary& dictionary) {
  dictionary.entries.push_back(std::move(split.line));
  split.line.clear();
  split.lineStarted = false;
  if (dictionary.entries.size() >= static_cast<std::size_t>(Dictionary::kCapacity)) split.finished = true;
}

void TakeByte(LineSplit& split, Dictionary& dictionary, char c) {
  bool lineFeedOfLineEnd = split.afterCr && c == kLineFeed;
  split.afterCr = c == kCarriageReturn;
  if (lineFeedOfLineEnd) return;
  if (c == kCarriageReturn) {
    EndLine(split, dictionary);
    return;
  }
  split.lineStarted = true;
  if (split.line.size() < kMaxLineLength) split.line += c;
}
}  // namespace

void LoadDictionary(Files& files, Dictionary& dictionary) {
  dictionary.entries.clear();
  FileBytes in(files, kFileName);
  LineSplit split;
  // A read error ends the file like its end: what was read is kept.
  for (int c; !split.finished && (c = in.Peek()) != FileBytes::kEnd; in.Skip())
    TakeByte(split, dictionary, static_cast<char>(c));
  // The last line may end without a CR, at the end of the file or at 1Ah.
  if (split.lineStarted && !split.finished) EndLine(split, dictionary);
}

void LookupWord(const Dictionary& dictionary, std::string& word) {
  if (word.empty()) return;
  for (const std::string& entry : dictionary.entries) {
    if (entry.empty() || entry[0] != word[0]) continue;
    std::size_t blank = entry.find(' ');
    if (blank == std::string::npos) continue;  // no key: never matched
    if (std::string_view(entry).substr(0, blank) == word) {
      word = entry.substr(blank + 1);
      return;
    }
  }
}
