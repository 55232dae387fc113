/*
 * Checks the conversions between UTF-8 or Unicode and PC character codes. One table of named cases
 * runs through PcText and compares whole code vectors, so a wrong count of '?' fails as surely as
 * a wrong code. Two loops then check PcCharacter and PcToUnicode against each other over the code
 * range.
 */
#include "pc/pc_charset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Codes = std::vector<std::uint8_t>;

struct TextCase {
  const char* name;
  std::string utf8;
  Codes codes;
};

// GoogleTest prints a parameter with this, so a failing case shows its name.
std::ostream& operator<<(std::ostream& out, const TextCase& c) { return out << c.name; }

class TextTable : public testing::TestWithParam<TextCase> {};

TEST_P(TextTable, GivesThePcCharacters) { EXPECT_EQ(PcText(GetParam().utf8), GetParam().codes); }

INSTANTIATE_TEST_SUITE_P(
    Ascii, TextTable,
    testing::Values(TextCase{"letter", "a", {97}}, TextCase{"capital", "Q", {81}}, TextCase{"bang", "!", {33}},
                    TextCase{"at", "@", {64}}, TextCase{"hash", "#", {35}}, TextCase{"tilde", "~", {126}},
                    TextCase{"several at once", "12 .5", {'1', '2', ' ', '.', '5'}}, TextCase{"nothing", "", {}}));

// Characters outside ASCII: the code page 437 code, or '?' where it has none.
INSTANTIATE_TEST_SUITE_P(
    Cp437, TextTable,
    testing::Values(TextCase{"C cedilla", "\u00c7", {128}}, TextCase{"u umlaut", "\u00fc", {129}},
                    TextCase{"e acute", "\u00e9", {130}}, TextCase{"a grave", "\u00e0", {133}},
                    TextCase{"i diaeresis in a word", "na\u00efve", {'n', 'a', 139, 'v', 'e'}},
                    TextCase{"E acute", "\u00c9", {144}}, TextCase{"O umlaut", "\u00d6", {153}},
                    TextCase{"cent", "\u00a2", {155}}, TextCase{"pound", "\u00a3", {156}}, TextCase{"yen", "\u00a5", {157}},
                    TextCase{"peseta", "\u20a7", {158}}, TextCase{"n tilde", "\u00f1", {164}},
                    TextCase{"inverted question", "\u00bf", {168}}, TextCase{"half", "\u00bd", {171}},
                    TextCase{"light shade", "\u2591", {176}}, TextCase{"full block", "\u2588", {219}},
                    TextCase{"sharp s", "\u00df", {225}}, TextCase{"micro", "\u00b5", {230}},
                    TextCase{"plus-minus", "\u00b1", {241}}, TextCase{"degree", "\u00b0", {248}},
                    TextCase{"square root", "\u221a", {251}}, TextCase{"no-break space", "\u00a0", {255}},
                    TextCase{"euro: none", "\u20ac", {'?'}}, TextCase{"smiley: not a control code", "\u263a", {'?'}},
                    TextCase{"Greek beta: none", "\u03b2", {'?'}}, TextCase{"CJK", "\u65e5\u672c", {'?', '?'}},
                    TextCase{"outside the BMP", "\U0001F600", {'?'}}));

// Each '?' stands for the bytes the decoder takes at once. E2h 82h ends after two of three bytes
// and gives one '?'; C3h before "a" drops only the lead, so the letter survives; C0h AFh decodes
// to 2Fh, below the two-byte minimum of 80h, and both bytes go together. The literals are split
// because a hex escape would take in a following "a" or "b" as a digit, and the NUL case passes
// its length because a plain literal would end there.
INSTANTIATE_TEST_SUITE_P(
    Malformed, TextTable,
    testing::Values(TextCase{"cut two-byte", "\xc3", {'?'}}, TextCase{"cut three-byte", "\xe2\x82", {'?'}},
                    TextCase{"lead then ASCII", "\xc3" "a", {'?', 'a'}},
                    TextCase{"stray continuation", "a\x80" "b", {'a', '?', 'b'}},
                    TextCase{"invalid byte", "a\xff" "b", {'a', '?', 'b'}},
                    TextCase{"overlong slash", "\xc0\xaf", {'?'}},
                    TextCase{"surrogate", "\xed\xa0\x80", {'?'}},
                    TextCase{"beyond U+10FFFF", "\xf4\x90\x80\x80", {'?'}},
                    TextCase{"NUL is never a 0 byte", std::string("\0", 1), {'?'}}));

// Every code of the upper half is reached by exactly one character, and back.
TEST(PcCharacter, EachUpperCodeHasOneCharacter) {
  std::vector<int> hits(256, 0);
  for (char32_t c = 0x80; c < 0x10000; ++c) {
    std::uint8_t code = PcCharacter(c);
    // '?' is the answer for every character without a code, so it is not counted.
    if (code != '?') ++hits[code];
  }
  for (int code = 128; code < 256; ++code) EXPECT_EQ(hits[code], 1) << code;
}

// Decoding a code and encoding its character again gives the code back.
TEST(PcToUnicode, IsTheInverseOfPcCharacter) {
  // Starts at 1 because code 0 does not come back: PcCharacter turns NUL into '?'. Code 128, for
  // example, becomes 00C7h, found at index 0 of the upper half, which gives 80h + 0 = 128.
  for (int code = 1; code < 256; ++code)
    EXPECT_EQ(PcCharacter(PcToUnicode(static_cast<std::uint8_t>(code))), code) << code;
}

}  // namespace
