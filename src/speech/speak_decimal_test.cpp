#include <gtest/gtest.h>

#include <string>

#include "speech/speech.h"

namespace {

struct DecimalCase {
  std::string word;
  std::string spoken;
};

class SpeakDecimalTest : public testing::TestWithParam<DecimalCase> {};

TEST_P(SpeakDecimalTest, RewritesTheWordInPlace) {
  std::string word = GetParam().word;
  SpeakDecimal(word);
  EXPECT_EQ(word, GetParam().spoken) << "word '" << GetParam().word << "'";
}

INSTANTIATE_TEST_SUITE_P(Examples, SpeakDecimalTest,
                         testing::Values(DecimalCase{".38", "point.38"}, DecimalCase{".5", "point.5"},
                                         DecimalCase{".05", "point zero5"}, DecimalCase{".005", "point zero zero5"},
                                         DecimalCase{".0", "point zero"}, DecimalCase{".000", "point zero zero0"},
                                         DecimalCase{"3.84", "3point84"}, DecimalCase{"0.5", "0point5"},
                                         DecimalCase{"1.0", "1point zero"}, DecimalCase{"12.005", "12point zero zero5"},
                                         DecimalCase{"100.25", "100point25"}, DecimalCase{"1000.5", "1000.5"},
                                         DecimalCase{"-.5", "-point5"}, DecimalCase{"-0.05", "-0point zero5"},
                                         DecimalCase{".", "point."}, DecimalCase{"row.", "rowpoint"},
                                         DecimalCase{"is.", "ispoint"}, DecimalCase{"etc.)", "etcpoint)"},
                                         DecimalCase{"e.g.", "epointg."}, DecimalCase{"data.", "data."},
                                         DecimalCase{"2nd", "2nd"}));

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, SpeakDecimalTest,
    testing::Values(
        DecimalCase{"", ""},
        // Only the first point of the first four characters counts.
        DecimalCase{"1..5", "1point.5"}, DecimalCase{"..5", "point..5"}, DecimalCase{".38.", "point.38."},
        DecimalCase{"etc.", "etcpoint"},
        // Each row of the rule with the point at each position from 1 to 4.
        DecimalCase{".00", "point zero zero"}, DecimalCase{"a.00", "apoint zero zero"},
        DecimalCase{"ab.00x", "abpoint zero zerox"}, DecimalCase{"abc.00", "abcpoint zero zero"},
        DecimalCase{".01", "point zero1"}, DecimalCase{"ab.0", "abpoint zero"}, DecimalCase{"abc.0y", "abcpoint zeroy"},
        DecimalCase{".x0", "point.x0"}, DecimalCase{"abc.x", "abcpointx"}, DecimalCase{"abc.", "abcpoint"},
        // A point at position 5 or later is never looked at.
        DecimalCase{"abcd.00", "abcd.00"}, DecimalCase{"abcde.", "abcde."},
        // Only the character "0" counts as a zero; the others are left as they are.
        DecimalCase{".o0", "point.o0"}, DecimalCase{".0o", "point zeroo"},
        // Blanks inside a replacement are kept; nothing is inserted between the pieces.
        DecimalCase{"a .05", "a point zero5"}, DecimalCase{". x", "point. x"},
        // Bytes outside ASCII pass through.
        DecimalCase{"\xE9.\x80", "\xE9point\x80"}, DecimalCase{std::string("\0.0\0", 4), std::string("\0point zero\0", 12)}));

}  // namespace
