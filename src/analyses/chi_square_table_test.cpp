/*
 * Tests the two halves of the table code: ParseRow, which turns a typed line into two 16-bit
 * numbers, and ComputeChiSquare, which fills in the derived fields from the four cells. Both work
 * on plain structs, so most cases need no dialogue or screen. One test reads its line through
 * PromptInputText to show what ParseRow receives after a typed comma.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "analyses/chi_square.h"
#include "numtext/prompt_input.h"
#include "platform/test/test_platform.h"

namespace {

// A typed line, the two numbers expected from it, and whether it must set the out-of-range mark.
struct RowCase {
  const char* line;
  int first, second;
  bool outOfRange;
};

void PrintTo(const RowCase& c, std::ostream* out) { *out << "'" << c.line << "'"; }

class ParseRowCases : public testing::TestWithParam<RowCase> {};

TEST_P(ParseRowCases, SplitsAtTheFirstSpace) {
  const RowCase& c = GetParam();
  ChiSquareState chi;
  // Starting from 99 shows that both numbers are overwritten, even by a line that lacks one or
  // both.
  chi.firstNumber = 99;  // whatever the last row left
  chi.secondNumber = 99;
  ParseRow(chi, c.line);
  EXPECT_EQ(chi.firstNumber, c.first);
  EXPECT_EQ(chi.secondNumber, c.second);
  EXPECT_EQ(chi.countOutOfRange, c.outOfRange);
  // ParseRow appends to rowText, so text left behind would run into the first number of the next
  // row.
  EXPECT_TRUE(chi.rowText.empty());
}

// Rounding comes before the range check: 32767.5 goes to 32768 and is refused, while -32768.5 goes
// to the even -32768 and fits. In " 12" the first part is empty and gives 0.
INSTANTIATE_TEST_SUITE_P(
    TypedLines, ParseRowCases,
    testing::Values(RowCase{"12 34", 12, 34, false}, RowCase{"12  34", 12, 34, false}, RowCase{"12", 12, 0, false},
                    RowCase{"", 0, 0, false}, RowCase{"12 34 56", 12, 34, false},
                    RowCase{"2.5 3.5", 2, 4, false},    // halves to the even neighbour
                    RowCase{"0.5 -2.5", 0, -2, false},  // likewise below 1 and below 0
                    RowCase{"2.4999 2.5001", 2, 3, false}, RowCase{"-5 7", -5, 7, false},
                    RowCase{"abc def", 0, 0, false}, RowCase{" 12", 0, 12, false},  // the space comes first
                    RowCase{"12abc 7x", 12, 7, false}, RowCase{"1E2 2.5E1", 100, 25, false},
                    RowCase{"32767 -32768", 32767, -32768, false}, RowCase{"-32768.5 32766.5", -32768, 32766, false},
                    RowCase{"32768 5", 0, 5, true}, RowCase{"5 -32769", 5, 0, true},
                    RowCase{"32767.5 1", 0, 1, true},  // rounds to 32768
                    RowCase{"1E9 1E400", 0, 1, true}, RowCase{"99999E305 3", 0, 3, true}));

// ParseRow sets the mark but does not clear it, so a bad top row is still known after a good
// bottom row. Clearing it is left to the caller.
TEST(ParseRow, KeepsAnEarlierOutOfRangeMark) {
  ChiSquareState chi;
  ParseRow(chi, "40000 1");
  ParseRow(chi, "1 1");
  EXPECT_TRUE(chi.countOutOfRange);
  EXPECT_EQ(chi.firstNumber, 1);
}

TEST(ParseRow, TheTypedCommaEndsTheLineBeforeItIsSplit) {
  TestPlatform platform;
  platform.SetGraphicsMode();
  platform.Type("12,34\r");
  const std::string line = PromptInputText(platform);
  EXPECT_EQ(line, "12");
  ChiSquareState chi;
  ParseRow(chi, line);
  EXPECT_EQ(chi.firstNumber, 12);
  EXPECT_EQ(chi.secondNumber, 0);
}

// The exact upper tail of chi square with one degree of freedom.
double ExactTail(double x) { return std::erfc(std::sqrt(x / 2)); }

// Four cells with the expected intermediate values, so a failure shows which stage went wrong.
struct TableCase {
  const char* name;
  double a, b, c, d;
  double correction, absDifference, chiSquare;
  double chiTolerance;
  double pValue;  // the value the cases give, to their digits
  double pTolerance;
};

void PrintTo(const TableCase& c, std::ostream* out) { *out << c.name; }

class ComputeChiSquareCases : public testing::TestWithParam<TableCase> {};

TEST_P(ComputeChiSquareCases, GivesTheStatisticAndItsTail) {
  const TableCase& c = GetParam();
  // Sets the four cells alone; total and the other derived fields start at 0.
  ChiSquareTable t{c.a, c.b, c.c, c.d};
  ComputeChiSquare(t);
  EXPECT_EQ(t.total, c.a + c.b + c.c + c.d);
  EXPECT_EQ(t.correction, c.correction);
  EXPECT_EQ(t.absDifference, c.absDifference);
  EXPECT_NEAR(t.chiSquare, c.chiSquare, c.chiTolerance);
  EXPECT_NEAR(t.pValue, c.pValue, c.pTolerance);
  // For small statistics the series agrees with the exact tail to about seven digits.
  if (t.chiSquare < 40) {
    // Limited to small statistics, as further up the residue of the nine-digit constant outweighs
    // the true tail.
    EXPECT_NEAR(t.pValue, ExactTail(t.chiSquare), 2e-7);
  }
}

// Unclamped has total 21, correction 10.5 and |D| = 5, so (-5.5)^2 * 21 / (11*10*11*10) = 0.0525.
// CellOf10DoesNot and CellOf9Does sit on either side of the limit for the correction.
INSTANTIATE_TEST_SUITE_P(
    Tables, ComputeChiSquareCases,
    testing::Values(TableCase{"NoCorrection", 10, 20, 30, 40, 0, 200, 4e6 / 5.04e6, 1e-15, 0.37300, 5e-6},
                    TableCase{"CellOf5Corrects", 5, 15, 20, 10, 25, 250, 6.75, 1e-13, 0.0093748, 5e-8},
                    TableCase{"NearlyIndependent", 11, 12, 13, 14, 0, 2, 0.00051612, 5e-9, 0.98187, 5e-6},
                    // |D| below the correction: -5.5 is squared, no clamp.
                    TableCase{"Unclamped", 5, 5, 5, 6, 10.5, 5, 0.0525, 1e-16, 0.81877, 5e-5},
                    TableCase{"CellOf10DoesNot", 10, 20, 20, 10, 0, 300, 60 * 300.0 * 300 / (30.0 * 30 * 30 * 30), 1e-13,
                              ExactTail(6 + 2.0 / 3), 2e-7},
                    TableCase{"CellOf9Does", 9, 20, 20, 10, 29.5, 310, 59 * 280.5 * 280.5 / (30.0 * 29 * 30 * 29), 1e-13,
                              ExactTail(59 * 280.5 * 280.5 / (30.0 * 29 * 30 * 29)), 2e-7},
                    TableCase{"NegativeDifference", 40, 30, 20, 10, 0, 200, 4e6 / 5.04e6, 1e-15, 0.37300, 5e-6}));

// |D| is 2400 and the total 120, so the statistic is 2400^2 * 120 / 60^4 = 160/3.
TEST(ComputeChiSquare, LargeStatisticLeavesThePositiveResidue) {
  ChiSquareTable t{50, 10, 10, 50};
  ComputeChiSquare(t);
  EXPECT_NEAR(t.chiSquare, 160.0 / 3, 1e-12);
  // The nine-digit constant below pi makes F * K * S too large by the ratio of the square
  // roots; the exact tail at 53 is about 2E-13.
  const double residue = std::sqrt(std::numbers::pi / 3.14159265) - 1;
  EXPECT_GT(t.pValue, 0);
  EXPECT_NEAR(t.pValue, residue, 1e-12);
  EXPECT_NEAR(t.pValue, 5.7e-10, 0.05e-10);
}

// In 2 1 / 1 2 the total is 6, so the correction is 3 and equals |D| = 4 - 1.
TEST(ComputeChiSquare, AStatisticOfZeroHasPOne) {
  // |D| = 0 without correction, and |D| equal to the correction N/2.
  for (ChiSquareTable t : {ChiSquareTable{10, 10, 10, 10}, ChiSquareTable{1, 0, 0, 1}, ChiSquareTable{2, 1, 1, 2}}) {
    ComputeChiSquare(t);
    EXPECT_EQ(t.chiSquare, 0);
    EXPECT_EQ(t.pValue, 1);
  }
}

// The statistics are far above the cap of 1400 in ChiSquarePValue, which keeps the series sum
// finite. The last table has a negative difference.
TEST(ComputeChiSquare, TheLargestTablesGiveAFiniteTinyP) {
  for (ChiSquareTable t : {ChiSquareTable{32767, 0, 0, 32767}, ChiSquareTable{32767, 1, 1, 32767},
                           ChiSquareTable{0, 32767, 32767, 0}}) {
    ComputeChiSquare(t);
    EXPECT_GT(t.chiSquare, 60000);
    EXPECT_TRUE(std::isfinite(t.pValue));
    EXPECT_GE(t.pValue, 0);
    EXPECT_LT(t.pValue, 1e-9);
  }
}

}  // namespace
