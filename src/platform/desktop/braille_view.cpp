/*
 * Holds the lines of one page with a window of the display's width on them, and turns the
 * display's key symbols into PC codes. ShowPage replaces the lines and forgets the prompt;
 * ShowAnswer then rewrites one line with each answer, and Move shifts the window. Window and
 * Cursor only read the line, column and width left by these and SetWidth.
 */
#include "platform/desktop/braille_view.h"

#include <algorithm>

#include "pc/pc_charset.h"

namespace {

constexpr std::uint32_t kUnicodeSymbol = 0x1000000;

// Keys beyond the characters: their symbol and the PC codes they give.
struct SymbolKey {
  std::uint32_t symbol;
  std::vector<std::uint8_t> codes;
};

const std::vector<SymbolKey>& SymbolKeys() {
  static const std::vector<SymbolKey> keys = {
      {0xFF0D, {13}},    {0xFF8D, {13}},    {0xFF08, {8}},     {0xFF09, {9}},     {0xFF1B, {27}},
      {0xFF50, {0, 71}}, {0xFF51, {0, 75}}, {0xFF52, {0, 72}}, {0xFF53, {0, 77}}, {0xFF54, {0, 80}},
      {0xFF55, {0, 73}}, {0xFF56, {0, 81}}, {0xFF57, {0, 79}}, {0xFF63, {0, 82}}, {0xFFFF, {0, 83}},
  };
  return keys;
}

// F1 to F12 from 0xFFBE on: F1 to F10 are scan codes 59 to 68, F11 and F12 133 and 134.
std::vector<std::uint8_t> FunctionKey(std::uint32_t symbol) {
  const int n = static_cast<int>(symbol - 0xFFBE);
  return {0, static_cast<std::uint8_t>(n < 10 ? 59 + n : 133 + (n - 10))};
}

}  // namespace

std::vector<std::uint8_t> PcCodesOfKeySymbol(std::uint32_t symbol) {
  for (const SymbolKey& key : SymbolKeys())
    if (key.symbol == symbol) return key.codes;
  if (symbol >= 0xFFBE && symbol <= 0xFFC9) return FunctionKey(symbol);
  char32_t character = 0;
  if ((symbol >= 0x20 && symbol <= 0x7E) || (symbol >= 0xA0 && symbol <= 0xFF)) character = symbol;
  if (symbol > kUnicodeSymbol && symbol < kUnicodeSymbol + 0x10000) character = symbol - kUnicodeSymbol;
  // A symbol that fits neither range leaves the character at 0, so this drops Shift (0xFFE1) as
  // well as control characters sent as Unicode symbols.
  if (character < 0x20 || (character >= 0x7F && character < 0xA0)) return {};
  return {PcCharacter(character)};
}

void BrailleView::ShowPage(const std::vector<std::string>& lines) {
  lines_.clear();
  // Lines of blanks alone go too, so lines_ can end up empty with line_ at 0.
  for (const std::string& line : lines)
    if (line.find_first_not_of(' ') != std::string::npos) lines_.push_back(line);
  line_ = column_ = 0;
  answerLine_.reset();
}

void BrailleView::ShowAnswer(const std::string& promptLastLine, const std::string& typed) {
  // Searched once a page: the line is overwritten below, so a later search for the bare prompt
  // could miss it and add a second one.
  if (!answerLine_) {
    auto prompt = std::find(lines_.rbegin(), lines_.rend(), promptLastLine);
    if (prompt == lines_.rend()) {
      lines_.push_back(promptLastLine);
      // push_back invalidates the iterator, so it is taken anew.
      prompt = lines_.rbegin();
    }
    answerLine_ = static_cast<std::size_t>(lines_.rend() - prompt) - 1;
  }
  std::string& line = lines_[*answerLine_];
  line = promptLastLine.empty() ? typed : promptLastLine + " " + typed;
  line_ = *answerLine_;
  cursor_ = line.size();
  column_ = AnswerWindow();
}

void BrailleView::SetWidth(int cells) {
  width_ = std::max(cells, 1);
  // Needs the new width_; a column counted in windows of the old width would no longer fit.
  column_ = answerLine_ && line_ == *answerLine_ ? AnswerWindow() : 0;
}

// The window ends at the cursor's cell: the answer's end, and as much of the prompt's line
// before it as fits.
std::size_t BrailleView::AnswerWindow() const {
  const std::size_t width = static_cast<std::size_t>(width_);
  // At width 20 a cursor at 21 gives a start of 2 and stands in cell 19. The start need not be a
  // multiple of the width.
  return cursor_ < width ? 0 : cursor_ + 1 - width;
}

std::size_t BrailleView::WindowOf(std::size_t column) const {
  const std::size_t width = static_cast<std::size_t>(width_);
  return column / width * width;
}

std::size_t BrailleView::LastWindowOf(std::size_t index) const {
  const std::size_t length = lines_[index].size();
  // With length - 1, 10 characters at width 10 give 9 / 10 * 10 = 0, a single window.
  return length == 0 ? 0 : WindowOf(length - 1);
}

bool BrailleView::Move(BrailleKey::Kind key) {
  const std::size_t before = line_, beforeColumn = column_, width = static_cast<std::size_t>(width_);
  // Must come before size() - 1, which would wrap around on an empty page.
  if (lines_.empty()) return false;
  const std::size_t last = lines_.size() - 1;
  switch (key) {
    case BrailleKey::LineDown:
      if (line_ < last) ++line_, column_ = 0;
      break;
    case BrailleKey::LineUp:
      if (line_ > 0) --line_, column_ = 0;
      break;
    case BrailleKey::PanRight:
      if (column_ < LastWindowOf(line_)) {
        column_ += width;
      } else if (line_ < last) {
        ++line_, column_ = 0;
      }
      break;
    case BrailleKey::PanLeft:
      if (column_ > 0) {
        // A prompt's window may start at less than one width, such as 2 at width 20; the minimum
        // stops it at 0.
        column_ -= std::min(column_, width);
      } else if (line_ > 0) {
        --line_;
        column_ = LastWindowOf(line_);
      }
      break;
    case BrailleKey::FirstLine: line_ = column_ = 0; break;
    case BrailleKey::LastLine: line_ = last, column_ = 0; break;
    case BrailleKey::Program: break;
  }
  return line_ != before || column_ != beforeColumn;
}

std::string BrailleView::Window() const {
  std::string window;
  // substr throws when the start lies past the line's end, hence the check.
  if (const std::string* line = Line(); line && column_ < line->size()) window = line->substr(column_, width_);
  window.resize(static_cast<std::size_t>(width_), ' ');
  return window;
}

std::optional<int> BrailleView::Cursor() const {
  // After panning left from that window to column 0, a cursor at 21 is outside the 20 cells and
  // none is given.
  if (!answerLine_ || line_ != *answerLine_ || cursor_ < column_ || cursor_ >= column_ + static_cast<std::size_t>(width_))
    return std::nullopt;
  return static_cast<int>(cursor_ - column_);
}
