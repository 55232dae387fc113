// The binomial dialogue driven whole through the test backend: keys from the main menu,
// typed lines, then the pages read back off the canvas and the bytes that reached VX.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analyses/binomial_dialogue.h"
#include "testing/harness.h"
#include "testing/page_reader.h"
#include "testing/screen.h"

namespace {

// A print size, in colour or monochrome.
struct Print : PrintSize {
  // An int rather than a bool because it is handed on as a number to the settings text; the prints
  // that leave it out are in colour.
  int monochrome = 0;

  // Hides the base function of the same name, so a caller gives the voice alone and cannot forget
  // the monochrome setting.
  std::string Settings(int voice = 0) const { return PrintSize::Settings(voice, monochrome); }
  PageReader Reader(const Harness& h) const { return {h.platform.canvas, *this, monochrome != 0}; }
};

// Works on its own copy, so kLarge and kMedium keep their names. The new name tells the monochrome
// prints apart in failure messages and in the names of saved pages.
constexpr PrintSize Named(PrintSize size, const char* name) {
  size.name = name;
  return size;
}

// The inner value fills the PrintSize base; monochrome keeps its default of 0 in these three and
// is set to 1 in the two below.
constexpr Print kSmallPrint{kSmall}, kMediumPrint{kMedium}, kLargePrint{kLarge};
constexpr Print kLargeMono{Named(kLarge, "large_monochrome"), 1};
constexpr Print kMediumMono{Named(kMedium, "medium_monochrome"), 1};

// Starts QUILMOR at the given print, queues the keys and runs from the main menu until the
// keys run out.
void Drive(Harness& h, const Print& p, std::string_view keys, int voice = 0) {
  // The keys are queued before Run, which goes on until none are left. The last key therefore
  // decides which page stays on the canvas: a test that wants the next page has to supply the key
  // that leaves this one.
  h.Start(p.Settings(voice));
  h.platform.Type(keys);
  h.Run();
}

// Lines count from 0 at the top of the page, and the text is read in the one colour given, so a
// comparison checks the ink as well as the words.
std::string Line(const Harness& h, const Print& p, int line, int colour) { return p.Reader(h).Line(line, colour); }
std::string Foot(const Harness& h, const Print& p) { return p.Reader(h).Foot(); }
// The lines of a page from its top line on, in one ink.
std::vector<std::string> Lines(const Harness& h, const Print& p, int first, int count, int colour) {
  return p.Reader(h).Lines(first, count, colour);
}

using Texts = std::vector<std::string>;

// The four red lines of the result page, below the title and an empty line.
Texts ResultLines(const Harness& h, const Print& p) { return Lines(h, p, 2, 4, 4); }
// Builds the expected lines in the order of the page. The third is the same for each pair of
// numbers, so callers give the other three.
Texts ResultLines(std::string_view ofSuccesses, std::string_view inTrials, std::string_view chance) {
  return {std::string(ofSuccesses), std::string(inTrials), "trials by chance", std::string(chance)};
}

// The utterances after the main menu's seven, or the last `count` of them.
constexpr size_t kMenuUtterances = 7;
Texts SpokenAfterMenu(const Harness& h) {
  Texts spoken = h.Spoken();
  // With fewer than seven utterances begin() + 7 would lie past the end; the empty list makes the
  // comparison fail instead.
  return spoken.size() < kMenuUtterances ? Texts{} : Texts(spoken.begin() + kMenuUtterances, spoken.end());
}
Texts LastSpoken(const Harness& h, size_t count) {
  Texts spoken = h.Spoken();
  // The count is capped at the number spoken, so asking for more returns them all and does not
  // step in front of the first.
  return Texts(spoken.end() - static_cast<long>(std::min(count, spoken.size())), spoken.end());
}

// True when no dot of the rows from `top` to `bottom` (not included) is lit.
bool RowsEmpty(const Canvas& canvas, int top, int bottom) {
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < kCanvasWidth; ++x)
      if (canvas.At(x, y) != 0) return false;
  return true;
}

// The console's typed echo takes the first 14 rows; the rest above the first prompt line
// stays empty.
constexpr int kConsoleRows = 14;

// ---- The result page ------------------------------------------------------------------

class ResultPage : public testing::TestWithParam<Print> {};

TEST_P(ResultPage, TitleInBlueThenFourRedLinesBelowAnEmptyLine) {
  const Print& p = GetParam();
  Harness h;
  // The @ key skips the explanatory pages, and each \r ends a typed line. No key follows for the
  // foot prompt, so the result page is still up when the keys run out.
  Drive(h, p, "@10\r8\r");
  const Canvas& canvas = h.platform.canvas;
  EXPECT_EQ(Line(h, p, 0, 1), "BINOMIAL EXPANSION") << SavePage(canvas, std::string("binomial-result-") + p.name);
  EXPECT_TRUE(RowsEmpty(canvas, 10 + 8 * p.sy, p.LineY(2)));
  EXPECT_EQ(ResultLines(h, p), ResultLines("Probability of 8", "successes in 10", "is .05"));
  EXPECT_EQ(Foot(h, p), "-anykey to continue-");
  // The result step sets the ink back to 15 after the red lines; otherwise the pages after it
  // would start in red.
  EXPECT_EQ(h.q->page.inkColour, 15);
  if (p.monochrome) {
    // The counts cannot be negative, so a sum of 0 means that none of the three colours was drawn.
    EXPECT_EQ(DotsOfColour(canvas, 1) + DotsOfColour(canvas, 4) + DotsOfColour(canvas, 14), 0);
  } else {
    // Nothing of the page but the title is blue, nothing but the four lines red.
    EXPECT_EQ(DotsOfColour(canvas, 15), 0);
  }
  // Running out of keys at the foot prompt must not count as leaving the program.
  EXPECT_FALSE(h.ended);
}

INSTANTIATE_TEST_SUITE_P(PrintSizes, ResultPage, testing::Values(kSmallPrint, kMediumPrint, kLargePrint, kLargeMono, kMediumMono));

struct Pair {
  // The numbers are kept as text because the reading of typed entries is under test too: "8abc"
  // and ".8e1" both have to arrive as 8.
  const char* trials;  // as typed
  const char* successes;
  const char* ofSuccesses;  // the lines of the page
  const char* inTrials;
  const char* chance;
};

// GoogleTest finds this by the argument's type, so it has to stay in the namespace of Pair;
// without it a failure would show the parameter as raw bytes.
void PrintTo(const Pair& c, std::ostream* out) { *out << c.trials << " trials, " << c.successes << " successes"; }

class ResultValue : public testing::TestWithParam<Pair> {};

// One print size is enough here, since ResultPage covers the layout at the others; this test is
// about the numbers and their rounding.
TEST_P(ResultValue, ShowsTheTypedNumbersAndTheChanceToTwoDecimals) {
  const Pair& c = GetParam();
  Harness h;
  Drive(h, kMediumPrint, std::string("@") + c.trials + "\r" + c.successes + "\r");
  EXPECT_EQ(Line(h, kMediumPrint, 0, 1), "BINOMIAL EXPANSION");
  EXPECT_EQ(ResultLines(h, kMediumPrint), ResultLines(c.ofSuccesses, c.inTrials, c.chance))
      << SavePage(h.platform.canvas, "binomial-value");
}

// The chances are the exact tails, the sums of C(n, j) / 2^n for j = 0 to n - k: 56/1024,
// 1/1024, 1024/1024 capped at .99, 638/1024, 1/2, .0284, .5398, .5370, .0028; for 10.5
// trials the sum 2^-10.5 (1 + 10.5 + 10.5 * 9.5 / 2) = .0424.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ResultValue,
    testing::Values(Pair{"10", "8", "Probability of 8", "successes in 10", "is .05"},
                    Pair{"10", "10", "Probability of 10", "successes in 10", "is .00"},
                    Pair{"10", "0", "Probability of 0", "successes in 10", "is .99"},
                    Pair{"10", "5", "Probability of 5", "successes in 10", "is .62"},
                    Pair{"1", "1", "Probability of 1", "successes in 1", "is .50"},
                    Pair{"100", "60", "Probability of 60", "successes in 100", "is .03"},
                    Pair{"100", "50", "Probability of 50", "successes in 100", "is .54"},
                    Pair{"116", "58", "Probability of 58", "successes in 116", "is .54"},
                    Pair{"200", "120", "Probability of 120", "successes in 200", "is .00"},
                    Pair{"0", "0", "Probability of 0", "successes in 0", "is .99"},
                    Pair{"10.5", "8", "Probability of 8", "successes in 10.5", "is .04"},
                    // A negative number follows the words without a blank; past the tenth
                    // step the terms are zero and the sum stays 1.
                    Pair{"10", "-3", "Probability of-3", "successes in 10", "is .99"},
                    // The typed entries are read up to their first character that is no
                    // part of a number.
                    Pair{"10 trials", "8abc", "Probability of 8", "successes in 10", "is .05"},
                    Pair{"1e1", ".8e1", "Probability of 8", "successes in 10", "is .05"}));

// ---- Prompt pages and their echoes ------------------------------------------------------

struct Echo {
  const char* typed;
  // The line as drawn, including the blank that a number without a minus has in the sign's place.
  const char* shown;
  double value;
};

void PrintTo(const Echo& e, std::ostream* out) { *out << '"' << e.typed << '"'; }

class TrialsEcho : public testing::TestWithParam<Echo> {};

// The step is called directly instead of through Run. Run would go on to the page for the
// successes, which clears the canvas and takes the echo with it.
TEST_P(TrialsEcho, ShowsTheNumberReadOneEmptyLineBelowThePrompt) {
  const Echo& e = GetParam();
  for (const Print& p : {kMediumPrint, kLargePrint}) {
    Harness h;
    h.Start(p.Settings());
    h.platform.Type(std::string(e.typed) + "\r");
    AskTrials(*h.q);  // runs the page whole, then returns the next step
    EXPECT_EQ(Lines(h, p, 1, 2, 15), (Texts{"Enter number of trials", "and press return."})) << p.name;
    EXPECT_TRUE(RowsEmpty(h.platform.canvas, p.LineY(3), p.LineY(4))) << p.name;
    EXPECT_EQ(Line(h, p, 4, 15), e.shown) << p.name << SavePage(h.platform.canvas, "binomial-echo");
    // Exact comparison is sound because the values used, 10.5 and 0.5 among them, have exact
    // binary forms.
    EXPECT_EQ(h.q->binomial.trials, e.value);
  }
}

// Reading stops at the first character that is no part of a number, so "1,000" gives 1. An empty
// entry or one that starts with a letter gives 0 and is echoed as 0, not refused.
INSTANTIATE_TEST_SUITE_P(Typed, TrialsEcho,
                         testing::Values(Echo{"10", " 10", 10}, Echo{"8abc", " 8", 8}, Echo{"10.5", " 10.5", 10.5},
                                         Echo{"-3", "-3", -3}, Echo{"", " 0", 0}, Echo{"abc", " 0", 0},
                                         Echo{"1,000", " 1", 1}, Echo{"  .5", " .5", 0.5}));

TEST(BinomialPrompts, ShiftedMenuKeyGoesStraightToTheTrials) {
  for (const Print& p : {kSmallPrint, kMediumPrint, kLargePrint}) {
    Harness h;
    Drive(h, p, "@");
    EXPECT_TRUE(RowsEmpty(h.platform.canvas, kConsoleRows, p.LineY(1))) << p.name;
    EXPECT_EQ(Lines(h, p, 1, 2, 15), (Texts{"Enter number of trials", "and press return."})) << p.name;
    EXPECT_TRUE(RowsEmpty(h.platform.canvas, p.LineY(3), footLineY)) << p.name;
  }
}

TEST(BinomialPrompts, SuccessesAreAskedOnAPageOfTheirOwn) {
  for (const Print& p : {kMediumPrint, kLargePrint}) {
    Harness h;
    Drive(h, p, "@10\r");
    EXPECT_TRUE(RowsEmpty(h.platform.canvas, kConsoleRows, p.LineY(1))) << p.name;
    EXPECT_EQ(Lines(h, p, 1, 3, 15), (Texts{"Enter number", "of successes", "and press return."})) << p.name;
    EXPECT_TRUE(RowsEmpty(h.platform.canvas, p.LineY(4), footLineY)) << p.name;  // no echo yet
    EXPECT_EQ(h.q->binomial.trials, 10);
  }
}

// ---- Refusals -----------------------------------------------------------------------------

TEST(SuccessesError, MoreSuccessesThanTrialsAsksForBothAgain) {
  // Two runs for each print: the first stops on the refusal, the second adds a key to reach the
  // page after it. The key is x because a space bar would leave the dialogue.
  for (const Print& p : {kMediumPrint, kLargePrint}) {
    Harness h;
    Drive(h, p, "@10\r11\r");
    EXPECT_EQ(Lines(h, p, 0, 3, 15), (Texts{"Number of Successes can", "not be more than number", "of trials.  Try again."}))
        << p.name << SavePage(h.platform.canvas, "binomial-successes-error");
    EXPECT_EQ(Foot(h, p), "-anykey to continue-");

    Harness again;
    Drive(again, p, "@10\r11\rx");
    EXPECT_EQ(Lines(again, p, 1, 2, 15), (Texts{"Enter number of trials", "and press return."})) << p.name;
    EXPECT_TRUE(RowsEmpty(again.platform.canvas, p.LineY(3), footLineY)) << p.name;
  }
}

// Three refusals in a row: 11 is more than 10, .5 more than 0, and -2 more than -3. Each x leaves
// a refusal page. The last pair has the chance .0284, shown as .03, so nothing of the refused
// pairs may be left in the sum.
TEST(SuccessesError, RefusesAsOftenAsNeededThenComputesTheNewPair) {
  Harness h;
  Drive(h, kMediumPrint, "@10\r11\rx" "0\r.5\rx" "-3\r-2\rx" "100\r60\r");
  EXPECT_EQ(ResultLines(h, kMediumPrint), ResultLines("Probability of 60", "successes in 100", "is .03"));
}

// The last six utterances are the three lines, a stop, the foot prompt and a stop. The dot in
// front of a line is part of its utterance, and the text arrives in small letters with the double
// blank after a full stop made single.
TEST(SuccessesError, SpeaksItsLinesAfterTheEchoStopThenAStop) {
  Harness h;
  Drive(h, kMediumPrint, "@10\r11\r", 1);
  EXPECT_EQ(LastSpoken(h, 6),
            (Texts{".number of successes can  \r\n", "not be more than number  \r\n", "of trials. try again.  \r\n",
                   ".\r\n", ".-anykey to continue-  \r\n", ".\r\n"}));
}

struct Meaningless {
  // Both entries in one string, each with its own \r, ready to follow the @ key.
  const char* keys;  // a pair for which the sum has no meaning
};

void PrintTo(const Meaningless& m, std::ostream* out) { *out << m.keys; }

class NoResult : public testing::TestWithParam<Meaningless> {};

// These pairs pass the check of successes against trials, since -300 is not more than -200, and
// are refused by the sum itself. The third line is read to show that the page ends after two.
TEST_P(NoResult, SaysSoThenAsksForBothAgain) {
  for (const Print& p : {kMediumPrint, kLargeMono}) {
    Harness h;
    Drive(h, p, std::string("@") + GetParam().keys);
    EXPECT_EQ(Lines(h, p, 0, 3, 15), (Texts{"THESE NUMBERS GIVE", "NO RESULT.  TRY AGAIN.", ""}))
        << p.name << SavePage(h.platform.canvas, "binomial-no-result");
    EXPECT_EQ(Foot(h, p), "-anykey to continue-") << p.name;
    // Neither blue nor red may appear: the result is tested before the title is drawn, so no part
    // of a result page shows under the refusal.
    EXPECT_EQ(DotsOfColour(h.platform.canvas, 1) + DotsOfColour(h.platform.canvas, 4), 0);

    Harness again;
    Drive(again, p, std::string("@") + GetParam().keys + "x");
    EXPECT_EQ(Lines(again, p, 1, 2, 15), (Texts{"Enter number of trials", "and press return."})) << p.name;
  }
}

// A fractional count whose logarithmic sum reaches a ratio below 0; negative trials whose
// coefficients alternate in sign and grow past the direct sum's bound; a first term of
// 2^2000; more steps than any sum is taken to.
INSTANTIATE_TEST_SUITE_P(Pairs, NoResult,
                         testing::Values(Meaningless{"200.5\r-5\r"}, Meaningless{"-200\r-300\r"},
                                         Meaningless{"-2000\r-2001\r"}, Meaningless{"2e7\r0\r"}));

// The seven start with the echo of the last entry and its stop. A minus leads the echo, so -300 is
// spoken with nothing in front of it.
TEST(NoResult, SpokenAfterTheEchoStop) {
  Harness h;
  Drive(h, kMediumPrint, "@-200\r-300\r", 1);
  EXPECT_EQ(LastSpoken(h, 7),
            (Texts{"-300  \r\n", ".\r\n", ".these numbers give  \r\n", "no result. try again.  \r\n", ".\r\n",
                   ".-anykey to continue-  \r\n", ".\r\n"}));
}

// ---- The explanatory pages ------------------------------------------------------------------

TEST(BinomialIntro, TwoPagesThenTheTrials) {
  // A run for each page, each with one key more than the last, because a run shows just the page
  // on which its keys end.
  for (const Print& p : {kMediumPrint, kLargePrint, kLargeMono}) {
    Harness first;
    Drive(first, p, "2");
    EXPECT_EQ(Lines(first, p, 0, 6, 15), (Texts{"The binomial expansion", "is a powerful tool for", "clinical inference.  You",
                                                "enter the number of", "trials.  Then enter", "number of successes."}))
        << p.name << SavePage(first.platform.canvas, std::string("binomial-intro1-") + p.name);
    EXPECT_EQ(Foot(first, p), "-anykey to continue-") << p.name;

    Harness second;
    Drive(second, p, "2x");
    // The fifth line is read as empty because the first page had six lines: text left there would
    // mean that the page was not cleared.
    EXPECT_EQ(Lines(second, p, 0, 5, 15), (Texts{"The program calculates", "the odds of this", "success rate by", "chance.", ""}))
        << p.name << SavePage(second.platform.canvas, std::string("binomial-intro2-") + p.name);
    EXPECT_EQ(Foot(second, p), "-anykey continue: space bar menu-") << p.name;

    Harness third;
    // Here Enter leaves the second page, so it counts as any key and is not taken as an empty
    // entry for the trials, which would bring up the next prompt.
    Drive(third, p, "2x\r");
    EXPECT_EQ(Lines(third, p, 0, 3, 15), (Texts{"", "Enter number of trials", "and press return."})) << p.name;
  }
}

// These pages speak the foot prompt straight after their lines. The refusal and result pages put a
// stop between, which shows there as a stop of its own and a dot in front of the prompt.
TEST(BinomialIntro, SpokenWithTheMenuStopInFrontOfTheFirstLine) {
  Harness h;
  Drive(h, kMediumPrint, "2x", 1);
  EXPECT_EQ(SpokenAfterMenu(h),
            (Texts{".the binomial expansion  \r\n", "is a powerful tool for  \r\n", "clinical inference. you  \r\n",
                   "enter the number of  \r\n", "trials. then enter  \r\n", "number of successes.  \r\n",
                   "-anykey to continue-  \r\n", ".\r\n", ".the program calculates  \r\n", "the odds of this  \r\n",
                   "success rate by  \r\n", "chance.  \r\n", "-anykey continue: space bar menu-  \r\n", ".\r\n"}));
}

// ---- Leaving from the foot prompts ------------------------------------------------------------

struct Leaving {
  const char* name;
  const char* keys;
  bool ends;  // the exit screen, else the main menu
};

void PrintTo(const Leaving& l, std::ostream* out) { *out << l.name; }

class SpaceBar : public testing::TestWithParam<Leaving> {};

// The space bar has two outcomes: on the second explanatory page it returns to the main menu, on
// the other pages listed below it ends the program. The blank at the end of each key string is
// that key.
TEST_P(SpaceBar, LeavesTheDialogueAtOnce) {
  const Leaving& l = GetParam();
  Harness h;
  Drive(h, kMediumPrint, l.keys);
  EXPECT_EQ(h.ended, l.ends);
  if (l.ends) {
    EXPECT_EQ(h.q->exitPasses, 2);
  } else {
    EXPECT_EQ(Line(h, kMediumPrint, 0, 1), "CLINICAL INFERENCE");
    // No pass of the exit screen may have run on the way back to the main menu.
    EXPECT_EQ(h.q->exitPasses, 0);
  }
}

// The lambda turns each name into part of the test's name, so names have to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Pages, SpaceBar,
                         testing::Values(Leaving{"intro_first_page", "2 ", true},
                                         Leaving{"intro_second_page", "2x ", false},
                                         Leaving{"successes_error", "@10\r11\r ", true},
                                         Leaving{"result", "@10\r8\r ", true}),
                         [](const testing::TestParamInfo<Leaving>& info) { return info.param.name; });

// ---- The menu after the result -----------------------------------------------------------------

TEST(BinomialNextMenu, OffersMoreTheMenuOrHowItWasFound) {
  // The x leaves the result page. The fifth line is read as empty to show that the menu ends after
  // four.
  for (const Print& p : {kMediumPrint, kLargePrint}) {
    Harness h;
    Drive(h, p, "@10\r8\rx");
    EXPECT_EQ(Lines(h, p, 0, 5, 15),
              (Texts{"Select:", "1: more binomial", "2: return to menu", "3: how it was found", ""}))
        << p.name;
    // No red dot may be left, so the result page was cleared before the menu was drawn.
    EXPECT_EQ(DotsOfColour(h.platform.canvas, 4) + DotsOfColour(h.platform.canvas, 14), 0);
  }
}

// The first run stops at the menu and serves as the pattern; the second goes on with keys that the
// menu has no case for. An empty queue shows that they were all taken, and equal dots and speech
// show that none drew or spoke anything. The space bar is among them: here it does not leave, as
// it does at a foot prompt.
TEST(BinomialNextMenu, OtherKeysDoNothing) {
  Harness menu;
  Drive(menu, kMediumPrint, "@10\r8\rx", 1);
  Harness h;
  h.Start(kMediumPrint.Settings(1));
  h.platform.Type("@10\r8\rx 4a\r\x1b");
  h.platform.PressExtended(59);
  h.Run();
  EXPECT_FALSE(h.ended);
  EXPECT_TRUE(h.platform.keys.empty());
  EXPECT_EQ(h.platform.canvas.dots, menu.platform.canvas.dots);
  EXPECT_EQ(h.Spoken(), menu.Spoken());
}

TEST(BinomialNextMenu, KeyOneAsksForTrialsAgainKeyTwoReturnsToTheMenu) {
  Harness more;
  // The x leaves the result page, the blank is ignored by the menu and the 1 is its choice.
  Drive(more, kMediumPrint, "@10\r8\rx 1");
  EXPECT_EQ(Lines(more, kMediumPrint, 0, 3, 15), (Texts{"", "Enter number of trials", "and press return."}));

  Harness back;
  Drive(back, kMediumPrint, "@10\r8\rx 2");
  EXPECT_EQ(Line(back, kMediumPrint, 0, 1), "CLINICAL INFERENCE");
  EXPECT_FALSE(back.ended);

  // A second pair after key 1 is computed afresh.
  Harness second;
  // The keys after x are read as 1 for the menu, then 100 as the trials and 50 as the successes.
  // The expected .54 is the tail .5398, where the first pair gave .05.
  Drive(second, kMediumPrint, "@10\r8\rx1100\r50\r");
  EXPECT_EQ(ResultLines(second, kMediumPrint), ResultLines("Probability of 50", "successes in 100", "is .54"));
}

// ---- Speech -------------------------------------------------------------------------------------

TEST(BinomialSpeech, EveryLineEchoAndStopInOrder) {
  // The entry 8abc is echoed, spoken and computed as 8. Each page's first line has a dot in front,
  // and .05 is spoken as "point zero5".
  Harness h;
  Drive(h, kMediumPrint, "@10\r8abc\rx", 1);
  EXPECT_EQ(SpokenAfterMenu(h),
            (Texts{".enter number of trials  \r\n", "and press return.  \r\n", "10  \r\n", ".\r\n",
                   ".enter number  \r\n", "of successes  \r\n", "and press return.  \r\n", "8  \r\n", ".\r\n",
                   ".binomial expansion  \r\n", "probability of 8  \r\n", "successes in 10  \r\n",
                   "trials by chance  \r\n", "is point zero5  \r\n", ".\r\n", ".-anykey to continue-  \r\n", ".\r\n",
                   ".select:  \r\n", "1: more binomial  \r\n", "2: return to menu  \r\n",
                   "3: how it was found  \r\n", ".\r\n"}));
}

TEST(BinomialSpeech, DecimalEchoesAndResultsAreSpokenWithPoint) {
  Harness h;
  Drive(h, kMediumPrint, "@10.5\r8\r", 1);
  Texts spoken = SpokenAfterMenu(h);
  // A fatal check, so that the index below cannot run past the end and the calls to front() have
  // something to return.
  ASSERT_GT(spoken.size(), 3u);
  // Index 2 is the echo, after the two lines of the prompt.
  EXPECT_EQ(spoken[2], "10point5  \r\n");
  // Counted from the end: the last six begin at the line with the trials, the last four at the
  // chance, which a stop, the foot prompt and a stop follow. The chance for 10.5 trials is .0424,
  // so .04 is spoken.
  EXPECT_EQ(LastSpoken(h, 6).front(), "successes in 10point5  \r\n");
  EXPECT_EQ(LastSpoken(h, 4).front(), "is point zero4  \r\n");
}

}  // namespace
