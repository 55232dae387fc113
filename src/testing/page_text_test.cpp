#include "testing/page_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "display/page.h"
#include "setup/quilset.h"
#include "testing/harness.h"
#include "testing/page_reader.h"
#include "testing/screen.h"

namespace {

std::vector<std::string> Texts(const std::vector<PageLine>& lines, bool console = false) {
  std::vector<std::string> texts;
  for (const PageLine& line : lines)
    if (line.console == console) texts.push_back(line.text);
  return texts;
}

const std::vector<std::string> kMenuLines = {"CLINICAL INFERENCE", "Select:", "1 Bayesian Inference",
                                             "2 Binomial Expansion", "3 Chi Square", "-space bar to exit-"};

struct MenuCase {
  int sx, sy, monochrome;
};

class MenuText : public testing::TestWithParam<MenuCase> {};

TEST_P(MenuText, ReadsEveryLineOfTheMenuInOrder) {
  const MenuCase& c = GetParam();
  Harness h;
  h.Start(SettingsText(c.sx, c.sy, 0, c.monochrome));
  h.Run();
  EXPECT_EQ(Texts(ReadPageLines(h.platform.canvas)), kMenuLines) << SavePage(h.platform.canvas, "page-text-menu");
}

INSTANTIATE_TEST_SUITE_P(PrintSizes, MenuText,
                         testing::Values(MenuCase{1, 1, 0}, MenuCase{2, 2, 0}, MenuCase{3, 6, 0}, MenuCase{3, 6, 1}));

TEST(PageText, ReadsAPromptPageAndTheTypedEchoApart) {
  Harness h;
  h.Start(kLarge.Settings());
  h.platform.Type("!anx");
  h.Run();
  const std::vector<PageLine> lines = ReadPageLines(h.platform.canvas);
  EXPECT_EQ(Texts(lines), (std::vector<std::string>{"Enter name of condition", "then press return."}));
  EXPECT_EQ(Texts(lines, true), std::vector<std::string>{"?anx"});  // the prompt mark and the echo
}

TEST(PageText, JoinsTheCreditsCapitalsAndSmallLettersIntoWords) {
  Harness h;
  h.Start(kMedium.Settings());
  h.platform.PressKey(' ');
  h.Run();
  ASSERT_TRUE(h.ended);
  const std::vector<std::string> texts = Texts(ReadPageLines(h.platform.canvas));
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 3),
            (std::vector<std::string>{"Clinical Inference", "Talking Large Print", "Open Source Edition"}));
}

// The setup program's pages: its own scale before a print size is chosen, and large print
// whose cells overlap the line below.
TEST(PageText, ReadsTheSetupPagesAtTheirOwnScalesAndOverlappingLines) {
  struct Step {
    std::string keys;
    std::vector<std::string> lines;
  };
  const std::vector<Step> steps = {
      {"", {"QUILMOR SETUP", "-anykey to continue-"}},
      {"x2", {"Select Print Size:", "1 is small", "2 is medium", "3 is large"}},
      {"x23", {"Select Screen:", "1 is monochrome", "2 is color"}},
  };
  for (const Step& step : steps) {
    TestPlatform platform;
    platform.Type(step.keys);
    Quilset q(platform);
    try {
      RunSetup(q);
    } catch (const ScriptEnd&) {
    }
    EXPECT_EQ(Texts(ReadPageLines(platform.canvas)), step.lines) << SavePage(platform.canvas, "page-text-setup");
  }
}

TEST(PageText, PassesOverDotsThatAreNoGlyphs) {
  Canvas canvas;
  std::mt19937 random(17);
  for (auto& dot : canvas.dots) dot = random() % 3 == 0 ? static_cast<std::uint8_t>(random() % 16) : 0;
  const std::vector<PageLine> lines = ReadPageLines(canvas);  // returns, whatever it finds
  for (const PageLine& line : lines) EXPECT_FALSE(line.text.empty());
  canvas.Clear();
  EXPECT_TRUE(ReadPageLines(canvas).empty());
}

TEST(PageText, AFilledPageIsNoText) {
  // Read as full blocks, every dot of it would seed lines across the whole page.
  Canvas canvas;
  for (int colour : {1, 15}) {
    canvas.dots.fill(static_cast<std::uint8_t>(colour));
    EXPECT_TRUE(ReadPageLines(canvas).empty());
  }
}

// A line drawn near the page's foot loses its lowest rows below the edge, as the large-print
// echo of an answer does; the rows that show still tell each glyph, and no block characters are
// read out of the cut glyphs.
TEST(PageText, ReadsALineWhoseLowestRowsFallBelowThePage) {
  struct Case {
    int sx, sy, y;
    std::string text;
  };
  const Case kCases[] = {
      {3, 6, 306, " 10 20"},      // the chi-square echo at large print: 44 of 48 rows show
      {3, 6, 312, "-.05"},        // 38 of 48: the top six font rows
      {2, 4, 327, "anxiety 7"},   // 23 of 32
      {1, 1, 344, "p is .373"},   // 6 of 8
  };
  for (const Case& c : kCases) {
    Canvas canvas;
    PageState page;
    page.scaleX = static_cast<std::int16_t>(c.sx);
    page.scaleY = static_cast<std::int16_t>(c.sy);
    page.inkColour = 15;
    page.cursorX = 12;
    page.cursorY = static_cast<std::int16_t>(c.y);
    DrawGlyphs(page, canvas, c.text);
    const std::vector<std::string> texts = Texts(ReadPageLines(canvas));
    std::string trimmed = c.text.substr(c.text.find_first_not_of(' '));
    EXPECT_EQ(texts, std::vector<std::string>{trimmed}) << c.sx << "x" << c.sy << " at " << c.y
                                                        << SavePage(canvas, "page-text-foot");
  }
  // Fewer rows than that tell no glyph: nothing is read rather than a guess.
  Canvas canvas;
  PageState page{.cursorX = 12, .cursorY = 346, .scaleX = 1, .scaleY = 1, .inkColour = 15};
  DrawGlyphs(page, canvas, "10 20");
  EXPECT_TRUE(ReadPageLines(canvas).empty());
}

}  // namespace
