#include "platform/desktop/braille_binding.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/test/braille_server_fixture.h"

namespace {

using namespace braille_server_test;

const std::vector<std::string> kMenu = {"MAIN MENU", "", "1 BAYES", "2 BINOMIAL", "", "3 CHI SQUARE"};

class BrailleBindingTest : public BrailleServerTest {
 protected:
  void TearDown() override {
    binding_.reset();
    BrailleServerTest::TearDown();
  }
  // The binding at the root of the tty tree, where brltty shows a client with no screen of
  // its own to read.
  void Bind() {
    binding_ = std::make_unique<BrailleBinding>(std::vector<int>{}, [this] { ++keysWaiting_; });
  }
  // Waits for `count` PC codes from the display and returns them.
  std::vector<std::uint8_t> AwaitKeys(size_t count) {
    std::vector<std::uint8_t> keys;
    EXPECT_TRUE(WaitUntil([&] {
      std::vector<std::uint8_t> more = binding_->TakeKeys();
      keys.insert(keys.end(), more.begin(), more.end());
      return keys.size() >= count;
    })) << "keys so far: " << keys.size();
    return keys;
  }

  std::unique_ptr<BrailleBinding> binding_;
  std::atomic<int> keysWaiting_ = 0;
};

TEST_F(BrailleBindingTest, APageShowsItsFirstLineAndTheLineKeysMoveThroughItsLinesSkippingEmptyOnes) {
  StartBrltty();
  Bind();
  binding_->ShowPage(kMenu);
  AwaitShown("MAIN MENU");
  EXPECT_TRUE(binding_->Connected());
  EXPECT_TRUE(binding_->WantsPage());
  Press("LnDn");
  AwaitShown("1 BAYES");
  Press("LnDn");
  AwaitShown("2 BINOMIAL");
  Press("LnDn");
  AwaitShown("3 CHI SQUARE");
  Press("LnUp");
  AwaitShown("2 BINOMIAL");
  Press("Top");
  AwaitShown("MAIN MENU");
  // A new page starts at its first line again.
  Press("LnDn");
  AwaitShown("1 BAYES");
  binding_->ShowPage({"BAYESIAN INFERENCE", "PRIOR"});
  AwaitShown("BAYESIAN INFERENCE");
}

TEST_F(BrailleBindingTest, APanningKeyShowsTheRestOfALineLongerThanTheDisplay) {
  StartBrltty();
  Bind();
  const std::string longLine = "THE PROBABILITY OF THE CONDITION GIVEN A POSITIVE TEST IS .373";
  binding_->ShowPage({longLine, "PRESS ANY KEY"});
  AwaitShown(longLine.substr(0, 40));
  Press("FWinRt");
  AwaitShown(longLine.substr(40));
  Press("FWinRt");
  AwaitShown("PRESS ANY KEY");
  Press("FWinLt");
  AwaitShown(longLine.substr(40));
  Press("FWinLt");
  AwaitShown(longLine.substr(0, 40));
}

TEST_F(BrailleBindingTest, TextIsSentAsTextInThePcCharacterSetsMeaning) {
  StartBrltty();
  Bind();
  binding_->ShowPage({"P \xF3 .05 \xF1 .01"});  // PC codes of less-or-equal and plus-minus
  AwaitShown("P \u2264 .05 \u00B1 .01");
}

TEST_F(BrailleBindingTest, ReturnAndTypingKeysReachTheProgramAndMovingKeysNever) {
  StartBrltty();
  Bind();
  binding_->ShowPage(kMenu);
  AwaitShown("MAIN MENU");
  Press("LnDn");
  Press("PassChar 0x33");  // "3"
  Press("FWinRt");
  Press("KEY_BACKSPACE");
  Press("PassChar 0x2E");  // "."
  Press("KEY_ENTER");
  EXPECT_EQ(AwaitKeys(4), (std::vector<std::uint8_t>{'3', 8, '.', 13}));
  EXPECT_GE(keysWaiting_.load(), 1);
  // The moving keys moved the view instead: one line down, then panned on to the next line.
  AwaitShown("2 BINOMIAL");
  EXPECT_TRUE(binding_->TakeKeys().empty());
}

TEST_F(BrailleBindingTest, AtAPromptTheDisplayShowsThePromptsLastLineThenTheAnswerAsTyped) {
  StartBrltty();
  Bind();
  binding_->ShowPage({"ENTER THE NUMBER", "OF TRIALS"});
  AwaitShown("ENTER THE NUMBER");
  binding_->ShowAnswer("OF TRIALS", "");
  AwaitShown("OF TRIALS");
  binding_->ShowAnswer("OF TRIALS", "1");
  AwaitShown("OF TRIALS 1");
  binding_->ShowAnswer("OF TRIALS", "12");
  AwaitShown("OF TRIALS 12");
}

// The binding as the core's page view. At a prompt the display shows the question's last line
// and the answer after it, never the console's "?": the "?" is where a sighted user's eye goes,
// while a braille reader's finger needs the question beside what they type.
TEST_F(BrailleBindingTest, AsAPageViewAPromptShowsItsLastLineThenTheAnswerAndThenTheNextPage) {
  StartBrltty();
  Bind();
  BraillePageView view(*binding_);
  auto line = [](const char* text, bool console = false) { return PageLine{0, 0, 0, 0, console, text}; };
  view.PageShown({line("BAYESIAN INFERENCE"), line("PRESS ANY KEY")}, true);
  AwaitShown("BAYESIAN INFERENCE");
  view.AnswerBegun({.lines = {line("ENTER NAME OF CONDITION"), line("THEN PRESS RETURN.")}, .mark = "?", .kind = AnswerKind::Text, .newPage = true});
  AwaitShown("THEN PRESS RETURN.");
  view.AnswerChanged("a");
  AwaitShown("THEN PRESS RETURN. a");
  Press("LnUp");
  AwaitShown("ENTER NAME OF CONDITION");
  view.AnswerChanged("ab");
  AwaitShown("THEN PRESS RETURN. ab");
  view.AnswerEnded();
  view.PageShown({line("ENTER INITIAL PROBABILITY"), line("?ab", true)}, true);
  AwaitShown("ENTER INITIAL PROBABILITY");
}

TEST_F(BrailleBindingTest, BrlttyKilledMidSessionIsConnectedToAgainAtALaterPage) {
  StartBrltty();
  Bind();
  binding_->ShowPage({"FIRST PAGE"});
  AwaitShown("FIRST PAGE");
  StopBrltty("KILL");
  EXPECT_TRUE(WaitUntil([&] { return !binding_->Connected(); }));
  // Pages go on while there is no server.
  binding_->ShowPage({"WHILE GONE"});
  StartBrltty();
  // The next page connects again, a second after the last try at the latest.
  binding_->ShowPage({"SECOND PAGE", "MORE"});
  AwaitShown("SECOND PAGE");
  Press("LnDn");
  AwaitShown("MORE");
}

// brltty restarted: the page shown before it ended is shown again, and its keys reach the
// binding, with no new page.
TEST_F(BrailleBindingTest, BrlttyRestartedShowsThePageAlreadyShownWithoutANewPage) {
  StartBrltty();
  Bind();
  binding_->ShowPage({"ENTER THE NUMBER", "OF TRIALS"});
  binding_->ShowAnswer("OF TRIALS", "1");
  AwaitShown("OF TRIALS 1");
  StopBrltty("KILL");
  EXPECT_TRUE(WaitUntil([&] { return !binding_->Connected(); }));
  const size_t shownBefore = Shown().size();
  StartBrltty();
  EXPECT_TRUE(WaitUntil([&] { return binding_->Connected(); }));
  AwaitShown("OF TRIALS 1");
  EXPECT_GT(Shown().size(), shownBefore);
  Press("LnUp");
  AwaitShown("ENTER THE NUMBER");
}

TEST_F(BrailleBindingTest, WithNoServerTheNextPageAfterOneStartsIsShown) {
  Bind();
  binding_->ShowPage({"NOBODY READS THIS"});
  EXPECT_FALSE(binding_->Connected());
  StartBrltty();
  binding_->ShowPage({"NOW SHOWN"});
  AwaitShown("NOW SHOWN");
}

TEST_F(BrailleBindingTest, AServerThatNeverAnswersHoldsNothing) {
  StartMuteServer();
  const auto start = std::chrono::steady_clock::now();
  Bind();
  ASSERT_TRUE(WaitUntil([&] { return MuteConnections() >= 1; }));
  // Every call returns while the binding's thread waits for the server: were one to wait for
  // it, the test would hang and fail on its timeout.
  for (int page = 0; page < 20; ++page) {
    binding_->ShowPage({"PAGE " + std::to_string(page)});
    binding_->ShowAnswer("PROMPT", "1");
    EXPECT_TRUE(binding_->TakeKeys().empty());
    EXPECT_FALSE(binding_->Connected());
  }
  binding_->Stop();
  binding_->Stop();  // a second stop returns at once
  // However slowly this ran, the binding tried again at most once a second.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
  EXPECT_LE(MuteConnections(), 1 + seconds.count() + 1);
}

}  // namespace
