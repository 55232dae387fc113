#include "speech/speech.h"

#include <string_view>

namespace {
// Only the first four characters are searched for the decimal point.
constexpr std::size_t kPointSearch = 4;

bool IsZeroAt(const std::string& word, std::size_t index) { return index < word.size() && word[index] == '0'; }

// The part of the word from `index` on; empty past its end.
std::string_view Rest(const std::string& word, std::size_t index) {
  return index < word.size() ? std::string_view(word).substr(index) : std::string_view();
}
}  // namespace

void SpeakDecimal(std::string& word) {
  std::size_t point = word.substr(0, kPointSearch).find('.');
  if (point == std::string::npos) return;

  std::string spoken = word.substr(0, point);
  if (IsZeroAt(word, point + 1) && IsZeroAt(word, point + 2)) {
    spoken += "point zero zero";
    spoken += Rest(word, point + 3);
  } else if (IsZeroAt(word, point + 1)) {
    spoken += "point zero";
    spoken += Rest(word, point + 2);
  } else {
    spoken += "point";
    // A point that opens the word stays in it: ".38" is said as "point.38".
    spoken += Rest(word, point == 0 ? 0 : point + 1);
  }
  word = std::move(spoken);
}
