#include "pc/text_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Glyphs at 2 by 2 (16 by 16 cells, 17 dots apart), in white unless told.
RecordedGlyph At(int x, int y, char code, int ink = 15) {
  return {.x = x, .y = y, .width = 16, .height = 16, .ink = ink, .code = static_cast<std::uint8_t>(code)};
}

void Write(TextRecord& record, int x, int y, std::string_view text) {
  for (char c : text) {
    record.Add(At(x, y, c));
    x += 17;
  }
}

std::vector<std::string> Texts(const TextRecord& record) {
  std::vector<std::string> texts;
  for (const PageLine& line : record.Lines()) texts.push_back(line.text);
  return texts;
}

TEST(TextRecord, GivesTheLinesTopToBottomThenLeftToRightWhateverTheOrderTheyWereDrawnIn) {
  TextRecord record;
  Write(record, 10, 50, "SECOND");
  Write(record, 300, 10, "RIGHT");
  Write(record, 10, 10, "  FIRST ");
  Write(record, 10, 90, "   ");  // blanks alone are no line
  ASSERT_EQ(record.Lines().size(), 2u);
  EXPECT_EQ(record.Lines()[0], (PageLine{10 + 2 * 17, 10, 300 + 4 * 17 + 16 - (10 + 2 * 17), 16, false, "FIRST RIGHT"}));
  EXPECT_EQ(Texts(record), (std::vector<std::string>{"FIRST RIGHT", "SECOND"}));
}

TEST(TextRecord, AGlyphDrawnOverOthersTakesThePlaceOfEveryGlyphItCovers) {
  TextRecord record;
  Write(record, 10, 10, "ABC");
  record.Add(At(10 + 17 + 8, 10 + 12, 'X'));  // over parts of B and C, below the line's middle
  EXPECT_EQ(Texts(record), (std::vector<std::string>{"A", "X"}));
  record.Add(At(10, 10, ' '));  // a blank paints its cell: A is gone
  EXPECT_EQ(Texts(record), (std::vector<std::string>{"X"}));
}

TEST(TextRecord, ClearingABoxOrThePageRemovesWhatItCovers) {
  TextRecord record;
  Write(record, 10, 10, "KEEP");
  Write(record, 10, 40, "GONE");
  record.ClearBox(0, 40, 640, 1);
  EXPECT_EQ(Texts(record), (std::vector<std::string>{"KEEP"}));
  record.Clear();
  EXPECT_TRUE(record.Lines().empty());
}

TEST(TextRecord, EveryDrawAndEveryNewPageAdvancesTheGeneration) {
  TextRecord record;
  std::uint64_t before = record.generation();
  record.Clear();
  EXPECT_GT(record.generation(), before);
  before = record.generation();
  record.Add(At(10, 10, 'A'));
  EXPECT_GT(record.generation(), before);
  before = record.generation();
  record.Add(At(10, 10, 'A'));  // the same glyph again: the page was drawn again
  EXPECT_GT(record.generation(), before);
  EXPECT_EQ(Texts(record), (std::vector<std::string>{"A"}));
}

TEST(TextRecord, GlyphsOfDifferentScalesWhoseRowsOverlapAreOneLine) {
  TextRecord record;
  // A capital at 2 by 4 and small letters at 1 by 2 set 13 dots lower, as the credits draw them.
  record.Add({.x = 175, .y = 50, .width = 16, .height = 32, .code = 'C'});
  int x = 175 + 16 + 3;
  for (char c : std::string("lin ")) {
    record.Add({.x = x, .y = 63, .width = 8, .height = 16, .code = static_cast<std::uint8_t>(c)});
    x += 11;
  }
  record.Add({.x = x, .y = 50, .width = 16, .height = 32, .code = 'I'});
  EXPECT_EQ(Texts(record), (std::vector<std::string>{"Clin I"}));
}

TEST(TextRecord, GlyphsThatDrawNoDotsStillGiveTheirLines) {
  TextRecord record;
  for (int line = 0; line < 2; ++line) {
    int x = 10;
    for (char c : std::string(line == 0 ? "MENU" : "1 BAYES")) {
      record.Add({.x = x, .y = 10 + 15 * line, .width = 0, .height = 0, .code = static_cast<std::uint8_t>(c)});
      x += 1;  // the callers' gap alone moves the cursor
    }
  }
  EXPECT_EQ(Texts(record), (std::vector<std::string>{"MENU", "1 BAYES"}));
  record.Add({.x = 10, .y = 10, .width = 0, .height = 0, .code = 'X'});  // one of its kind at its place
  EXPECT_EQ(Texts(record), (std::vector<std::string>{"XENU", "1 BAYES"}));
}

TEST(TextRecord, KeepsTheConsolesLinesApartAndLeavesOutWhatFallsOffThePage) {
  TextRecord record;
  record.Add({.x = 0, .y = 0, .width = 8, .height = 14, .code = '?', .console = true});
  record.Add({.x = 8, .y = 0, .width = 8, .height = 14, .code = '5', .console = true});
  Write(record, 20, 2, "Q");
  Write(record, 630, 100, "AB");  // B starts past the right edge
  Write(record, 10, 400, "BELOW");
  const std::vector<PageLine> lines = record.Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "?5");
  EXPECT_TRUE(lines[0].console);
  EXPECT_EQ(lines[1].text, "Q");
  EXPECT_EQ(lines[2].text, "A");
}

}  // namespace
