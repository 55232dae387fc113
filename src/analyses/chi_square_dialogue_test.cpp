/*
 * Plays the chi-square dialogue on a simulated platform and checks the page it leaves on the
 * canvas, the lines it speaks and the cells it stores. A test starts a harness with its print,
 * voice and ink settings, queues keys and typed rows, and then runs the program; the page on which
 * the queued keys run out is the one read back. Since a run goes forward only, a test that looks
 * at several pages starts a fresh run for each and queues one more key each time. Layout tests
 * repeat at medium and large print, while speech, refusals and menu keys are mostly checked at
 * medium alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analyses/chi_square_dialogue.h"
#include "analyses/two_by_two_pages.h"
#include "testing/harness.h"
#include "testing/page_reader.h"
#include "testing/screen.h"

namespace {

// A chi-square run at one print size, read back line by line.
struct ChiRun {
  // The harness starts here with its settings, so a test has only to queue keys and run. Voice 1
  // is what the speech tests pass before they read Spoken.
  ChiRun(const PrintSize& size, int voice = 0, int mono = 0) : p(size) { h.Start(p.Settings(voice, mono)); }
  // The text of page line `row` (0 at the top, y = 10 + row * lineHeight).
  std::string Line(int row, int ink) const { return PageReader{h.platform.canvas, p}.Line(row, ink); }
  // The foot prompt is yellow in colour; a monochrome run has to ask for it in white.
  std::string Foot(int ink = kYellow) const { return PageReader{h.platform.canvas, p}.Foot(ink); }
  // The print size goes into the saved page's name, so that the same test at two sizes does not
  // use one name twice.
  std::string Saved(const std::string& page) const { return SavePage(h.platform.canvas, std::string(p.name) + "-" + page); }

  PrintSize p;
  Harness h;
};

// The page lines from `row` down, one after another in one ink, are `lines`.
void ExpectLines(const ChiRun& run, int row, int ink, const std::vector<std::string>& lines) {
  // The row is a copy that moves down with the lines, so a failure names the page row that differs
  // and not the row the list began at.
  for (const std::string& line : lines) {
    // The text after << is evaluated only when the comparison fails, so a passing line saves no
    // page.
    EXPECT_EQ(run.Line(row, ink), line) << "row " << row << run.Saved("lines");
    ++row;
  }
}

// These lines start at page row 1, because an entry page leaves row 0 empty.
const std::vector<std::string> kTopRowPage = {"Enter the two numbers", "for the top row (with", "space between) and then",
                                              "press return."};

// Unlike the entry pages, the menu starts at row 0.
const std::vector<std::string> kNextMenu = {"Select:", "1: more chi square", "2: return to menu",
                                            "3: more on this table", "4: read as a test"};

// Menu key #, then the two typed rows.
void EnterTable(Harness& h, const char* top, const char* bottom) {
  // The # key goes from the main menu straight to the top row, past the explanatory pages.
  h.platform.PressKey('#');
  // Both rows are queued at once; each carriage return ends one entry, and the bottom row waits
  // until its own page asks for it.
  h.platform.Type(std::string(top) + "\r" + bottom + "\r");
}

class ChiSquarePages : public testing::TestWithParam<PrintSize> {};

// Worked through: 10 * 40 - 20 * 30 = -200, and no cell is below 10, so there is no correction.
// 200 * 200 * 100 / (60 * 40 * 70 * 30) = 4000000 / 5040000 = 0.794, shown as 0.79.
TEST_P(ChiSquarePages, ResultPageShowsTitleRowsAndResultsInTheirInks) {
  ChiRun run(GetParam());
  EnterTable(run.h, "10 20", "30 40");
  run.h.Run();
  ExpectLines(run, 0, kBlue, {"Chi Square Analysis"});
  // Each number brings its own leading blank, which is why nothing is put between the two. The
  // empty third entry is the line skipped before the red results.
  ExpectLines(run, 1, kWhite, {" 10 20", " 30 40", ""});
  ExpectLines(run, 4, kRed, {"chi square is 0.79", "p is .373"});
  EXPECT_EQ(run.Foot(), "-anykey to continue-");
  // The step sets white again after the red lines, so that the ink does not carry over to the next
  // page.
  EXPECT_EQ(run.h.q->page.inkColour, kWhite);
  EXPECT_FALSE(run.h.ended);
}

TEST_P(ChiSquarePages, MonochromeResultPageIsWhite) {
  ChiRun run(GetParam(), 0, 1);
  EnterTable(run.h, "10 20", "30 40");
  run.h.Run();
  ExpectLines(run, 0, kWhite, {"Chi Square Analysis", " 10 20", " 30 40", "", "chi square is 0.79", "p is .373"});
  EXPECT_EQ(run.Foot(kWhite), "-anykey to continue-");
  // Counting dots over the whole canvas also catches colour outside the lines read above.
  for (int colour : {kBlue, kRed, kYellow}) EXPECT_EQ(DotsOfColour(run.h.platform.canvas, colour), 0);
}

TEST_P(ChiSquarePages, HashGoesStraightToTheTopRowPage) {
  ChiRun run(GetParam());
  run.h.platform.PressKey('#');
  run.h.Run();
  ExpectLines(run, 0, kWhite, {""});
  ExpectLines(run, 1, kWhite, kTopRowPage);
}

TEST_P(ChiSquarePages, ThreeShowsFourExplanatoryPagesThenTheTopRow) {
  const std::vector<std::vector<std::string>> pages = {
      {"Chi square is useful", "in analysis when traits", "or other variables can", "be classified into",
       "independent categories", "by the clinician."},
      {"For example, an adult", "group could be compared", "to an adolescent group", "in regard to beliefs",
       "about the value of", "family counseling."},
      {"This is a 2 by 2 chi", "square. You have two", "rows (usually groups)", "& two columns (perhaps",
       "the variables classified", "as high or low)."},
      {"You first enter the two", "variables in the top", "row (with space between", "them) and then enter the",
       "two variables in the", "bottom row."},
  };
  // The last pass, with shown equal to the number of pages, turns the fourth page too and so must
  // find the top row page.
  for (std::size_t shown = 0; shown <= pages.size(); ++shown) {
    ChiRun run(GetParam());
    run.h.platform.PressKey('3');
    for (std::size_t k = 0; k < shown; ++k) run.h.platform.PressKey('x');
    run.h.Run();
    if (shown == pages.size()) {
      ExpectLines(run, 1, kWhite, kTopRowPage);
      continue;
    }
    ExpectLines(run, 0, kWhite, pages[shown]);
    // Only the last page offers the space bar as the way to the menu, so its foot prompt differs.
    EXPECT_EQ(run.Foot(), shown == 3 ? "-anykey continue: space bar menu-" : "-anykey to continue-");
  }
}

TEST_P(ChiSquarePages, BottomRowPageFollowsTheTopRow) {
  ChiRun run(GetParam());
  run.h.platform.PressKey('#');
  // The row is split at its first space, so the second number is read from "  34 x": the blanks
  // before it are skipped and the letter after it is ignored.
  run.h.platform.Type("12  34 x\r");
  run.h.Run();
  ExpectLines(run, 1, kWhite, {"Enter the two numbers", "for the 2nd row (with", "space between) and", "then press return."});
  EXPECT_EQ(run.h.q->chiSquare.table.a, 12);
  EXPECT_EQ(run.h.q->chiSquare.table.b, 34);
}

TEST_P(ChiSquarePages, TheMenuAfterTheResultHasFiveLines) {
  ChiRun run(GetParam());
  EnterTable(run.h, "10 20", "30 40");
  run.h.platform.PressKey('x');
  run.h.Run();
  ExpectLines(run, 0, kWhite, kNextMenu);
  // An empty sixth row shows that the menu ends after its five lines.
  EXPECT_EQ(run.Line(5, kWhite), "");
}

// Keys 3 and 4 after a result: each page in turn, white from the top, ending in the foot
// prompt, and after the last the menu again.
struct FurtherChoice {
  char key;
  // The expected pages come from the same function the dialogue calls, so this checks how they are
  // shown, not whether their figures are right.
  std::vector<FigurePage> (*pages)(const TwoByTwoCells&);
};

TEST_P(ChiSquarePages, KeysThreeAndFourShowTheirPagesThenTheMenu) {
  for (const FurtherChoice choice : {FurtherChoice{'3', MoreOnTablePages}, FurtherChoice{'4', ReadAsTestPages}}) {
    const std::vector<FigurePage> pages = choice.pages({10, 20, 30, 40});
    // Without this, an empty list of pages would let the loop pass after checking the menu alone.
    ASSERT_GE(pages.size(), 4u);
    for (std::size_t shown = 0; shown <= pages.size(); ++shown) {
      ChiRun run(GetParam());
      EnterTable(run.h, "10 20", "30 40");
      run.h.platform.PressKey('x');
      run.h.platform.PressKey(choice.key);
      for (std::size_t k = 0; k < shown; ++k) run.h.platform.PressKey('x');
      run.h.Run();
      SCOPED_TRACE(testing::Message() << "key " << choice.key << " page " << shown);
      if (shown == pages.size()) {
        ExpectLines(run, 0, kWhite, kNextMenu);
        continue;
      }
      ExpectLines(run, 0, kWhite, pages[shown]);
      // The row just below the page's last line must be empty, so a line too many is noticed.
      EXPECT_EQ(run.Line(static_cast<int>(pages[shown].size()), kWhite), "");
      EXPECT_EQ(run.Foot(), "-anykey to continue-");
      EXPECT_FALSE(run.h.ended);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(PrintSizes, ChiSquarePages, testing::Values(kMedium, kLarge));

// Every page of every table of the reference cases, drawn at large print: at most five lines
// above the foot prompt, each read back whole off the canvas.
TEST(ChiSquareFurther, EveryPageFitsAtLargePrint) {
  // The tables cover cells of 0, small cells, equal cells and the largest count. None has a row or
  // column total of 0, since such a table would be refused before these pages.
  const char* tables[][2] = {{"10 20", "30 40"}, {"50 10", "10 50"}, {"2 8", "10 5"},   {"0 10", "8 12"},
                             {"12 0", "5 9"},    {"32767 0", "0 32767"}, {"10 30", "25 15"}, {"5 5", "5 6"}};
  for (const auto& table : tables) {
    for (const char key : {'3', '4'}) {
      // A first run up to the result supplies the cells as the dialogue parsed them, from which
      // the expected pages are built.
      ChiRun probe(kLarge);
      EnterTable(probe.h, table[0], table[1]);
      probe.h.Run();
      const ChiSquareTable& t = probe.h.q->chiSquare.table;
      const TwoByTwoCells cells{t.a, t.b, t.c, t.d};
      const std::vector<FigurePage> pages = key == '3' ? MoreOnTablePages(cells) : ReadAsTestPages(cells);
      for (std::size_t shown = 0; shown < pages.size(); ++shown) {
        ChiRun run(kLarge);
        EnterTable(run.h, table[0], table[1]);
        // The first x leaves the result, the key chooses the set of pages, and each further x
        // turns one page.
        run.h.platform.Type(std::string("x") + key + std::string(shown, 'x'));
        run.h.Run();
        SCOPED_TRACE(testing::Message() << table[0] << " / " << table[1] << " key " << key << " page " << shown);
        ASSERT_LE(pages[shown].size(), 5u);
        for (std::size_t row = 0; row < pages[shown].size(); ++row) {
          EXPECT_LE(pages[shown][row].size(), 25u);
          EXPECT_EQ(run.Line(static_cast<int>(row), kWhite), pages[shown][row]) << run.Saved("further");
        }
        // The position after the last line may reach the foot line but not pass it, or the text
        // would run into the prompt.
        EXPECT_LE(kLarge.LineY(static_cast<int>(pages[shown].size())), 322);  // the foot line's y
        EXPECT_EQ(run.Foot(), "-anykey to continue-");
      }
    }
  }
}

TEST(ChiSquareFurther, SpaceBarOnANewPageLeavesForTheExitScreen) {
  // The space bar is tried on the first and second pages of key 3 and on the first and fourth of
  // key 4.
  for (const char* keys : {"x3 ", "x3x ", "x4 ", "x4xxx "}) {
    ChiRun run(kMedium);
    EnterTable(run.h, "10 20", "30 40");
    run.h.platform.Type(keys);
    run.h.Run();
    EXPECT_TRUE(run.h.ended) << keys;
  }
}

TEST(ChiSquareFurther, AfterThePagesOneAndTwoBehaveAsBefore) {
  ChiRun again(kMedium);
  EnterTable(again.h, "10 20", "30 40");
  // The runs of x must cover the pages of each choice. With too few, the next digit would turn a
  // page instead of choosing from the menu; spare ones do no harm, because the menu ignores x.
  again.h.platform.Type("x3xxxxxx4xxxx1" "5 15\r" "20 10\r");
  again.h.Run();
  ExpectLines(again, 1, kWhite, {" 5 15", " 20 10"});
  // Here the cell of 5 brings the correction, half the total of 50. |5 * 10 - 15 * 20| = 250, less
  // 25 is 225, and 225 * 225 * 50 / (25 * 25 * 30 * 20) = 6.75.
  ExpectLines(again, 4, kRed, {"chi square is 6.75", "p is .009"});

  ChiRun menu(kMedium);
  EnterTable(menu.h, "10 20", "30 40");
  menu.h.platform.Type("x4xxxx3xxxxxx2");
  menu.h.Run();
  EXPECT_EQ(menu.Line(0, kBlue), "CLINICAL INFERENCE");
}

TEST(ChiSquareFurther, PagesAreSpokenLineByLineEachWithItsFootPrompt) {
  ChiRun run(kMedium, 1);
  EnterTable(run.h, "10 20", "30 40");
  run.h.platform.Type("x3");
  run.h.Run();
  std::vector<std::string> spoken = run.h.Spoken();
  // The menu's last line marks where the further page's speech begins; what follows it is first
  // the menu's own stop.
  const auto menu = std::find(spoken.begin(), spoken.end(), "4: read as a test  \r\n");
  ASSERT_NE(menu, spoken.end());
  const std::vector<std::string> tail(menu + 1, spoken.end());
  // An expected count is row total times column total over the total: 30 * 40 / 100 = 12 and 30 *
  // 60 / 100 = 18, then 28 and 42 for the bottom row.
  const std::vector<std::string> expected = {".\r\n", ".expected counts:  \r\n", "12point zero zero and 18point zero zero  \r\n",
                                             "28point zero zero and 42point zero zero  \r\n",
                                             "-anykey to continue-  \r\n", ".\r\n"};
  EXPECT_EQ(tail, expected);
}

TEST(ChiSquareEntry, EchoIsTheLineAsTypedTwoLinesBelowThePrompt) {
  ChiRun run(kMedium, 1);
  // Both numbers are halves, to show rounding to the even neighbour: 2.5 gives 2 and -3.5 gives
  // -4. The negative cell is not refused yet, as the range is checked only after the bottom row.
  run.h.platform.Type("2.5  -3.5 x\r");
  // The step alone, so that its page stays up: it hands on to the bottom row.
  EXPECT_EQ(AskTopRow(*run.h.q).run, AskBottomRow);
  // Row 0 is empty, the prompt takes rows 1 to 4 and row 5 is skipped, which puts the echo on row
  // 6.
  EXPECT_EQ(run.Line(6, kWhite), "2.5  -3.5 x") << run.Saved("echo");
  EXPECT_EQ(run.Line(5, kWhite), "");
  EXPECT_EQ(run.h.q->chiSquare.table.a, 2);
  EXPECT_EQ(run.h.q->chiSquare.table.b, -4);
  EXPECT_GE(run.h.platform.clockMs, 400);  // the pause after the echo
  const std::vector<std::string> spoken = run.h.Spoken();
  ASSERT_GE(spoken.size(), 2u);
  EXPECT_EQ(spoken[spoken.size() - 2], ".2point5 -3point5 x  \r\n");
  EXPECT_EQ(spoken.back(), ".\r\n");
}

TEST(ChiSquareEntry, CommaEndsTheTypedRow) {
  ChiRun run(kMedium);
  // With no space in the line, the second number is read from empty text and becomes 0. The 34
  // does not spill into the bottom row either.
  EnterTable(run.h, "12,34", "5 6");
  run.h.Run();
  EXPECT_EQ(run.Line(1, kWhite), " 12 0");
  EXPECT_EQ(run.Line(2, kWhite), " 5 6");
}

TEST(ChiSquareSpeech, WholeTableIsSpokenLineByLineWithItsStops) {
  ChiRun run(kMedium, 1);
  EnterTable(run.h, "10 20", "30 40");
  run.h.platform.PressKey('x');
  run.h.Run();
  std::vector<std::string> spoken = run.h.Spoken();
  // Checked with ASSERT, since erasing seven entries from a shorter list would be undefined.
  ASSERT_GE(spoken.size(), 7u);
  spoken.erase(spoken.begin(), spoken.begin() + 7);  // the main menu
  const std::vector<std::string> expected = {
      ".enter the two numbers  \r\n", "for the top row (with  \r\n", "space between) and then  \r\n",
      "press return.  \r\n", ".\r\n", ".10 20  \r\n", ".\r\n",
      ".enter the two numbers  \r\n", "for the 2nd row (with  \r\n", "space between) and  \r\n",
      "then press return.  \r\n", ".\r\n", ".30 40  \r\n", ".\r\n",
      ".chi square analysis  \r\n", "10 20  \r\n", "30 40  \r\n", "chi square is 0point79  \r\n", ".\r\n",
      ".p is point.373  \r\n", ".\r\n", ".-anykey to continue-  \r\n", ".\r\n",
      ".select:  \r\n", "1: more chi square  \r\n", "2: return to menu  \r\n",
      "3: more on this table  \r\n", "4: read as a test  \r\n", ".\r\n",
  };
  EXPECT_EQ(spoken, expected);
}

TEST(ChiSquareSpeech, FirstExplanatoryPageLeavesItsStopToTheFootPrompt) {
  ChiRun run(kMedium, 1);
  run.h.platform.PressKey('3');
  run.h.platform.Type("xxx");
  run.h.Run();
  std::vector<std::string> spoken = run.h.Spoken();
  ASSERT_GE(spoken.size(), 7u);
  spoken.erase(spoken.begin(), spoken.begin() + 7);
  // The first page's foot prompt follows its last line directly, while on the other pages a stop
  // comes between them.
  const std::vector<std::string> expected = {
      ".chi square is useful  \r\n", "in analysis when traits  \r\n", "or other variables can  \r\n",
      "be classified into  \r\n", "independent categories  \r\n", "by the clinician.  \r\n",
      "-anykey to continue-  \r\n", ".\r\n",
      ".for example, an adult  \r\n", "group could be compared  \r\n", "to an adolescent group  \r\n",
      "in regard to beliefs  \r\n", "about the value of  \r\n", "family counseling.  \r\n", ".\r\n",
      ".-anykey to continue-  \r\n", ".\r\n",
      ".this is a 2 by 2 chi  \r\n", "square. you have two  \r\n", "rows (usually groups)  \r\n",
      "& two columns (perhaps  \r\n", "the variables classified  \r\n", "as high or low).  \r\n", ".\r\n",
      ".-anykey to continue-  \r\n", ".\r\n",
      ".you first enter the two  \r\n", "variables in the top  \r\n", "row (with space between  \r\n",
      "them) and then enter the  \r\n", "two variables in the  \r\n", "bottom rowpoint  \r\n", ".\r\n",
      ".-anykey continue: space bar menu-  \r\n", ".\r\n",
  };
  EXPECT_EQ(spoken, expected);
}

TEST(ChiSquareIntro, SpaceBarLeavesForTheExitScreenThenTheMenu) {
  for (int page = 1; page <= 4; ++page) {
    ChiRun run(kMedium);
    run.h.platform.PressKey('3');
    for (int k = 1; k < page; ++k) run.h.platform.PressKey('x');
    run.h.platform.PressKey(' ');
    run.h.Run();
    // On the first three pages the space bar ends in the exit screen; on the fourth it returns to
    // the main menu and the run goes on.
    EXPECT_EQ(run.h.ended, page < 4) << "page " << page;
    if (page == 4) {
      EXPECT_EQ(run.Line(0, kBlue), "CLINICAL INFERENCE");
    }
  }
}

TEST(ChiSquareResult, SpaceBarLeavesForTheExitScreen) {
  ChiRun run(kMedium);
  EnterTable(run.h, "10 20", "30 40");
  run.h.platform.PressKey(' ');
  run.h.Run();
  EXPECT_TRUE(run.h.ended);
}

TEST(ChiSquareNextMenu, OnlyOneToFourLeave) {
  ChiRun run(kMedium);
  EnterTable(run.h, "10 20", "30 40");
  // The literal is split before the 0 because a hex escape takes every hex digit that follows it,
  // so "\x1b0" would be read as a single character.
  run.h.platform.Type("x 5#!\r\x1b" "0");
  run.h.platform.PressExtended(59);
  run.h.Run();
  EXPECT_FALSE(run.h.ended);
  ExpectLines(run, 0, kWhite, kNextMenu);

  ChiRun menu(kMedium);
  EnterTable(menu.h, "10 20", "30 40");
  // The space bar leaves from pages with a foot prompt, but this menu passes over it and waits for
  // the 2.
  menu.h.platform.Type("x 2");
  menu.h.Run();
  EXPECT_EQ(menu.Line(0, kBlue), "CLINICAL INFERENCE");
}

TEST(ChiSquareNextMenu, OneStartsANewTableThatOverwritesTheOld) {
  ChiRun run(kMedium);
  EnterTable(run.h, "10 20", "30 40");
  run.h.platform.Type("x1" "5 15\r" "20 10\r");
  run.h.Run();
  ExpectLines(run, 1, kWhite, {" 5 15", " 20 10"});
  ExpectLines(run, 4, kRed, {"chi square is 6.75", "p is .009"});
}


TEST(ChiSquareResult, ZeroStatisticShowsPOneThroughTheMask) {
  ChiRun run(kMedium);
  // With equal products the difference is 0, and with no cell below 10 there is no correction, so
  // the statistic is exactly 0 and p is returned as 1 without the series.
  EnterTable(run.h, "10 10", "10 10");
  run.h.Run();
  ExpectLines(run, 4, kRed, {"chi square is 0.00", "p is %1.000"});  // 1 does not fit ".###"
  EXPECT_EQ(run.h.q->chiSquare.table.pValue, 1);
}

TEST(ChiSquareResult, LargestTableShowsANumberForP) {
  ChiRun run(kMedium);
  // The cells of 0 bring a correction of 65534 / 2 = 32767, and the statistic comes to 2 * 32766 *
  // 32766 / 32767, about 65530.00. For p it is held at 1400, which keeps the series within the
  // range of a double.
  EnterTable(run.h, "32767 0", "0 32767");
  run.h.Run();
  EXPECT_EQ(run.Line(4, kRed), "chi square is %65530.00") << run.Saved("largest");  // every digit kept
  EXPECT_EQ(run.Line(5, kRed), "p is .000") << run.Saved("largest");
}

// A table the dialogue must refuse: the two rows as typed, and the two lines of the page expected
// in answer.
struct RefusedTable {
  const char* name;
  const char* top;
  const char* bottom;
  const char* first;
  const char* second;
};

// GoogleTest finds this by its name and signature, and prints the case's name in place of the
// struct's bytes.
void PrintTo(const RefusedTable& c, std::ostream* out) { *out << c.name; }

constexpr const char* kCountFirst = "EACH COUNT MUST BE FROM";
constexpr const char* kCountSecond = "0 TO 32767.  TRY AGAIN.";
constexpr const char* kTotalFirst = "A ROW OR COLUMN TOTAL";
constexpr const char* kTotalSecond = "IS 0.  TRY AGAIN.";

class RefusedTables : public testing::TestWithParam<RefusedTable> {};

TEST_P(RefusedTables, ShowTheirPageBeforeAnyComputationThenAskAgain) {
  const RefusedTable& c = GetParam();
  ChiRun run(kMedium);
  EnterTable(run.h, c.top, c.bottom);
  run.h.Run();
  ExpectLines(run, 0, kWhite, {c.first, c.second});
  EXPECT_EQ(run.Foot(), "-anykey to continue-");
  // The total is the first value ComputeChiSquare sets, so one still at its initial 0 shows that
  // it was not called.
  EXPECT_EQ(run.h.q->chiSquare.table.total, 0);  // nothing was computed
  EXPECT_EQ(run.h.q->chiSquare.table.chiSquare, 0);

  // The same refusal is reached in two further runs, one left with an ordinary key and one with
  // the space bar.
  ChiRun again(kMedium);
  EnterTable(again.h, c.top, c.bottom);
  again.h.platform.PressKey('x');
  again.h.Run();
  ExpectLines(again, 1, kWhite, kTopRowPage);

  ChiRun leave(kMedium);
  EnterTable(leave.h, c.top, c.bottom);
  leave.h.platform.PressKey(' ');
  leave.h.Run();
  EXPECT_TRUE(leave.h.ended);
}

// The range is checked before the totals, so "0 0" over "-1 2" gets the count page although its
// top row adds up to 0. A lone "0" leaves the second number 0 as well, and letters read as 0, so
// both end on the totals page.
INSTANTIATE_TEST_SUITE_P(
    Rows, RefusedTables,
    testing::Values(RefusedTable{"NegativeTop", "-5 7", "1 1", kCountFirst, kCountSecond},
                    RefusedTable{"NegativeBottom", "1 1", "1 -1", kCountFirst, kCountSecond},
                    RefusedTable{"TooLargeTop", "32768 1", "1 1", kCountFirst, kCountSecond},
                    RefusedTable{"TooLargeBottom", "1 1", "1 99999", kCountFirst, kCountSecond},
                    RefusedTable{"TooSmall", "1 1", "-40000 1", kCountFirst, kCountSecond},
                    RefusedTable{"NegativeBeforeZeroTotal", "0 0", "-1 2", kCountFirst, kCountSecond},
                    RefusedTable{"ZeroRow", "0 0", "5 5", kTotalFirst, kTotalSecond},
                    RefusedTable{"ZeroBottomRow", "5 5", "0", kTotalFirst, kTotalSecond},
                    RefusedTable{"ZeroColumn", "0 5", "0 5", kTotalFirst, kTotalSecond},
                    RefusedTable{"Letters", "abc def", "ghi jkl", kTotalFirst, kTotalSecond}));

TEST(RefusedTables, TheNextTableStartsUnmarked) {
  ChiRun run(kMedium);
  // 40000 is stored as 0 and only the mark records it. AskTopRow clears the mark; if it stayed
  // set, the good table typed next would be refused too.
  EnterTable(run.h, "40000 1", "1 1");
  run.h.platform.Type("x" "10 20\r" "30 40\r");
  run.h.Run();
  EXPECT_EQ(run.Line(0, kBlue), "Chi Square Analysis") << run.Saved("after-refusal");
  EXPECT_EQ(run.Line(4, kRed), "chi square is 0.79");
}

TEST(RefusedTables, TheCountPageIsSpokenAndEndsInTheFootPrompt) {
  ChiRun run(kMedium, 1);
  EnterTable(run.h, "-5 7", "1 1");
  run.h.Run();
  const std::vector<std::string> spoken = run.h.Spoken();
  ASSERT_GE(spoken.size(), 4u);
  // The refusal asks for no stop after its lines, so the last four entries are its two lines, the
  // foot prompt and the prompt's stop.
  const std::vector<std::string> tail(spoken.end() - 4, spoken.end());
  EXPECT_EQ(tail, (std::vector<std::string>{".each count must be from  \r\n", "0 to 32767. try again.  \r\n",
                                            "-anykey to continue-  \r\n", ".\r\n"}));
}

}  // namespace
