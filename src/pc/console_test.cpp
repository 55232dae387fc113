/*
 * Tests single console writes and then whole typed lines on a test platform. The canvas starts in
 * a colour the console does not paint with, so each test can tell a painted cell, even a blank
 * one, from an untouched one. The line tests queue keys with Type, PressKey or PressExtended, read
 * one line, and check the text, the cells and in some cases the cursor.
 */
#include "pc/console.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "pc/fonts.h"
#include "platform/test/test_platform.h"

namespace {

constexpr int kPaper = 4;  // what the page shows before the console writes on it

class ConsoleTest : public testing::Test {
 protected:
  ConsoleTest() {
    p.SetGraphicsMode();
    // Filled after the mode is set, so that every dot starts as paper. The console paints only 15
    // and 0.
    p.canvas.dots.fill(kPaper);
  }

  // The cell shows this 8 by 14 glyph (rows top to bottom, bit 7 leftmost) white on black.
  bool CellShows(int column, int row, const std::uint8_t* rows) const {
    for (int r = 0; r < 14; ++r)
      for (int k = 0; k < 8; ++k)
        if (p.canvas.At(column * 8 + k, row * 14 + r) != ((rows[r] & (0x80 >> k)) ? 15 : 0)) return false;
    return true;
  }
  // Looks up the 14 font bytes of a code. The overload above takes any rows, which lets a test
  // give a glyph by hand and not rely on the font table.
  bool CellShows(int column, int row, std::uint8_t code) const {
    return CellShows(column, row, &kConsoleFont8x14[code * 14]);
  }
  // A blank cell was painted with a space and is black, while an untouched one still shows the
  // paper colour.
  bool CellBlank(int column, int row) const { return CellShows(column, row, ' '); }
  bool CellUntouched(int column, int row) const {
    for (int r = 0; r < 14; ++r)
      for (int k = 0; k < 8; ++k)
        if (p.canvas.At(column * 8 + k, row * 14 + r) != kPaper) return false;
    return true;
  }
  // Counts over the whole canvas, so that painting outside the expected cell shows up as well.
  int DotsChanged() const {
    int changed = 0;
    for (std::uint8_t d : p.canvas.dots) changed += d != kPaper;
    return changed;
  }

  TestPlatform p;
};

TEST_F(ConsoleTest, WritePaintsTheGlyphWhiteOnBlackInItsCell) {
  p.console = {3, 2};
  ConsoleWrite(p, 'A');
  // The capital A of the 8 by 14 console font.
  constexpr std::array<std::uint8_t, 14> kA = {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6,
                                                0xFE, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00};
  EXPECT_TRUE(CellShows(3, 2, kA.data()));
  EXPECT_EQ(DotsChanged(), 8 * 14) << "only the cell at x 24 to 31, y 28 to 41 is painted";
  EXPECT_EQ(p.canvas.At(23, 28), kPaper);
  EXPECT_EQ(p.canvas.At(32, 28), kPaper);
  EXPECT_EQ(p.canvas.At(24, 27), kPaper);
  EXPECT_EQ(p.canvas.At(24, 42), kPaper);
  EXPECT_EQ(p.console.column, 4);
  EXPECT_EQ(p.console.row, 2);
}

TEST_F(ConsoleTest, WriteOfTheFullBlockFillsTheWholeCell) {
  ConsoleWrite(p, 0xDB);
  std::array<std::uint8_t, 14> full;
  full.fill(0xFF);
  EXPECT_TRUE(CellShows(0, 0, full.data()));
  EXPECT_TRUE(CellUntouched(1, 0));
  EXPECT_TRUE(CellUntouched(0, 1));
}

// One byte written at a starting cursor, with the cursor expected afterwards and whether exactly
// one cell gets painted.
struct MoveCase {
  const char* name;
  ConsoleCursor from;
  std::uint8_t code;
  ConsoleCursor to;
  bool paints;
};

// GoogleTest prints a parameter through this operator, so a failure names the case.
std::ostream& operator<<(std::ostream& out, const MoveCase& c) { return out << c.name; }

class ConsoleMoves : public ConsoleTest, public testing::WithParamInterface<MoveCase> {};

TEST_P(ConsoleMoves, MovesTheCursor) {
  const MoveCase& c = GetParam();
  p.console = c.from;
  ConsoleWrite(p, c.code);
  EXPECT_EQ(p.console.column, c.to.column);
  EXPECT_EQ(p.console.row, c.to.row);
  if (c.paints) {
    // The glyph is looked for at the starting cursor, since the write has already moved on.
    EXPECT_TRUE(CellShows(c.from.column, c.from.row, c.code));
    EXPECT_EQ(DotsChanged(), 8 * 14) << "one cell";
  } else {
    // Moves alone must leave the page as it was. This also shows that Backspace by itself does not
    // erase.
    EXPECT_EQ(DotsChanged(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, ConsoleMoves,
    testing::Values(MoveCase{"CR returns to column 0", {5, 3}, '\r', {0, 3}, false},
                    MoveCase{"LF moves down, same column", {5, 3}, '\n', {5, 4}, false},
                    MoveCase{"LF on the last row stays there", {5, 24}, '\n', {5, 24}, false},
                    MoveCase{"Backspace moves left without erasing", {5, 3}, '\b', {4, 3}, false},
                    MoveCase{"Backspace at column 0 stays", {0, 3}, '\b', {0, 3}, false},
                    MoveCase{"bell shows nothing", {5, 3}, 7, {5, 3}, false},
                    MoveCase{"a character moves right", {5, 3}, 'x', {6, 3}, true},
                    MoveCase{"the last column wraps to the next row", {79, 3}, 'x', {0, 4}, true},
                    MoveCase{"the last cell wraps within the last row", {79, 24}, 'x', {0, 24}, true},
                    MoveCase{"an upper-half code is a glyph", {0, 0}, 130, {1, 0}, true}));

// As after the "?" of a prompt: the echo starts at column 1.
class ConsoleLine : public ConsoleTest {
 protected:
  // Runs after the base constructor has set the mode and filled the page, and places the cursor on
  // row 5, away from the top edge.
  ConsoleLine() { p.console = {1, 5}; }
  std::string Read() { return ConsoleReadLine(p, 254); }
};

TEST_F(ConsoleLine, EchoesTheTypedCharactersAndEndsAtColumn0OfTheRow) {
  p.Type("ab\r");
  EXPECT_EQ(Read(), "ab");
  EXPECT_TRUE(CellShows(1, 5, 'a'));
  EXPECT_TRUE(CellShows(2, 5, 'b'));
  EXPECT_TRUE(CellUntouched(3, 5));
  EXPECT_TRUE(CellUntouched(0, 5));
  EXPECT_EQ(p.console.column, 0);
  EXPECT_EQ(p.console.row, 5);
}

TEST_F(ConsoleLine, EnterAloneGivesAnEmptyLine) {
  p.Type("\r");
  EXPECT_EQ(Read(), "");
  EXPECT_EQ(DotsChanged(), 0);
}

TEST_F(ConsoleLine, BackspaceRemovesAndErasesTheLastCharacter) {
  // The two Backspaces blank columns 3 and 2, and the d goes into column 2. Column 3 stays a black
  // blank and does not return to paper.
  p.Type("abc\b\bd\r");
  EXPECT_EQ(Read(), "ad");
  EXPECT_TRUE(CellShows(1, 5, 'a'));
  EXPECT_TRUE(CellShows(2, 5, 'd'));
  EXPECT_TRUE(CellBlank(3, 5));
}

TEST_F(ConsoleLine, BackspaceOnAnEmptyLineLeavesThePromptAlone) {
  // Goes back to column 0 to paint a real "?", which moves the cursor to column 1, where the line
  // begins.
  p.console = {0, 5};
  ConsoleWrite(p, '?');
  // Of the two Backspaces after the x, the first removes it and the second finds the line empty,
  // so the "?" must survive.
  p.Type("\b\bx\b\by\r");
  EXPECT_EQ(Read(), "y");
  EXPECT_TRUE(CellShows(0, 5, '?'));
  EXPECT_TRUE(CellShows(1, 5, 'y'));
}

TEST_F(ConsoleLine, BackspaceAcrossAWrappedRowErasesTheCharacterAtTheEndOfTheRowAbove) {
  p.Type(std::string(79, 'x'));  // columns 1 to 79 of row 5
  p.Type("y");                   // wraps to column 0 of row 6
  // The first Backspace blanks the y at column 0 of row 6. The second goes up to column 79 of row
  // 5 and removes the last x, and the z is painted there.
  p.Type("\b\bz\r");
  EXPECT_EQ(Read(), std::string(78, 'x') + "z");
  EXPECT_TRUE(CellShows(78, 5, 'x'));
  EXPECT_TRUE(CellShows(79, 5, 'z'));
  EXPECT_TRUE(CellBlank(0, 6));
}

TEST_F(ConsoleLine, Accepts254CharactersAndRefusesTheRest) {
  p.Type(std::string(300, 'x'));
  p.Type("\r");
  EXPECT_EQ(Read(), std::string(254, 'x'));
  // 254 characters from column 1 of row 5 end at column 14 of row 8; nothing after them.
  EXPECT_TRUE(CellShows(14, 8, 'x'));
  EXPECT_TRUE(CellUntouched(15, 8));
}

TEST_F(ConsoleLine, AFullLineTakesACharacterAgainAfterBackspace) {
  p.Type(std::string(254, 'x'));
  // The q is refused on the full line, so Backspace removes an x and leaves 253 characters before
  // the y.
  p.Type("q\by\r");
  EXPECT_EQ(Read(), std::string(253, 'x') + "y");
}

TEST_F(ConsoleLine, ExtendedAndControlKeysArePassedOver) {
  p.PressExtended(59);  // F1
  p.PressExtended(72);  // Up
  p.PressExtended(15);  // Shift+Tab: its scan code must not be taken as a key
  // The a between the extended keys shows that each of them uses up exactly two bytes: one too
  // many would swallow the a or the Enter.
  p.Type("a");
  p.PressExtended(83);  // Delete
  p.PressKey(9);        // Tab
  p.PressKey(27);       // Escape
  p.PressKey(1);        // Ctrl+A
  p.Type("\r");
  EXPECT_EQ(Read(), "a");
  EXPECT_TRUE(CellShows(1, 5, 'a'));
  EXPECT_TRUE(CellUntouched(2, 5));
}

TEST_F(ConsoleLine, UpperHalfCharactersAreTyped) {
  p.PressKey(130);
  p.Type("\r");
  // Code 130 is above 127 and would be negative as a signed char. The check for printable codes
  // works on the unsigned byte, so the character is kept.
  EXPECT_EQ(Read(), "\x82");
  EXPECT_TRUE(CellShows(1, 5, 130));
}

TEST_F(ConsoleLine, CtrlCEndsTheProgram) {
  p.Type("ab");
  p.PressKey(3);
  // Written as a try block and not EXPECT_THROW, because the exit code inside the exception is
  // checked too.
  try {
    Read();
    FAIL() << "the line was returned";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exitCode, 0);
  }
}

TEST_F(ConsoleLine, WaitsForMoreKeysInsteadOfSpinning) {
  p.Type("ab");
  // No Enter was typed, so the read cannot finish. After the b it finds no byte and waits, and
  // ScriptEnd leaves the loop; the count of 1 shows that it waited only once the keys had run out.
  EXPECT_THROW(Read(), ScriptEnd);
  EXPECT_EQ(p.waits, 1);
}

}  // namespace
