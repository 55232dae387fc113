// Going round the menu and the analyses again and again neither deepens the call stack nor
// holds on to memory: every step returns the next one to the frame's loop, nothing nests.
#include <gtest/gtest.h>
#include <malloc.h>

#include <string>

#include "testing/harness.h"
#include "testing/page_reader.h"
#include "testing/screen.h"

namespace {

struct RoundsCase {
  const char* name;
  PrintSize print;
  const char* round;  // keys from the main menu back to the main menu
  int warmUp, rounds;
};

void PrintTo(const RoundsCase& c, std::ostream* out) { *out << c.name; }

class Rounds : public testing::TestWithParam<RoundsCase> {};

TEST_P(Rounds, BuildNothingUp) {
  const RoundsCase& c = GetParam();
  Harness h;
  h.Start(c.print.Settings());
  // Each run goes round without a break, so that anything a round leaves on the stack or the
  // heap piles up until the keys run out.
  auto goRound = [&](int rounds) {
    std::string keys;
    for (int i = 0; i < rounds; ++i) keys += c.round;
    h.platform.Type(keys);
    h.Run();
    h.platform.keys.shrink_to_fit();  // the key queue's own storage is not the program's
  };
  goRound(c.warmUp);
  ASSERT_FALSE(h.ended);
  const std::uintptr_t deepestAfterWarmUp = h.platform.deepestFrame;
  const std::size_t heapAfterWarmUp = mallinfo2().uordblks;
  goRound(c.rounds);
  ASSERT_FALSE(h.ended);
  EXPECT_EQ(h.platform.deepestFrame, deepestAfterWarmUp);
  // The slack covers the allocator's one-off bookkeeping; a single smallest block kept per
  // round would add far more.
  EXPECT_LE(mallinfo2().uordblks, heapAfterWarmUp + 16 * 1024);
  EXPECT_EQ((PageReader{h.platform.canvas, c.print}.Line(0, kBlue)), "CLINICAL INFERENCE")
      << SavePage(h.platform.canvas, std::string("rounds-") + c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogues, Rounds,
    testing::Values(
        // Key 1, the eight pages and the space bar of the last one.
        RoundsCase{"bayes_explanation", kSmall, "1xxxxxxx ", 100, 9900},
        // A refused probability, a result, one more sign, and key 3 to the menu.
        RoundsCase{"bayes_signs", kMedium, "!anxiety\r2\rx.3\rMMPI\r.7\r.5\rx1sign\r.6\r.4\rx3", 100, 2000},
        // A result, the pages of how it was found and back, then key 3 to the menu.
        RoundsCase{"bayes_found", kSmall, "!anxiety\r.3\rMMPI\r.7\r.5\rx4xxxxx3", 100, 2000},
        // More successes than trials, a result, key 1 for more, then key 2 to the menu.
        RoundsCase{"binomial", kSmall, "@10\r11\rx10\r8\rx110\r8\rx2", 100, 2000},
        // A result, the pages of how it was found and back, then key 2 to the menu.
        RoundsCase{"binomial_found", kMedium, "@10\r8\rx3xxxx2", 100, 2000},
        // A refused table, a result, key 1 for another, then key 2 to the menu.
        RoundsCase{"chi_square", kMedium, "#10 -1\r30 40\rx10 20\r30 40\rx110 20\r30 40\rx2", 100, 2000},
        // The explanations of the other two, left at their last page's space bar.
        RoundsCase{"explanations", kSmall, "2x 3xxx ", 100, 2000}));

}  // namespace
