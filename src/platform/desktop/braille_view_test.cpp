#include "platform/desktop/braille_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The window's text without its padding.
std::string Shown(const BrailleView& view) {
  std::string window = view.Window();
  // Checked before the padding is cut, since afterwards a window of the wrong size could not be
  // told from a right one.
  EXPECT_EQ(window.size(), static_cast<size_t>(view.width()));
  // For a window of blanks only, find_last_not_of gives npos, and adding 1 wraps it to 0, so the
  // whole text is erased.
  window.erase(window.find_last_not_of(' ') + 1);
  return window;
}

BrailleView Page(const std::vector<std::string>& lines, int width = 10) {
  BrailleView view;
  view.SetWidth(width);
  view.ShowPage(lines);
  return view;
}

TEST(BrailleViewTest, APageShowsItsFirstLineAndTheLineKeysSkipEmptyLines) {
  BrailleView view = Page({"", "MAIN MENU", "   ", "1 BAYES", "", "2 CHI"});
  EXPECT_EQ(Shown(view), "MAIN MENU");
  // The empty first line was dropped, so the menu's title is already the top and there is nothing
  // above it.
  EXPECT_FALSE(view.Move(BrailleKey::LineUp));
  EXPECT_TRUE(view.Move(BrailleKey::LineDown));
  EXPECT_EQ(Shown(view), "1 BAYES");
  EXPECT_TRUE(view.Move(BrailleKey::LineDown));
  EXPECT_EQ(Shown(view), "2 CHI");
  EXPECT_FALSE(view.Move(BrailleKey::LineDown));
  EXPECT_EQ(Shown(view), "2 CHI");
  EXPECT_TRUE(view.Move(BrailleKey::FirstLine));
  EXPECT_EQ(Shown(view), "MAIN MENU");
  EXPECT_TRUE(view.Move(BrailleKey::LastLine));
  EXPECT_EQ(Shown(view), "2 CHI");
  EXPECT_TRUE(view.Move(BrailleKey::LineUp));
  EXPECT_EQ(Shown(view), "1 BAYES");
}

TEST(BrailleViewTest, PanningShowsTheRestOfALongLineThenMovesOnToTheNextLine) {
  // 23 characters at width 10 make windows starting at 0, 10 and 20, the last holding three
  // characters.
  BrailleView view = Page({"ABCDEFGHIJKLMNOPQRSTUVW", "NEXT"});
  struct Step {
    BrailleKey::Kind key;
    bool moves;
    const char* shown;
  };
  // PanLeft from the next line enters the long line at its last window, while LineUp enters it at
  // its first; the final two steps show the difference.
  const Step steps[] = {
      {BrailleKey::PanRight, true, "KLMNOPQRST"}, {BrailleKey::PanRight, true, "UVW"},
      {BrailleKey::PanRight, true, "NEXT"},       {BrailleKey::PanRight, false, "NEXT"},
      {BrailleKey::PanLeft, true, "UVW"},         {BrailleKey::PanLeft, true, "KLMNOPQRST"},
      {BrailleKey::PanLeft, true, "ABCDEFGHIJ"},  {BrailleKey::PanLeft, false, "ABCDEFGHIJ"},
      {BrailleKey::PanRight, true, "KLMNOPQRST"}, {BrailleKey::LineDown, true, "NEXT"},
      {BrailleKey::LineUp, true, "ABCDEFGHIJ"},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(view.Move(step.key), step.moves) << step.shown;
    EXPECT_EQ(Shown(view), step.shown);
  }
}

TEST(BrailleViewTest, ALineOfExactlyTheWidthHasOneWindow) {
  BrailleView view = Page({"ABCDEFGHIJ", "K"});
  // One pan is enough to leave the line: were the last window taken from the length 10 instead of
  // the last character, a blank window would come first.
  EXPECT_TRUE(view.Move(BrailleKey::PanRight));
  EXPECT_EQ(Shown(view), "K");
  EXPECT_TRUE(view.Move(BrailleKey::PanLeft));
  EXPECT_EQ(Shown(view), "ABCDEFGHIJ");
}

TEST(BrailleViewTest, AnAnswerFollowsThePromptsLastLineWithTheCursorWhereTheNextCharacterGoes) {
  BrailleView view = Page({"ENTER THE NUMBER", "OF TRIALS"}, 20);
  view.ShowAnswer("OF TRIALS", "");
  EXPECT_EQ(Shown(view), "OF TRIALS");
  EXPECT_EQ(view.Cursor(), 10);
  view.ShowAnswer("OF TRIALS", "12");
  EXPECT_EQ(Shown(view), "OF TRIALS 12");
  EXPECT_EQ(view.Cursor(), 12);
  // The line keys still reach the prompt's other lines; the cursor is on the answer's only.
  EXPECT_TRUE(view.Move(BrailleKey::LineUp));
  EXPECT_EQ(Shown(view), "ENTER THE NUMBER");
  EXPECT_EQ(view.Cursor(), std::nullopt);
  EXPECT_TRUE(view.Move(BrailleKey::LineDown));
  EXPECT_EQ(Shown(view), "OF TRIALS 12");
  // Past the width the window ends at the cursor, the prompt's line before the answer.
  view.ShowAnswer("OF TRIALS", "12345678901");
  EXPECT_EQ(Shown(view), " TRIALS 12345678901");
  EXPECT_EQ(view.Cursor(), 19);
  EXPECT_TRUE(view.Move(BrailleKey::PanLeft));
  EXPECT_EQ(Shown(view), "OF TRIALS 1234567890");
  EXPECT_EQ(view.Cursor(), std::nullopt);
}

// A short display at a prompt: the answer's end, as much of the prompt's last line before it
// as fits, the cursor after the last character typed; an answer longer than the display shows
// its end.
TEST(BrailleViewTest, AShortDisplayAtAPromptShowsTheAnswersEndAfterThePromptsLine) {
  struct Case {
    int width;
    const char* typed;
    const char* shown;
    int cursor;
  };
  const Case cases[] = {
      {20, "", "and press return. ", 18},
      {20, "re", "nd press return. re ", 19},
      {20, "anxiety", "ess return. anxiety", 19},
      {20, "generalized anxiety disorder", "ed anxiety disorder ", 19},
      {12, "PHQ-9", "turn. PHQ-9 ", 11},
      {40, "anxiety", "and press return. anxiety", 25},
  };
  for (const Case& c : cases) {
    BrailleView view = Page({"Enter diagnostic sign", "and press return."}, c.width);
    view.ShowAnswer("and press return.", c.typed);
    EXPECT_EQ(view.Window().substr(0, std::string(c.shown).size()), c.shown) << c.width << " " << c.typed;
    EXPECT_EQ(view.Cursor(), c.cursor) << c.width << " " << c.typed;
  }
}

TEST(BrailleViewTest, APromptLineNotOnThePageIsAddedAfterIt) {
  BrailleView view = Page({"RESULT"}, 20);
  view.ShowAnswer("AGAIN", "Y");
  EXPECT_EQ(Shown(view), "AGAIN Y");
  // The added line comes after the page's own, so the line above it is the result.
  EXPECT_TRUE(view.Move(BrailleKey::LineUp));
  EXPECT_EQ(Shown(view), "RESULT");
  // A new page ends the answer's line.
  view.ShowPage({"NEXT", "AGAIN"});
  EXPECT_EQ(Shown(view), "NEXT");
  // The new page also holds the prompt's text, yet it has no cursor until ShowAnswer is called
  // again.
  EXPECT_EQ(view.Cursor(), std::nullopt);
}

TEST(BrailleViewTest, AnEmptyPageShowsABlankWindowAndNoKeyMovesIt) {
  // Both lines are left out, the one of a single blank too, so the view has no lines at all.
  BrailleView view = Page({"", " "});
  EXPECT_EQ(Shown(view), "");
  for (BrailleKey::Kind key : {BrailleKey::LineDown, BrailleKey::LineUp, BrailleKey::PanRight, BrailleKey::PanLeft})
    EXPECT_FALSE(view.Move(key));
}

TEST(BrailleViewTest, KeySymbolsGiveThePcCodes) {
  struct Case {
    std::uint32_t symbol;
    std::vector<std::uint8_t> codes;
  };
  const Case cases[] = {
      {0xFF0D, {13}},          // Return
      {0xFF8D, {13}},          // Enter on the keypad
      {0xFF08, {8}},           // BackSpace
      {0xFF1B, {27}},          // Escape
      {'3', {'3'}},            {'a', {'a'}},        {' ', {' '}},
      {0xB1, {0xF1}},          // plus-minus, Latin-1
      {0x1000000 + 0x2264, {0xF3}},  // less-than or equal to, as a Unicode symbol
      {0x1000000 + 0x4E00, {'?'}},   // a character the PC lacks
      {0xFF52, {0, 72}},       // Up
      {0xFFBE, {0, 59}},       // F1
      {0xFFC7, {0, 68}},       // F10
      {0xFFC9, {0, 134}},      // F12
      {0xFFE1, {}},            // Shift alone types nothing
      {0x1000000 + 0x07, {}},  // nor does a control character
  };
  // The symbol is printed in hexadecimal on a failure, to be found in the table above.
  for (const Case& c : cases) EXPECT_EQ(PcCodesOfKeySymbol(c.symbol), c.codes) << std::hex << c.symbol;
}

}  // namespace
