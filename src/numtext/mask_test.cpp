#include "numtext/mask.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "numtext/number_text.h"
#include "pc/double_bits.h"

namespace {

struct QuilmorMasksCase {
  const char* text;
  const char* probability;  // ".##"
  const char* statistic;    // "###.##"
  const char* pValue;       // ".###"
};

TEST(FormatMask, TheMasksTheDialoguesUse) {
  const QuilmorMasksCase cases[] = {
      {" .38", ".38", "  0.38", ".380"},
      {" .380952380952381", ".38", "  0.38", ".381"},
      {" .5", ".50", "  0.50", ".500"},
      {" .05", ".05", "  0.05", ".050"},
      {" .005", ".01", "  0.01", ".005"},
      {" .004", ".00", "  0.00", ".004"},
      {" .0499", ".05", "  0.05", ".050"},
      {" .0005", ".00", "  0.00", ".001"},
      {" .995", "%1.00", "  1.00", ".995"},
      {" .9996", "%1.00", "  1.00", "%1.000"},
      {" 0", "%0.00", "  0.00", "%0.000"},
      {" 1", "%1.00", "  1.00", "%1.000"},
      {" 3.84", "%3.84", "  3.84", "%3.840"},
      {" 12.345", "%12.35", " 12.35", "%12.345"},
      {" 1234.5", "%1234.50", "%1234.50", "%1234.500"},
      {" 999.999", "%1000.00", "%1000.00", "%999.999"},
      {"-3.84", "%-3.84", " -3.84", "%-3.840"},
      {"-.38", "%-.38", " -0.38", "%-.380"},
      {" 1.2D-20", ".00", "  0.00", ".000"},
      {" 1.23456789012345D-02", ".01", "  0.01", ".012"},
      {" .996", "%1.00", "  1.00", ".996"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatMask(c.text, ".##"), c.probability) << "'" << c.text << "'";
    EXPECT_EQ(FormatMask(c.text, "###.##"), c.statistic) << "'" << c.text << "'";
    EXPECT_EQ(FormatMask(c.text, ".###"), c.pValue) << "'" << c.text << "'";
  }
}

struct MaskCase {
  const char* text;
  const char* mask;
  const char* result;
};

TEST(FormatMask, TheWholeGrammar) {
  const MaskCase cases[] = {
      {" 12.5", "$$###.##", "  $12.50"},
      {" 12.5", "**###.##", "***12.50"},
      {" 12.5", "**$###.##", "***$12.50"},
      {" 12.5", "+##.##", "+12.50"},
      {"-12.5", "+##.##", "-12.50"},
      {" 2.5", "###", "  3"},
      {" 1234567", "########,", "1,234,567"},
      {" 1234567", "#,###,###", "  1234567"},
      {" 9.996", "#.##", "%10.00"},
      {" .38", "+.##", "+.38"},
      {" 0", "+#.#", "+0.0"},
      {"-.001", "###.##", " -0.00"},            // the sign comes from the text
      {" .5", "#", "1"},                        // a carry out of an empty integer part
      {" .4", "#", "0"},
      {" .4", ".", "."},
      {" .4", "", ""},
      {" 5", "$$", "$5"},                       // "$$" is one integer position
      {" .25", "$$.#", "$0.3"},
      {" .25", "**.#", "*0.3"},
      {" 5", "**", "*5"},
      {" 1234.5", "**$#,###.##", "**$1,234.50"},
      {" 1234.5", "$$**###.##", "**$1234.50"},  // "$$" before "**"
      {" 999999.5", "####,####", "1,000,000"},  // the carried "1" is grouped too
      {" 999999.5", "##,######", "1,000,000"},
      {" 1.5D+20", "########################,##", "150,000,000,000,000,000,000"},
      {" 1.5D+20", "######", "%150000000000000000000"},
      {" 1.D-308", ".###", ".000"},
      {" 1.2D-02", "##.##", " 0.01"},
      {" 4.5D-01", ".#", ".5"},
      {" 1.23D+01", "##.#", "12.3"},
      {" .38", ".##.#", " .380"},               // a second point changes nothing
      {" .38", "##.##,", "  0.38"},             // a comma after the point is an integer position
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatMask(c.text, c.mask), c.result) << "'" << c.text << "' through '" << c.mask << "'";
}

// A number that does not fit: "%" and the whole text the mask assembles, never cut; a number
// that just fits is padded as before.
TEST(FormatMask, OverflowShowsTheWholeNumber) {
  const MaskCase cases[] = {
      {" 1234.5", "###.##", "%1234.50"},
      {" 1", ".###", "%1.000"},
      {" 0", ".###", "%0.000"},
      {" 1", ".##", "%1.00"},
      {" .9996", ".###", "%1.000"},             // rounding carries out of the mask
      {" 99.994", "##.##", "99.99"},
      {" 99.995", "##.##", "%100.00"},
      {" 65534", "###.##", "%65534.00"},
      {" 12345", "**##", "%12345"},              // no star fill before the mark
      {" 1234.5", "$$##.##", "%$1234.50"},
      {" 1234.5", "**$#.##", "%$1234.50"},
      {" 123", "+##", "%+123"},
      {"-123", "##", "%-123"},
      {" 1234567", "#,###", "%1,234,567"},       // grouped as the mask asks
      {" 5", "abc", "  5"},
      {" 5", "", "%5"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatMask(c.text, c.mask), c.result) << "'" << c.text << "' through '" << c.mask << "'";
  EXPECT_EQ(FormatMask(" 1.D+308", "###.##"), "%1" + std::string(308, '0') + ".00");
}

// A result of the mask's length, or the overflow mark and a text longer than the mask.
void ExpectWidthOrOverflow(const std::string& result, std::string_view mask, std::string_view text) {
  if (result.size() == mask.size() && !result.starts_with('%')) return;
  EXPECT_TRUE(result.starts_with('%') && result.size() > mask.size() + 1)
      << "'" << text << "' '" << mask << "' gave '" << result << "'";
}

// Masks outside the grammar and texts that no number gives: the mask's length, or an overflow
// of bounded length.
TEST(FormatMask, AnyMaskAndAnyTextKeepTheWidthOrOverflow) {
  const char* masks[] = {"", "$", "*", "+", "abc", "$#.#", "*#.#", "%%%", "+$$**$,,.,", "\xff\x00#"};
  const char* texts[] = {"", " ", "-", "+", "abc", " 1.#D+INF", " 1.D+", " 1.D-", "9..9", "1D+999999999999999999999",
                         " 1.5D-999999999999", "--5", "\x80\xff"};
  for (const char* mask : masks)
    for (const char* text : texts)
      ExpectWidthOrOverflow(FormatMask(text, mask), mask, text);

  std::mt19937_64 random(5);
  for (int i = 0; i < 20000; ++i) {
    std::string text(random() % 30, '\0'), mask(random() % 12, '\0');
    for (char& c : text) c = static_cast<char>(i % 2 ? random() : "0123456789 .-+D"[random() % 15]);
    for (char& c : mask) c = static_cast<char>(i % 3 ? random() : "#.,+$*"[random() % 6]);
    const std::string result = FormatMask(text, mask);
    ExpectWidthOrOverflow(result, mask, text);
    ASSERT_LT(result.size(), 1000u) << "'" << text << "' '" << mask << "'";
  }
}

TEST(FormatMask, HugeExponentsStayQuick) {
  // An exponent past any double's is held, so the overflow stays short.
  const std::string huge = FormatMask(" 1.D+99999999999999999999", "###.##");
  EXPECT_TRUE(huge.starts_with("%1000") && huge.ends_with("0.00")) << huge;
  EXPECT_EQ(huge.find_first_not_of('0', 2), huge.size() - 3) << huge;
  EXPECT_LT(huge.size(), 400u);
  EXPECT_EQ(FormatMask(" 1.D-99999999999999999999", "###.##"), "  0.00");
  EXPECT_EQ(FormatMask(" 9.D-99999999999999999999", ".###"), ".000");
  EXPECT_EQ(FormatMask(" 1.D+30", std::string(40, '#')), std::string(9, ' ') + "1" + std::string(30, '0'));
}

TEST(FormatMask, EveryNumberTextFitsTheWidthOrOverflows) {
  std::mt19937_64 random(9);
  for (int i = 0; i < 20000; ++i) {
    const std::string text = NumberText(quil::BitCast<double>(random()));
    for (const char* mask : {".##", "###.##", ".###"}) {
      const std::string result = FormatMask(text, mask);
      ExpectWidthOrOverflow(result, mask, text);
      const bool fits = result[0] != '%';
      // Only numbers that round below one fit ".##" and ".###".
      if (mask[0] == '.' && fits) {
        EXPECT_TRUE(text[0] == ' ' && (text[1] == '.' || text.find("D-") != std::string::npos)) << text;
      }
    }
  }
}

}  // namespace
