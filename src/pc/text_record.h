// The page's text, recorded where it is drawn: each glyph the renderer or the console draws,
// with its code, its cell and its ink, beside the dots. A glyph drawn over others removes the
// ones it covers, and clearing the page removes them all, so the record always holds the text
// that stands on the page. Every view of the page's lines is given them from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One line of the page's text.
struct PageLine {
  int x = 0;             // left edge of the first glyph that is not a blank
  int y = 0;             // top row of the line's cells
  int width = 0;         // from x to the right edge of the last glyph
  int height = 0;        // of the cells
  bool console = false;  // in the console's font (a prompt's "?" and the typed echo)
  std::string text;      // PC character codes, no leading or trailing blanks
  bool operator==(const PageLine&) const = default;
};

// A glyph as drawn: its cell's top-left corner and size in page dots (a size of 0 or less when
// its scale draws no dots), its ink and its code.
struct RecordedGlyph {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int ink = 15;
  std::uint8_t code = ' ';
  bool console = false;
};

class TextRecord {
 public:
  // Room for as many glyphs as a page can hold, so that recording never allocates as pages
  // of more text come and go.
  TextRecord() { glyphs_.reserve(kMostGlyphs); }

  // A new page: nothing is recorded.
  void Clear();
  // A glyph drawn: it takes the place of the glyphs whose cells it covers (a glyph that draws
  // no dots takes the place of one of its kind at its very place). A glyph wholly off the
  // page is not recorded.
  void Add(const RecordedGlyph& glyph);
  // The dots of this box were cleared: the glyphs that overlap it are gone.
  void ClearBox(int x, int y, int width, int height);

  // Counts every change of the page: a new page and every glyph drawn or box cleared.
  std::uint64_t generation() const { return generation_; }
  // The page's lines in reading order: top to bottom, then left to right. Glyphs of one font
  // whose rows overlap at their middles form one line, left to right, whatever their scales;
  // a space stands where a line's glyphs leave more than a narrow gap; lines of blanks alone
  // are left out.
  std::vector<PageLine> Lines() const;
  const std::vector<RecordedGlyph>& glyphs() const { return glyphs_; }

 private:
  // The page's cells at the smallest print (9 by 15 dots) and the console's 80 by 25.
  static constexpr std::size_t kMostGlyphs = (640 / 9) * (350 / 15) + 80 * 25;
  std::vector<RecordedGlyph> glyphs_;
  std::uint64_t generation_ = 0;
};
