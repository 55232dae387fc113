/*
 * Plays keys into a whole program on the test platform and checks what is left: the dots on the
 * canvas, the utterances sent to the speech device and the page state. Keys are queued before Run,
 * which goes on until the program ends or wants a key that is not there, so a test without keys
 * looks at a menu still waiting. Beside the menu and the credits, the tests cover line output, key
 * codes and the foot prompts, the last through a small page of their own.
 */
#include "frame/menu.h"

#include <gtest/gtest.h>

#include "display/line_output.h"
#include "testing/harness.h"
#include "testing/page_reader.h"
#include "testing/screen.h"

namespace {

// The y of each line follows from the line height: the second stands two heights below the title,
// the rest one height apart. Large print with a height of 50 gives 10, 110, 160, 210, 260.
struct MenuLayout {
  PrintSize print;
  std::vector<int> lineYs;  // title, "Select:", the three choices
};

void PrintTo(const MenuLayout& m, std::ostream* out) { *out << m.print.name; }

class MenuPage : public testing::TestWithParam<MenuLayout> {};

TEST_P(MenuPage, DrawsEveryLineWhereItBelongs) {
  const MenuLayout& m = GetParam();
  Harness h;
  const PrintSize& p = m.print;
  h.Start(p.Settings());
  h.Run();
  const Canvas& canvas = h.platform.canvas;
  const char* lines[] = {"CLINICAL INFERENCE", "Select:", "1 Bayesian Inference", "2 Binomial Expansion", "3 Chi Square"};
  // Only the title is blue; the other four lines are white.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(TextAt(canvas, 10, m.lineYs[i], p.sx, p.sy, p.Advance(), i == 0 ? kBlue : kWhite), lines[i])
        << SavePage(canvas, std::string("menu-") + p.name);
  EXPECT_EQ((PageReader{canvas, p}.Foot()), "-space bar to exit-");
  EXPECT_FALSE(h.ended);
}

INSTANTIATE_TEST_SUITE_P(PrintSizes, MenuPage,
                         testing::Values(MenuLayout{kSmall, {10, 40, 55, 70, 85}},
                                         MenuLayout{kMedium, {10, 50, 70, 90, 110}},
                                         MenuLayout{kLarge, {10, 110, 160, 210, 260}}));

TEST(MainMenu, MonochromeDrawsTitleAndFootInWhite) {
  Harness h;
  h.Start(SettingsText(3, 6, 0, 1));
  h.Run();
  EXPECT_EQ(TextAt(h.platform.canvas, 10, 10, 3, 6, 25, 15), "CLINICAL INFERENCE");
  EXPECT_EQ(TextAt(h.platform.canvas, 10, footLineY, 2, 3, 17, 15), "-space bar to exit-");
  // The counts cannot be negative, so a sum of 0 shows that neither blue nor yellow was used at
  // all.
  EXPECT_EQ(DotsOfColour(h.platform.canvas, 1) + DotsOfColour(h.platform.canvas, 14), 0);
}

TEST(MainMenu, SpeaksEachLineThenAStopWithVoiceOn) {
  Harness h;
  h.Start(SettingsText(2, 2, 1, 0));
  h.Run();
  EXPECT_EQ(h.Spoken(), (std::vector<std::string>{"clinical inference  \r\n", "select:  \r\n", "1 bayesian inference  \r\n",
                                                  "2 binomial expansion  \r\n", "3 chi square  \r\n",
                                                  "-space bar to exit-  \r\n", ".\r\n"}));
  const std::string first = "open(w) close open(rw) write(clinical inference  ) write(\\r\\n) close open(r) close";
  // The one extra character compared is the blank after the last "close", which shows that the
  // sequence ends there and another operation follows.
  EXPECT_EQ(h.platform.vx.Trace().substr(0, first.size() + 1), first + " ");
}

TEST(MainMenu, SpeaksWithTheDictionaryInPlace) {
  Harness h;
  // A replacement may be several words and still gives one utterance. The entry for "select:"
  // takes the colon with it, and the dot in its "ch.5" is then said as "point", which gives
  // "chpoint5".
  h.Start(SettingsText(2, 2, 1, 0), "bayesian bay zee un\r\nchi kai\r\nselect: ch.5\r\n");
  h.Run();
  std::vector<std::string> spoken = h.Spoken();
  ASSERT_EQ(spoken.size(), 7u);
  EXPECT_EQ(spoken[1], "chpoint5  \r\n");
  EXPECT_EQ(spoken[2], "1 bay zee un inference  \r\n");
  EXPECT_EQ(spoken[4], "3 kai square  \r\n");
}

TEST(MainMenu, NeverOpensTheSpeechDeviceWithVoiceOff) {
  // Only 1 turns the voice on, so 2 must be as silent as 0. The space bar takes the run through
  // the credits as well.
  for (int voice : {0, 2}) {
    Harness h;
    h.Start(SettingsText(2, 2, voice, 0));
    h.platform.PressKey(' ');
    h.Run();
    EXPECT_TRUE(h.platform.vx.events.empty());
    EXPECT_TRUE(h.q->speech.speechText.empty());
    EXPECT_FALSE(h.platform.FileExists("VX"));
  }
}

TEST(MainMenu, KeysThatMeanNothingAreIgnoredAndRestoreTheScale) {
  Harness h;
  h.Start(SettingsText(3, 6, 1, 0));
  h.Run();
  const Canvas menu = h.platform.canvas;
  const size_t spoken = h.Spoken().size();
  // The menu itself, fed the same keys, stays as it was and says nothing more.
  Harness again;
  again.Start(SettingsText(3, 6, 1, 0));
  // The literal is split because "a" is a hexadecimal digit: joined to \x1b it would be read as
  // part of the escape.
  again.platform.Type("4\r\x1b" "a");
  for (int scan : {72, 80, 75, 77}) again.platform.PressExtended(static_cast<std::uint8_t>(scan));
  again.Run();
  EXPECT_FALSE(again.ended);
  EXPECT_EQ(again.platform.canvas.dots, menu.dots);
  EXPECT_EQ(again.Spoken().size(), spoken);
  // The first ignored key has already brought back 3 by 6 from the foot line's 2 by 3.
  EXPECT_EQ(again.q->page.scaleX, 3);
  EXPECT_EQ(again.q->page.scaleY, 6);
  // Before any key the scales are still those of the foot line.
  EXPECT_EQ(h.q->page.scaleX, 2);
  EXPECT_EQ(h.q->page.scaleY, 3);
}

// An empty queue reads as 0 without waiting. Extended keys come back negated, so scan code 59
// gives -59 and cannot be taken for the character 59; a plain 255 stays 255 and does not turn into
// -1.
TEST(ReadKey, GivesCharacterCodesAndNegatedScanCodes) {
  TestPlatform platform;
  EXPECT_EQ(ReadKey(platform), 0);
  platform.Type("a\r");
  platform.PressExtended(59);
  platform.PressKey(3);
  platform.PressKey(255);
  EXPECT_EQ(ReadKey(platform), 97);
  EXPECT_EQ(ReadKey(platform), 13);
  EXPECT_EQ(ReadKey(platform), -59);
  EXPECT_EQ(ReadKey(platform), 3);
  EXPECT_EQ(ReadKey(platform), 255);
  EXPECT_EQ(ReadKey(platform), 0);
}

// The top left corner of a large capital, and its colour.
struct Credit {
  int x, y;
  char letter;
  int colour;
};

TEST(ExitScreen, SpaceShowsTheCreditsTwiceThenEnds) {
  // The credits keep their colours in monochrome too, so both settings expect the same page.
  for (int mono : {0, 1}) {
    Harness h;
    h.Start(SettingsText(3, 6, 1, mono));
    h.platform.PressKey(' ');
    h.Run();
    ASSERT_TRUE(h.ended);
    EXPECT_TRUE(h.platform.textMode);
    EXPECT_EQ(h.q->exitPasses, 2);
    const Canvas& canvas = h.platform.canvas;
    for (Credit c : {Credit{175, 50, 'C', 1}, Credit{145, 100, 'T', 2}, Credit{110, 150, 'O', 4}})
      EXPECT_TRUE(GlyphAt(canvas, c.x, c.y, 2, 4, static_cast<std::uint8_t>(c.letter), c.colour))
          << c.letter << SavePage(canvas, "credits");
    // Small letters stand 13 dots lower, 8 by 16, 11 dots apart; "Clinical" then a blank
    // then the capital I.
    EXPECT_EQ(TextAt(canvas, 175 + 19, 63, 1, 2, 11, 15), "linical");
    // Seven small letters and the blank make eight cells of 11 dots, after the 16 + 3 = 19 of the
    // large C: 175 + 19 + 88 = 282.
    EXPECT_TRUE(GlyphAt(canvas, 175 + 19 + 8 * 11, 50, 2, 4, 'I', 1));
    // The rule starts 30 below the third line's 150 and drops 13 more as small text: 193.
    EXPECT_EQ(TextAt(canvas, 110, 193, 1, 2, 11, 15), std::string(36, '_'));
    // Yellow was the colour of the menu's foot line, so none may remain once the page is cleared.
    EXPECT_EQ(DotsOfColour(canvas, 14), 0);
    // Nothing of the credits is spoken: the last utterance is the menu's stop.
    EXPECT_EQ(h.Spoken().back(), ".\r\n");
  }
}

// The credits set their own scales and colours for each letter, so they do not depend on the scale
// in the settings.
TEST(ExitScreen, AllZeroSettingsStillShowTheCredits) {
  Harness h;
  h.Start("");
  h.platform.PressKey(' ');
  h.Run();
  EXPECT_EQ(DotsOfColour(h.platform.canvas, 15) > 0 && DotsOfColour(h.platform.canvas, 2) > 0, true);
  EXPECT_TRUE(h.ended);
}

TEST(LineOutput, SayLineMovesTheCursorByGlyphAndGap) {
  Harness h;
  h.Start(kMedium.Settings());
  h.q->page.cursorX = 10;
  h.q->page.cursorY = 10;
  SayLine(*h.q, "Select:");
  // Seven characters of 16 dots and a gap of 1 make 7 * 17 = 119, added to the starting 10.
  // SayLine leaves y alone: moving down is up to the caller.
  EXPECT_EQ(h.q->page.cursorX, 129);
  EXPECT_EQ(h.q->page.cursorY, 10);
  EXPECT_TRUE(h.q->speech.collectedLine.empty());
  SayLine(*h.q, "");
  EXPECT_EQ(h.q->page.cursorX, 129);
}

TEST(LineOutput, EmptyLineIsStillSpoken) {
  Harness h;
  h.Start(SettingsText(2, 2, 1, 0));
  SayLine(*h.q, "");
  // The two blanks that end a spoken line remain even when the line has no text.
  EXPECT_EQ(h.Spoken(), std::vector<std::string>{"  \r\n"});
}

TEST(LineOutput, StopDotLeadsTheNextLineOnly) {
  Harness h;
  h.Start(SettingsText(2, 2, 1, 0));
  // Two stops in a row leave a single dot waiting, and the second stop is itself said without it.
  // The first line then uses the dot up.
  SpeakStop(*h.q);
  SpeakStop(*h.q);
  SayLine(*h.q, "1 Bayesian Inference");
  SayLine(*h.q, "Assume that about 30%");
  EXPECT_EQ(h.Spoken(), (std::vector<std::string>{".\r\n", ".\r\n", ".1 bayesian inference  \r\n", "assume that about 30%  \r\n"}));
}

// A page that ends in a foot prompt, as the analyses build them.
Next PromptPage(Quilmor& q) {
  // The space bar leaves the first prompt for the main menu and the second for the exit screen;
  // another key goes on. The page returns itself at the end, so it goes round until the keys run
  // out or the space bar leaves it.
  NewPage(q.platform);
  if (Leave leave = WaitKeyOrMenu(q)) return *leave;
  NewPage(q.platform);
  if (Leave leave = WaitAnyKey(q)) return *leave;
  return {PromptPage};
}

TEST(FootPrompts, DrawAtTheFootScaleAndRestoreIt) {
  Harness h;
  h.Start(SettingsText(3, 6, 1, 0));
  // One key passes the first prompt, so the run halts at the second. Scale and ink are already
  // restored while that one waits, unlike at the menu, which keeps the foot scale until a key
  // comes.
  h.platform.PressKey('x');
  h.Run({PromptPage});
  EXPECT_EQ(TextAt(h.platform.canvas, 10, footLineY, 2, 3, 17, 14), "-anykey to continue-");
  EXPECT_EQ(h.q->page.scaleX, 3);
  EXPECT_EQ(h.q->page.scaleY, 6);
  EXPECT_EQ(h.q->page.inkColour, 15);
  std::vector<std::string> spoken = h.Spoken();
  ASSERT_EQ(spoken.size(), 4u);
  EXPECT_EQ(spoken[0], "-anykey continue: space bar menu-  \r\n");
  EXPECT_EQ(spoken[1], ".\r\n");
  // The dot in front was left by the stop after the first prompt.
  EXPECT_EQ(spoken[2], ".-anykey to continue-  \r\n");
}

TEST(FootPrompts, SpaceLeavesForTheMenuOrTheExitScreen) {
  Harness menu;
  menu.Start(kMedium.Settings());
  menu.platform.PressKey(' ');
  menu.Run({PromptPage});
  EXPECT_EQ(TextAt(menu.platform.canvas, 10, 50, 2, 2, 17, 15), "Select:");
  EXPECT_FALSE(menu.ended);

  Harness exit;
  exit.Start(kMedium.Settings());
  exit.platform.PressExtended(72);  // an arrow key goes on like any other key
  exit.platform.PressKey(' ');
  exit.Run({PromptPage});
  EXPECT_TRUE(exit.ended);
  EXPECT_EQ(exit.q->exitPasses, 2);
}

TEST(FootPrompts, PauseIdlesWithoutReadingKeys) {
  Harness h;
  h.Start(kMedium.Settings());
  h.platform.Type("ab");
  Pause(*h.q);
  // The clock is the test platform's own count of milliseconds, and both typed keys must still be
  // queued for whoever reads next.
  EXPECT_GE(h.platform.clockMs, 400);
  EXPECT_EQ(h.platform.keys.size(), 2u);
}

}  // namespace

namespace {

struct MenuKey {
  char key;
  int line;  // 0 on explanatory pages, 1 on prompt pages (their first line is empty)
  const char* firstLine;
};

TEST(MainMenu, EachAnalysisKeyOpensItsFirstPage) {
  for (MenuKey k : {MenuKey{'1', 0, "Assume that about 30%"}, MenuKey{'!', 1, "Enter name of condition"},
                    MenuKey{'2', 0, "The binomial expansion"}, MenuKey{'@', 1, "Enter number of trials"},
                    MenuKey{'3', 0, "Chi square is useful"}, MenuKey{'#', 1, "Enter the two numbers"}}) {
    Harness h;
    h.Start(kLarge.Settings());
    // Four keys without a meaning come first, so each case also shows that the menu still takes a
    // choice after ignoring others.
    h.platform.Type("4\r\x1b");
    h.platform.PressExtended(72);
    h.platform.PressKey(static_cast<std::uint8_t>(k.key));
    h.Run();
    EXPECT_EQ(TextAt(h.platform.canvas, 10, 10 + 50 * k.line, 3, 6, 25, 15), k.firstLine) << k.key;
  }
}

TEST(MainMenu, ReturningFromAnAnalysisDrawsAndSpeaksTheWholeMenuAgain) {
  Harness h;
  h.Start(SettingsText(2, 2, 1, 0));
  h.Run();
  const Canvas menu = h.platform.canvas;
  const std::vector<std::string> firstMenu = h.Spoken();
  // Key 2, any key on the first page, then the space bar of the last page's menu prompt.
  h.platform.vx.events.clear();
  h.platform.Type("2x ");
  // The steps start again at the menu on the same program state, so the menu is said at the
  // beginning of this run as well as at its end.
  h.Run({MainMenu});
  EXPECT_EQ(h.platform.canvas.dots, menu.dots) << SavePage(h.platform.canvas, "menu-again");
  std::vector<std::string> spoken = h.Spoken();
  ASSERT_GE(spoken.size(), firstMenu.size());
  // Only the tail is compared, since the first menu and the pages of the analysis were said before
  // it.
  std::vector<std::string> again(spoken.end() - static_cast<long>(firstMenu.size()), spoken.end());
  // The foot prompt's stop leaves its "." in front of the menu's first line.
  std::vector<std::string> expected = firstMenu;
  expected[0] = "." + expected[0];
  EXPECT_EQ(again, expected);
}

}  // namespace
