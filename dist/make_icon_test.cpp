// The icon maker, run as the build runs it: the letter's ink centred on the square at every
// size, a maskable icon's ink inside the circle every mask keeps, only the two colours, and a
// size it cannot draw refused.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// An image read back from disk, four bytes to a pixel, row after row without padding. A size of 0
// means that decoding failed, and the size assertion then ends the test before a pixel is looked
// up.
struct Icon {
  int size = 0;
  std::vector<std::uint8_t> rgba;
  // The red byte alone tells the two colours apart, FF in white and 00 in blue, so this holds only
  // once the image is known to have no third colour.
  bool Ink(int x, int y) const { return rgba[(static_cast<size_t>(y) * size + x) * 4] == 0xFF; }
};

// Runs make_icon with these arguments; its exit status.
int MakeIcon(const std::string& arguments) {
  const std::string command = std::string(QUIL_MAKE_ICON) + " " + arguments + " 2>/dev/null";
  const int status = std::system(command.c_str());
  // A run ended by a signal gives -1, which matches neither status the tests expect, 0 or 2.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Icon Drawn(int size, bool maskable) {
  // Size and kind are both in the name, so the plain and maskable icons of 192 pixels do not share
  // a file.
  const std::filesystem::path file = std::filesystem::path(testing::TempDir()) /
                                     ("icon-" + std::to_string(size) + (maskable ? "-maskable" : "") + ".png");
  EXPECT_EQ(MakeIcon(std::to_string(size) + " " + file.string() + (maskable ? " maskable" : "")), 0);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Icon icon;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return icon;
  // Set after the header is read, which fills in the file's own format, and before PNG_IMAGE_SIZE,
  // which reckons the buffer from it.
  image.format = PNG_FORMAT_RGBA;
  icon.rgba.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, icon.rgba.data(), 0, nullptr)) icon.size = static_cast<int>(image.width);
  EXPECT_EQ(image.width, image.height);
  std::filesystem::remove(file);
  return icon;
}

struct Case {
  int size;
  bool maskable;
};

class IconMaker : public testing::TestWithParam<Case> {};

TEST_P(IconMaker, CentresTheLettersInkInTwoColours) {
  const Icon icon = Drawn(GetParam().size, GetParam().maskable);
  ASSERT_EQ(icon.size, GetParam().size);
  // The bounds start inside out, so the first ink pixel sets all four, and right stays -1 if there
  // is none.
  int left = icon.size, right = -1, top = icon.size, bottom = -1;
  for (int y = 0; y < icon.size; ++y) {
    for (int x = 0; x < icon.size; ++x) {
      const std::uint8_t* pixel = &icon.rgba[(static_cast<size_t>(y) * icon.size + x) * 4];
      const bool white = pixel[0] == 0xFF && pixel[1] == 0xFF && pixel[2] == 0xFF;
      const bool blue = pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0xAA;
      ASSERT_TRUE((white || blue) && pixel[3] == 0xFF) << "a third colour at " << x << "," << y;
      if (!white) continue;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  ASSERT_GE(right, 0) << "no ink";
  const int leftMargin = left, rightMargin = icon.size - 1 - right;
  const int topMargin = top, bottomMargin = icon.size - 1 - bottom;
  // An odd remainder cannot be halved: ink 13 wide on 16 pixels leaves 3, split 1 and 2.
  EXPECT_LE(std::abs(leftMargin - rightMargin), 1) << leftMargin << " left, " << rightMargin << " right";
  EXPECT_LE(std::abs(topMargin - bottomMargin), 1) << topMargin << " above, " << bottomMargin << " below";
  const int longest = std::max(right - left, bottom - top) + 1;
  if (GetParam().maskable) {
    // Every ink pixel's farthest corner inside the circle of 40% of the size.
    const double centre = icon.size / 2.0, radius = 0.4 * icon.size;
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x)
        if (icon.Ink(x, y)) {
          // A pixel spans x to x + 1, so its farther edge counts: at size 192 the centre is 96,
          // and x = 40 gives 56, not 55.
          const double dx = std::max(std::abs(x - centre), std::abs(x + 1 - centre));
          const double dy = std::max(std::abs(y - centre), std::abs(y + 1 - centre));
          ASSERT_LE(dx * dx + dy * dy, radius * radius) << "ink outside the safe circle at " << x << "," << y;
        }
    EXPECT_GE(longest, icon.size / 2) << "the letter is needlessly small";
  } else {
    // Whole-number division rounds the bound down: 9 for size 16, 13 for size 22.
    EXPECT_GE(longest, icon.size * 6 / 10) << "the letter is needlessly small";
    EXPECT_LT(longest, icon.size) << "the letter touches the edges";
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, IconMaker,
                         testing::Values(Case{16, false}, Case{22, false}, Case{48, false}, Case{192, false},
                                         Case{256, false}, Case{512, false}, Case{192, true}, Case{512, true}),
                         [](const testing::TestParamInfo<Case>& info) {
                           // The suffix keeps the test names unique, as 192 and 512 occur in both
                           // kinds.
                           return std::to_string(info.param.size) + (info.param.maskable ? "Maskable" : "");
                         });

TEST(IconMakerUsage, RefusesSizesItCannotDrawAndUnknownWords) {
  const std::string file = (std::filesystem::path(testing::TempDir()) / "refused.png").string();
  // In turn: below the range, above it, no number (atoi gives 0), an unknown third word, and no
  // output name.
  for (const std::string& arguments : {"7 " + file, "1025 " + file, "x " + file, "64 " + file + " round", std::string("64")})
    EXPECT_EQ(MakeIcon(arguments), 2) << arguments;
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
