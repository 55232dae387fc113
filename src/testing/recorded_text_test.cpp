// The text the programs record as they draw, against the text read off the dots alone: at
// every wait of whole sessions of each analysis and of QUILSET, at the three print sizes, the
// page's lines are the same, in the same order, the console's too.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frame/menu.h"
#include "frame/startup.h"
#include "platform/test/test_platform.h"
#include "setup/quilset.h"
#include "testing/harness.h"
#include "testing/page_reader.h"
#include "testing/page_text.h"
#include "testing/screen.h"

namespace {

using Lines = std::vector<std::pair<bool, std::string>>;  // console or not, text

Lines Texts(const std::vector<PageLine>& lines) {
  Lines texts;
  for (const PageLine& line : lines) texts.emplace_back(line.console, line.text);
  return texts;
}

std::string Shown(const Lines& lines) {
  std::string shown;
  for (const auto& [console, text] : lines) shown += (console ? "  console: " : "  ") + text + "\n";
  return shown;
}

// Compares the record with the dots at each wait, then gives the program the script's next
// key, so that the program waits on every page and at every character of an answer.
class ComparingPlatform : public TestPlatform {
 public:
  explicit ComparingPlatform(std::string script) : script_(std::move(script)) {}

  void WaitForInput() override {
    Compare();
    if (at_ < script_.size()) PressKey(static_cast<std::uint8_t>(script_[at_++]));
    TestPlatform::WaitForInput();
  }
  void Delay(int milliseconds) override {
    Compare();
    TestPlatform::Delay(milliseconds);
  }

  int compared = 0;    // waits at which the lines were compared
  int mismatches = 0;  // of which differed
  std::vector<std::string> seen;  // every line recorded at a wait, in order

 private:
  std::string script_;
  std::size_t at_ = 0;

  void Compare() {
    const Lines recorded = Texts(canvas.text.Lines());
    const Lines read = Texts(ReadPageLines(canvas));
    ++compared;
    for (const auto& line : recorded) seen.push_back(line.second);
    if (recorded == read) return;
    if (++mismatches > 3) return;  // the first few tell enough
    ADD_FAILURE() << "at wait " << compared << " the record holds\n"
                  << Shown(recorded) << "and the dots read\n"
                  << Shown(read) << "page: " << SavePage(canvas, "recorded-text-" + std::to_string(compared));
  }
};

struct Session {
  const char* name;
  const char* keys;  // from the main menu; each ends on the credits page
  std::vector<std::string> reached;  // lines that show the session went where it was meant to
};

const std::vector<Session>& Sessions() {
  static const std::vector<Session> sessions = {
      {"bayes",
       "1xxxxxxxxanxiety\r1.5\rx.3\rMMPI score\r.7\r.5\rx1interview\r.9\r.2\rx4xxxxxxxxxx3 ",
       {"Assume that about 30%", "THE PROBABILITY MUST BE", "The probability for", "MMPI score and",
        "likelihood ratio 1.40", "Of 1,000 people like this", "Clinical Inference"}},
      {"binomial", "2xx10\r8\rx3xxxxxxxx110\r12\rx20\r15\rx2 ",
       {"two-sided p .109", "Clopper-Pearson:", "Number of Successes can", "1: more binomial", "Open Source Edition"}},
      {"chi_square", "3xxxx10 20\r30 40\rx3xxxxxxxx4xxxxxxxx112 -5\r7 8\rx0 0\r0 0\rx5 6\r7 8\rx2 ",
       {"Expected counts:", "Chi square, no correction", "EACH COUNT MUST BE FROM", "IS 0.  TRY AGAIN.",
        "Talking Large Print"}},
  };
  return sessions;
}

bool Holds(const std::vector<std::string>& seen, const std::string& line) {
  return std::find(seen.begin(), seen.end(), line) != seen.end();
}

class RecordedText : public testing::TestWithParam<std::tuple<PrintSize, Session>> {};

TEST_P(RecordedText, EqualsTheTextReadOffTheDotsAtEveryWaitOfAWholeSession) {
  const auto& [print, session] = GetParam();
  ComparingPlatform platform(session.keys);
  platform.WriteFile(kSettingsFile, print.Settings());
  auto q = std::make_unique<Quilmor>(platform);
  StartUp(*q);
  try {
    RunSteps(*q, {MainMenu});
  } catch (const ScriptEnd&) {
  }
  EXPECT_EQ(platform.mismatches, 0) << "of " << platform.compared << " waits";
  EXPECT_GT(platform.compared, 10);
  for (const std::string& line : session.reached) EXPECT_TRUE(Holds(platform.seen, line)) << line;
}

INSTANTIATE_TEST_SUITE_P(Sessions, RecordedText, testing::Combine(testing::ValuesIn(kPrintSizes), testing::ValuesIn(Sessions())),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

class RecordedSetupText : public testing::TestWithParam<PrintSize> {};

// QUILSET draws at 3 by 5 until the print size is chosen, then at that size.
TEST_P(RecordedSetupText, EqualsTheTextReadOffTheDotsAtEveryWaitOfTheSetup) {
  const PrintSize& print = GetParam();
  const char size = print.sx == 1 ? '1' : print.sx == 2 ? '2' : '3';
  for (const char* voice : {"1", "2"}) {
    ComparingPlatform platform(std::string("x") + voice + size + "2");
    Quilset q(platform);
    try {
      RunSetup(q);
    } catch (const ScriptEnd&) {
    }
    EXPECT_EQ(platform.mismatches, 0) << "of " << platform.compared << " waits";
    EXPECT_GE(platform.compared, 4);
    EXPECT_TRUE(Holds(platform.seen, "Select Screen:"));
  }
}

INSTANTIATE_TEST_SUITE_P(PrintSizes, RecordedSetupText, testing::ValuesIn(kPrintSizes));

// With every setting 0 nothing is drawn in dots, and the record still holds every line.
TEST(RecordedText, HoldsTheMenusLinesWhenTheSettingsDrawNoDots) {
  Harness h;
  h.Start(SettingsText(0, 0, 0, 0));
  h.Run();
  EXPECT_EQ(LitDots(h.platform.canvas), 0);
  std::vector<std::string> lines;
  for (const PageLine& line : h.platform.canvas.text.Lines()) lines.push_back(line.text);
  EXPECT_EQ(lines, (std::vector<std::string>{"CLINICAL INFERENCE", "Select:", "1 Bayesian Inference",
                                             "2 Binomial Expansion", "3 Chi Square", "-space bar to exit-"}));
}

}  // namespace
