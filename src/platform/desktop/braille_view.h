// What a braille display shows of a page, and how its keys move through the page: plain
// values, so that they are tested without a display.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A key of the display, as the braille binding reads it.
struct BrailleKey {
  enum Kind {
    LineDown,    // the next line that is not empty
    LineUp,      // the line before that is not empty
    PanRight,    // the rest of a long line; at its end, the next line
    PanLeft,     // back along a long line; at its start, the end of the line before
    FirstLine,   // the page's first line
    LastLine,    // its last line
    Program,     // a key for the program: `codes`
  };
  Kind kind = Program;
  std::vector<std::uint8_t> codes;  // PC codes: a character, or 0 and a scan code
  bool operator==(const BrailleKey&) const = default;
};

// A key symbol as BrlAPI passes the display's typing keys (X keysyms: Latin-1 characters as
// themselves, other Unicode characters as 0x1000000 plus the character, Return and the
// like from 0xFF00): the PC codes the program reads, or none for a symbol it has no key for.
std::vector<std::uint8_t> PcCodesOfKeySymbol(std::uint32_t symbol);

// The display's view of one page: its lines and the window on them that the display shows.
class BrailleView {
 public:
  // A drawn page (PC character codes, one string a line); empty lines are left out. The view
  // shows the first line.
  void ShowPage(const std::vector<std::string>& lines);
  // At a prompt: its last line becomes the prompt's last line, then the answer as typed (the
  // page's last line of that text, else a line added after them); the view shows it, the
  // window ending where the next character goes (the answer's end and as much of the prompt's
  // line before it as fits), and the cursor stands there. The line keys still reach the
  // page's other lines.
  void ShowAnswer(const std::string& promptLastLine, const std::string& typed);
  // Moves the window for a moving key; false when it stays where it is.
  bool Move(BrailleKey::Kind key);

  // The cells of a display this wide, set when the display is known; a width below 1 counts
  // as 1.
  void SetWidth(int cells);
  int width() const { return width_; }
  // What the window shows: exactly `width()` PC codes, padded with blanks.
  std::string Window() const;
  // The cursor's cell in the window (0 for the first), when the answer's end is there.
  std::optional<int> Cursor() const;

 private:
  const std::string* Line() const { return line_ < lines_.size() ? &lines_[line_] : nullptr; }
  // The start of the window that holds `column`.
  std::size_t WindowOf(std::size_t column) const;
  // The start of the window at a prompt, whose last cell is the cursor's.
  std::size_t AnswerWindow() const;
  // The start of the last window of line `index`.
  std::size_t LastWindowOf(std::size_t index) const;

  std::vector<std::string> lines_;
  std::size_t line_ = 0;     // the line shown
  std::size_t column_ = 0;   // the window's first character on it: a multiple of the width
  std::optional<std::size_t> answerLine_;  // the line that holds the answer, at a prompt
  std::size_t cursor_ = 0;  // on the answer's line, where the next character goes
  int width_ = 40;
};
