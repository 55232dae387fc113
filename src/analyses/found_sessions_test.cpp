// Whole sessions through the test backend that go on from a result to how it was found: the
// after-result menu's new key, each page as the canvas shows it, and the way back to the same
// menu, whose other keys do what they did before.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analyses/bayes_dialogue.h"
#include "analyses/binomial_dialogue.h"
#include "platform/core/speech_wording.h"
#include "testing/harness.h"
#include "testing/page_reader.h"
#include "testing/screen.h"

namespace {

using Lines = std::vector<std::string>;

constexpr const char* kOneSign = "!anxiety\r.3\rMMPI score\r.7\r.5\r";
constexpr const char* kThreeSigns = "!anxiety\r.3\rtest\r.7\r.5\rx1interview\r.7\r.5\rx1history\r.7\r.5\r";
constexpr const char* kEightOfTen = "@10\r8\r";

struct Print {
  PrintSize size;
  int monochrome = 0;
};
void PrintTo(const Print& p, std::ostream* out) { *out << p.size.name << (p.monochrome ? " monochrome" : ""); }

const Print kPrints[] = {{kSmall}, {kMedium}, {kLarge}, {kLarge, 1}};

// A QUILMOR that ran the keys from its main menu until they ran out.
struct Visit {
  Visit(const Print& p, const std::string& keys, int voice = 0) : print(p) {
    h.Start(p.size.Settings(voice, p.monochrome));
    h.platform.Type(keys);
    h.Run();
  }
  Harness h;
  Print print;
  PageReader Reader() const { return {h.platform.canvas, print.size, print.monochrome != 0}; }
  Lines Rows(int count) const { return Reader().Lines(0, count); }
  std::string Foot() const { return Reader().Foot(); }
  std::string Saved(const std::string& name) const { return SavePage(h.platform.canvas, name); }
};

// No dot between the page's last line and its foot prompt: the page's lines fit above it.
bool EmptyBelow(const Canvas& canvas, const PrintSize& p, int lines) {
  for (int y = p.LineY(lines); y < footLineY; ++y)
    for (int x = 0; x < kCanvasWidth; ++x)
      if (canvas.At(x, y) != 0) return false;
  return true;
}

// Every page of how the result was found, reached with one key more each time, shows the
// lines given for it in white with "-anykey to continue-" below; one key after the last, the
// after-result menu is back.
void ExpectPagesThenMenu(const Print& p, const std::string& toResult, char key, const std::vector<FigurePage>& pages,
                         const Lines& menu) {
  ASSERT_FALSE(pages.empty());
  for (std::size_t page = 0; page < pages.size(); ++page) {
    SCOPED_TRACE("page " + std::to_string(page + 1));
    Visit run(p, toResult + "x" + key + std::string(page, 'x'));
    const int count = static_cast<int>(pages[page].size());
    ASSERT_LE(count, 5);
    EXPECT_EQ(run.Rows(count), pages[page]) << run.Saved("found-" + std::string(p.size.name) + "-" + std::to_string(page + 1));
    EXPECT_EQ(run.Foot(), "-anykey to continue-");
    EXPECT_TRUE(EmptyBelow(run.h.platform.canvas, p.size, count));
    if (!p.monochrome) {
      EXPECT_EQ(DotsOfColour(run.h.platform.canvas, kRed) + DotsOfColour(run.h.platform.canvas, kBlue), 0);
    }
    EXPECT_EQ(run.h.q->page.inkColour, 15);
  }
  Visit back(p, toResult + "x" + key + std::string(pages.size(), 'x'));
  EXPECT_EQ(back.Rows(static_cast<int>(menu.size())), menu) << back.Saved("found-back");
  EXPECT_FALSE(back.h.ended);
}

const Lines kBayesMenu = {"Select:", "1: more diagnostic signs", "2: new analysis", "3: return to menu",
                          "4: how it was found"};
const Lines kBinomialMenu = {"Select:", "1: more binomial", "2: return to menu", "3: how it was found"};

class FoundPages : public testing::TestWithParam<Print> {};

TEST_P(FoundPages, BayesKeyFourShowsEachPageThenTheSameMenu) {
  Visit result(GetParam(), kOneSign);
  ExpectPagesThenMenu(GetParam(), kOneSign, '4', BayesFoundPages(result.h.q->bayes), kBayesMenu);
}

TEST_P(FoundPages, BayesWithAsManySignsAsThePrintTakes) {
  Visit result(GetParam(), kThreeSigns);
  ASSERT_EQ(result.h.q->bayes.signCount, 3);
  ExpectPagesThenMenu(GetParam(), kThreeSigns, '4', BayesFoundPages(result.h.q->bayes), kBayesMenu);
}

TEST_P(FoundPages, BinomialKeyThreeShowsEachPageThenTheSameMenu) {
  Visit result(GetParam(), kEightOfTen);
  ExpectPagesThenMenu(GetParam(), kEightOfTen, '3', BinomialFoundPages(result.h.q->binomial), kBinomialMenu);
}

INSTANTIATE_TEST_SUITE_P(PrintSizes, FoundPages, testing::ValuesIn(kPrints));

// The pages of the explanatory example as a reader meets them, written out in full.
TEST(FoundPages, TheExamplesPagesReadAsWritten) {
  const Print large{kLarge};
  Visit signPage(large, std::string(kOneSign) + "x4x");
  EXPECT_EQ(signPage.Rows(5),
            (Lines{"Sign 1: MMPI score", "likelihood ratio 1.40", "odds .43 become .60", "probability .30", "becomes .38"}));
  Visit absentPage(large, std::string(kOneSign) + "x4xx");
  EXPECT_EQ(absentPage.Rows(5),
            (Lines{"Without MMPI score:", "likelihood ratio .60", "probability .30", "would become .20", ""}));
  Visit countsPage(large, std::string(kOneSign) + "x4xxx");
  EXPECT_EQ(countsPage.Rows(5), (Lines{"Of 100 people like this", "patient, 30 have anxiety", "and 70 do not. 21 of the",
                                       "30 show MMPI score, and", "35 of the other 70 show"}));
  Visit binomialPage(large, std::string(kEightOfTen) + "x3xxx");
  EXPECT_EQ(binomialPage.Rows(5), (Lines{"56 of the 1,024 equally", "likely outcomes have 8 or", "more successes.",
                                         "112 of them are no more", "likely than 8 successes."}));
}

// ---- The menu's other keys, after the pages as before them --------------------------------

TEST(FoundPages, BayesMenuKeysOneToThreeActAsBefore) {
  const Print medium{kMedium};
  const std::string back = std::string(kOneSign) + "x4" + std::string(BayesFoundPages(Visit(medium, kOneSign).h.q->bayes).size(), 'x');
  Visit more(medium, back + "1");
  EXPECT_EQ(more.Reader().Lines(1, 2), (Lines{"Enter diagnostic sign", "(test, symptom, etc.)"}));
  EXPECT_EQ(more.h.q->bayes.signCount, 2);
  EXPECT_EQ(more.h.q->bayes.prior, 0.375);  // the pages changed nothing of the analysis
  Visit fresh(medium, back + "2");
  EXPECT_EQ(fresh.Reader().Lines(1, 2), (Lines{"Enter name of condition", "then press return."}));
  Visit menu(medium, back + "3");
  EXPECT_EQ(TextAt(menu.h.platform.canvas, 10, 10, 2, 2, 17, kBlue), "CLINICAL INFERENCE");
  // A second sign after the pages: its own pages follow on from the first.
  Visit second(medium, back + "1interview\r.9\r.2\rx4x");
  EXPECT_EQ(second.Rows(5), (Lines{"Sign 1: MMPI score", "likelihood ratio 1.40", "odds .43 become .60",
                                   "probability .30", "becomes .38"}));
  Visit secondSign(medium, back + "1interview\r.9\r.2\rx4xxx");
  EXPECT_EQ(secondSign.Rows(5), (Lines{"Sign 2: interview", "likelihood ratio 4.50", "odds .60 become 2.70",
                                       "probability .38", "becomes .73"}));
}

TEST(FoundPages, BinomialMenuKeysOneAndTwoActAsBefore) {
  const Print medium{kMedium};
  const std::string back =
      std::string(kEightOfTen) + "x3" + std::string(BinomialFoundPages(Visit(medium, kEightOfTen).h.q->binomial).size(), 'x');
  Visit more(medium, back + "1");
  EXPECT_EQ(more.Reader().Lines(1, 2), (Lines{"Enter number of trials", "and press return."}));
  Visit menu(medium, back + "2");
  EXPECT_EQ(TextAt(menu.h.platform.canvas, 10, 10, 2, 2, 17, kBlue), "CLINICAL INFERENCE");
}

TEST(FoundPages, TheSpaceBarOnAPageLeavesForTheExitScreen) {
  for (const std::string& keys : {std::string(kOneSign) + "x4x ", std::string(kEightOfTen) + "x3 "}) {
    Visit run({kMedium}, keys);
    EXPECT_EQ(run.h.q->exitPasses, 2) << keys;
  }
}

TEST(FoundPages, ExactTestRefusedForTrialsThatAreNoWholeNumber) {
  Visit run({kLarge}, "@10.5\r8\rx3");
  EXPECT_EQ(run.Rows(5), (Lines{"The exact test needs", "whole numbers: 1 trial or", "more, and 0 successes or",
                                "more.", ""}));
  Visit back({kLarge}, "@10.5\r8\rx3x");
  EXPECT_EQ(back.Rows(4), kBinomialMenu);
}

// ---- Speech ---------------------------------------------------------------------------

std::vector<std::string> Heard(const Visit& run) {
  std::vector<std::string> heard;
  for (const std::string& utterance : run.h.Spoken()) heard.push_back(SpokenWording(utterance));
  return heard;
}

bool HeardLine(const std::vector<std::string>& heard, const std::string& line) {
  for (const std::string& h : heard)
    if (h == line) return true;
  return false;
}

TEST(FoundPages, ThePagesAreSpokenAfterTheMenusStop) {
  Visit run({kMedium}, std::string(kOneSign) + "x4", 1);
  const std::vector<std::string> spoken = run.h.Spoken();
  ASSERT_GE(spoken.size(), 3u);
  // The menu's last line and its stop, then the first page: its stop leads the first line.
  const auto first = std::find(spoken.begin(), spoken.end(), "4: how it was found  \r\n");
  ASSERT_NE(first, spoken.end());
  EXPECT_EQ(*(first + 1), ".\r\n");
  EXPECT_EQ(*(first + 2), ".a sign's likelihood ratio  \r\n");
  EXPECT_EQ(spoken.back(), ".\r\n");
  EXPECT_EQ(*(spoken.end() - 2), "-anykey to continue-  \r\n");
}

TEST(FoundPages, FiguresAreHeardAsNumbersAndLessThanAsWords) {
  Visit bayes({kMedium}, std::string(kOneSign) + "x4xxxx", 1);
  const std::vector<std::string> heard = Heard(bayes);
  EXPECT_TRUE(HeardLine(heard, "likelihood ratio 1 point 4 0"));
  EXPECT_TRUE(HeardLine(heard, "odds point 4 3 become point 6 0"));
  EXPECT_TRUE(HeardLine(heard, "would become point 2 0"));

  // Twenty successes in twenty trials: a two-sided p of 2 in 2^20.
  Visit binomial({kMedium}, "@20\r20\rx3xx", 1);
  const std::vector<std::string> heardBinomial = Heard(binomial);
  bool lessThan = false;
  for (const std::string& h : heardBinomial)
    lessThan = lessThan || (h.find("less than point zero zero 1") != std::string::npos && h.find('<') == std::string::npos);
  EXPECT_TRUE(lessThan);
  EXPECT_TRUE(HeardLine(heardBinomial, "point 8 3 2 to 1 point zero zero 0")) << SavePage(binomial.h.platform.canvas, "p");
}

}  // namespace
