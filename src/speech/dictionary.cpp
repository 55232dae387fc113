#include "speech/speech.h"

#include <array>
#include <string_view>

namespace {
constexpr char kFileName[] = "QUIL.DIC";
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kEndOfFile = '\x1A';
// Bytes kept of one line; the rest of a longer line is read and dropped.
constexpr std::size_t kMaxLineLength = 255;
// A source that never ends (a device behind the name) is read no further than this.
constexpr long kMaxFileBytes = 16L << 20;

// Where the splitting of the file into lines stands; the bytes arrive chunk by chunk.
struct LineSplit {
  std::string line;
  bool lineStarted = false;  // a byte of the current line has been seen
  bool afterCr = false;      // the previous byte ended a line at a CR
  bool finished = false;     // Ctrl-Z seen, or the dictionary is full
};

void EndLine(LineSplit& split, Dictionary& dictionary) {
  dictionary.entries.push_back(std::move(split.line));
  split.line.clear();
  split.lineStarted = false;
  if (dictionary.entries.size() >= static_cast<std::size_t>(Dictionary::kCapacity)) split.finished = true;
}

void TakeByte(LineSplit& split, Dictionary& dictionary, char c) {
  if (c == kEndOfFile) {
    if (split.lineStarted) EndLine(split, dictionary);
    split.finished = true;
    return;
  }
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
  int handle = files.Open(kFileName, OpenMode::Read);
  if (handle < 0) return;
  LineSplit split;
  std::array<char, 4096> chunk;
  for (long total = 0; !split.finished && total < kMaxFileBytes;) {
    int count = files.Read(handle, chunk.data(), static_cast<int>(chunk.size()));
    if (count <= 0) break;  // the end of the file, or a read error: keep what was read
    for (int i = 0; i < count && !split.finished; ++i) TakeByte(split, dictionary, chunk[i]);
    total += count;
  }
  // The last line may end without a CR.
  if (split.lineStarted && !split.finished) EndLine(split, dictionary);
  files.Close(handle);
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
