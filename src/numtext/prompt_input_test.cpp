/*
 * Tests taking an item from a line, first on plain strings and then through whole prompts on a
 * test platform. The prompt tests queue the keys before they call the prompt, then check the
 * returned value, the glyphs painted on the canvas and the cursor. A recording view checks the
 * order in which a prompt is announced and its answer reported.
 */
#include "numtext/prompt_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "numtext/number_text.h"
#include "pc/fonts.h"
#include "platform/test/test_platform.h"

namespace {

// One typed line with the text item expected from it and the value TextNumber gives for its number
// item. The two items can differ: "12 15" is whole as text but ends at the blank as a number.
struct ItemCase {
  const char* line;
  const char* text;
  double number;
};

TEST(TakeItem, Examples) {
  const ItemCase cases[] = {
      {"anxiety", "anxiety", 0},
      {"  anxiety  ", "anxiety  ", 0},
      {"anxiety, depression", "anxiety", 0},
      {"\"quoted, name\"", "quoted, name", 0},
      {".38", ".38", 0.38},
      {"0.5", "0.5", 0.5},
      {"12 15", "12 15", 12},
      {"12,15", "12", 12},
      {"-.05", "-.05", -0.05},
      {"", "", 0},
      {"1,000", "1", 1},
      {"2.5E1", "2.5E1", 25},
      {"12abc", "12abc", 12},
      {"   ", "", 0},
      {"\"12 15\", 3", "12 15", 12},  // blanks inside quotes belong to the number item
      {"  \"open to the end, here ", "open to the end, here ", 0},
      {"\"\"x", "", 0},
      {"a\"b, c", "a\"b", 0},          // a quote after the start is an ordinary character
      {"  7 , 8", "7 ", 7},
      {"\t5", "\t5", 5},                // only blanks are skipped here; TextNumber skips the TAB
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TakeItem(c.line, ItemKind::Text), c.text) << "line '" << c.line << "'";
    EXPECT_EQ(TextNumber(TakeItem(c.line, ItemKind::Number)), c.number) << "line '" << c.line << "'";
  }
  EXPECT_EQ(TakeItem("\"12 15\", 3", ItemKind::Number), "12 15");
  EXPECT_EQ(TakeItem("12 15", ItemKind::Number), "12");
}

// Typed lines through the test platform's console, read back from the canvas.
class PromptInputTest : public ::testing::Test {
 protected:
  void SetUp() override { platform.SetGraphicsMode(); }

  // Whether the 8 by 14 cell shows the glyph of `code`, white on black.
  bool CellShows(int column, int row, unsigned char code) const {
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 8; ++x) {
        // Each glyph takes 14 bytes of the font, one per row, with bit 7 as the leftmost dot.
        // Unset dots must be 0, so a cell that still shows another page colour does not match.
        const bool ink = kConsoleFont8x14[code * 14 + y] >> (7 - x) & 1;
        if (platform.canvas.At(column * 8 + x, row * 14 + y) != (ink ? 15 : 0)) return false;
      }
    return true;
  }

  void ExpectRow(int row, int column, std::string_view text) const {
    for (std::size_t i = 0; i < text.size(); ++i)
      EXPECT_TRUE(CellShows(column + static_cast<int>(i), row, text[i]))
          << "cell " << column + i << "," << row << " should show '" << text[i] << "'";
  }

  void ExpectCursorAt(int column, int row) const {
    EXPECT_EQ(platform.console.column, column);
    EXPECT_EQ(platform.console.row, row);
  }

  TestPlatform platform;
};

TEST_F(PromptInputTest, EchoesAtTheTopLeftOverTheLargePrint) {
  // Fills the area with colour 4, so that dots the prompt leaves alone can be told from the black
  // it paints.
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x) platform.canvas.Set(x, y, 4);
  platform.Type("anxiety\r");
  EXPECT_EQ(PromptInputText(platform), "anxiety");
  ExpectRow(0, 0, "?anxiety");
  // "?anxiety" fills columns 0 to 7, so column 8 is the first cell beyond the echo.
  EXPECT_EQ(platform.canvas.At(8 * 8, 0), 4);   // right of the echo: untouched
  EXPECT_EQ(platform.canvas.At(0, 14), 4);      // below the row: untouched
  ExpectCursorAt(0, 0);
  EXPECT_TRUE(platform.vx.events.empty());      // no speech
}

TEST_F(PromptInputTest, BackspaceRemovesTheLastCharacter) {
  // The first two Backspaces meet an empty line and must not erase the "?". The third removes the
  // b, and the c takes its cell.
  platform.Type("\b\bab\bc\r");
  EXPECT_EQ(PromptInputText(platform), "ac");
  ExpectRow(0, 0, "?ac ");
}

TEST_F(PromptInputTest, BackspaceAtTheStartOfARowErasesTheEndOfTheRowAbove) {
  // The last w wraps the cursor to row 1, so Backspace has to go back to column 79 of row 0. Enter
  // then returns to column 0 of that row, not of row 1.
  platform.Type(std::string(79, 'w') + "\b\r");  // "?" and 79 characters fill row 0
  EXPECT_EQ(PromptInputText(platform), std::string(78, 'w'));
  ExpectRow(0, 78, "w ");
  ExpectCursorAt(0, 0);
}

TEST_F(PromptInputTest, At254CharactersFurtherKeysAreRefused) {
  platform.Type(std::string(254, '7') + "89\r");
  EXPECT_EQ(PromptInputText(platform), std::string(254, '7'));
  // "?" and 254 characters: rows 0 to 2 whole, then 15 cells of row 3.
  ExpectRow(0, 0, "?" + std::string(79, '7'));
  ExpectRow(1, 0, std::string(80, '7'));
  ExpectRow(2, 0, std::string(80, '7'));
  ExpectRow(3, 0, std::string(15, '7') + " ");
  ExpectCursorAt(0, 3);
}

TEST_F(PromptInputTest, BackspaceAfterTheLimitMakesRoomAgain) {
  // The 2 is refused without an echo, so Backspace removes the last 1 and not the 2. The 3 then
  // fills the free place.
  platform.Type(std::string(254, '1') + "2\b3\r");
  EXPECT_EQ(PromptInputText(platform), std::string(253, '1') + "3");
}

TEST_F(PromptInputTest, ASecondPromptWritesOverTheFirst) {
  platform.Type("12345\r");
  EXPECT_EQ(PromptInputNumber(platform), 12345);
  ExpectCursorAt(0, 0);
  platform.Type("7,8\r");
  EXPECT_EQ(PromptInputNumber(platform), 7);
  // Enter leaves the cursor on its row and nothing clears the old echo. "?7,8" covers "?123" and
  // the 45 of the first answer stays visible.
  ExpectRow(0, 0, "?7,845");
  ExpectCursorAt(0, 0);
}

TEST_F(PromptInputTest, NumbersAndTextsFromTypedLines) {
  const ItemCase cases[] = {
      {"-.05", "-.05", -0.05},
      {"  anxiety, depression", "anxiety", 0},
      {"2.5E1 x", "2.5E1 x", 25},
      {"", "", 0},
  };
  for (const auto& c : cases) {
    // The line is typed twice because each prompt uses up one.
    platform.Type(std::string(c.line) + "\r");
    EXPECT_EQ(PromptInputText(platform), c.text) << "line '" << c.line << "'";
    platform.Type(std::string(c.line) + "\r");
    EXPECT_EQ(PromptInputNumber(platform), c.number) << "line '" << c.line << "'";
  }
}

TEST_F(PromptInputTest, ExtendedAndControlKeysArePassedOver) {
  platform.Type("1");
  // An extended key arrives as a zero and a scan code. Read as characters, 75 and 59 would add K
  // and ; to the answer.
  platform.PressExtended(75);  // Left
  platform.PressKey(9);        // Tab
  platform.PressExtended(59);  // F1
  platform.Type("2\r");
  EXPECT_EQ(PromptInputNumber(platform), 12);
  ExpectRow(0, 0, "?12 ");
}

TEST_F(PromptInputTest, CtrlCEndsTheProgram) {
  platform.Type("12");
  platform.PressKey(3);
  // The exception passes through the prompt, so the 12 typed so far is never returned.
  EXPECT_THROW(PromptInputNumber(platform), ProgramEnd);
}

}  // namespace

// Records what the views are told as a prompt begins: the kind of answer and what the console
// shows before it, before anything typed reaches them.
class PromptRecordingView : public PageView {
 public:
  void PageShown(const std::vector<PageLine>&, bool) override {}
  void AnswerBegun(const AnswerPrompt& prompt) override {
    kinds.push_back(prompt.kind);
    marks.push_back(prompt.mark);
    begun = true;
  }
  void AnswerChanged(std::string_view answer) override {
    // Stays true once an answer was reported outside a begun prompt. ConsoleReadLine reports the
    // empty line before it reads a key, so even that report must come after the announcement.
    typedBeforeBegun = typedBeforeBegun || !begun;
    // Kept as a string of its own, because the view passed in need not outlive the call.
    answers.emplace_back(answer);
  }
  // Resets the state, so that the second prompt has to be announced again before its answer.
  void AnswerEnded() override { begun = false; }
  std::vector<AnswerKind> kinds;
  std::vector<std::string> marks;
  std::vector<std::string> answers;
  bool begun = false;
  bool typedBeforeBegun = false;
};

TEST(PromptInputKind, TheKindOfAnswerAndTheQuestionMarkAreToldBeforeTheLineIsRead) {
  TestPlatform platform;
  PromptRecordingView view;
  platform.AddView(view);
  platform.SetGraphicsMode();
  platform.Type("anxiety\r.38\r");
  EXPECT_EQ(PromptInputText(platform), "anxiety");
  EXPECT_EQ(PromptInputNumber(platform), 0.38);
  EXPECT_EQ(view.kinds, (std::vector<AnswerKind>{AnswerKind::Text, AnswerKind::Number}));
  EXPECT_EQ(view.marks, (std::vector<std::string>{"?", "?"}));
  EXPECT_FALSE(view.typedBeforeBegun);
  // Ending the answer reports no further text, so the last entry is the full second line.
  EXPECT_EQ(view.answers.back(), ".38");
}
