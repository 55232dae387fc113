#include "platform/desktop/letterbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

struct LetterboxCase {
  int windowWidth, windowHeight;
  ScreenRect expected;
};

class LetterboxTable : public testing::TestWithParam<LetterboxCase> {};

TEST_P(LetterboxTable, PlacesTheLargestCentred4To3Rectangle) {
  const LetterboxCase& c = GetParam();
  EXPECT_EQ(Letterbox(c.windowWidth, c.windowHeight), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, LetterboxTable,
    testing::Values(LetterboxCase{800, 600, {0, 0, 800, 600}},           // exactly 4:3: filled
                    LetterboxCase{1024, 768, {0, 0, 1024, 768}},
                    LetterboxCase{1000, 600, {100, 0, 800, 600}},        // wide: bars left and right
                    LetterboxCase{1920, 1080, {240, 0, 1440, 1080}},
                    LetterboxCase{800, 700, {0, 50, 800, 600}},          // tall: bars above and below
                    LetterboxCase{640, 350, {87, 0, 466, 350}},          // the page's own size
                    LetterboxCase{801, 600, {0, 0, 800, 600}},           // one spare column stays right
                    LetterboxCase{803, 601, {1, 0, 801, 601}},           // odd: 601 * 4 / 3 is 801.33
                    LetterboxCase{641, 481, {0, 0, 641, 480}},           // odd: 641 * 3 / 4 is 480.75
                    LetterboxCase{3, 1, {1, 0, 1, 1}},
                    LetterboxCase{100000, 100000, {0, 12500, 100000, 75000}},
                    LetterboxCase{0, 0, {}},                              // no area: nothing shown
                    LetterboxCase{-5, 10, {}}, LetterboxCase{10, 0, {}}));

// Over many window sizes: inside the window, centred, 4:3 to the pixel, and touching two
// opposite sides, so no larger 4:3 rectangle fits.
TEST(Letterbox, IsInsideCentredAndAsLargeAsFitsForEverySize) {
  for (int w = 1; w <= 400; w += 7) {
    for (int h = 1; h <= 400; h += 3) {
      SCOPED_TRACE(testing::Message() << w << "x" << h);
      ScreenRect r = Letterbox(w, h);
      ASSERT_GE(r.x, 0);
      ASSERT_GE(r.y, 0);
      ASSERT_LE(r.x + r.w, w);
      ASSERT_LE(r.y + r.h, h);
      ASSERT_LE(std::abs(r.x - (w - r.x - r.w)), 1);
      ASSERT_LE(std::abs(r.y - (h - r.y - r.h)), 1);
      ASSERT_LT(std::abs(r.w * 3 - r.h * 4), 4);
      ASSERT_TRUE(r.w == w || r.h == h);
    }
  }
}

// Nearest-neighbour tables: a few exact cases, whole magnifications, and the shape of every
// table over many lengths (monotone, from the first dot to the last, no dot skipped when
// magnifying, each pixel showing the dot under its centre).
TEST(NearestDots, ExactCases) {
  EXPECT_EQ(NearestDots(4, 4), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(NearestDots(2, 6), (std::vector<int>{0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(NearestDots(2, 3), (std::vector<int>{0, 1, 1}));  // the middle pixel's centre is on the border
  EXPECT_EQ(NearestDots(6, 3), (std::vector<int>{1, 3, 5}));  // shrinking takes the dot under each centre
  EXPECT_EQ(NearestDots(640, 0), std::vector<int>{});
  EXPECT_EQ(NearestDots(640, -3), std::vector<int>{});
}

TEST(NearestDots, EveryTableIsMonotoneAndCoversThePage) {
  for (int source : {350, 640}) {
    for (int target = 1; target <= 4000; target += 13) {
      SCOPED_TRACE(testing::Message() << source << " onto " << target);
      std::vector<int> dots = NearestDots(source, target);
      ASSERT_EQ(dots.size(), static_cast<std::size_t>(target));
      for (int i = 0; i < target; ++i) {
        double centre = (i + 0.5) * source / target;
        ASSERT_LE(dots[i], centre);
        ASSERT_GT(dots[i] + 1, centre);
        if (i == 0) continue;
        ASSERT_GE(dots[i], dots[i - 1]);
        if (target >= source) {
          ASSERT_LE(dots[i] - dots[i - 1], 1);
        }
      }
      if (target >= source) {
        ASSERT_EQ(dots.front(), 0);
        ASSERT_EQ(dots.back(), source - 1);
      }
    }
  }
}

}  // namespace
