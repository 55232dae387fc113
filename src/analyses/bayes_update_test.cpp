/*
 * Checks the arithmetic behind the dialogue without any screen or keys. AcceptPrior sets the
 * starting pair, then BayesUpdate is applied sign by sign to one state, so an expected value
 * depends on the signs before it. Doubles are compared exactly, which makes the order of the
 * operations in BayesUpdate part of what is tested.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "analyses/bayes.h"

namespace {

struct Sign {
  double ifCondition, ifOther;
  double posterior, complement;  // expected after this sign
};

struct Analysis {
  const char* name;
  double initial;
  std::vector<Sign> signs;
};

class BayesUpdateSequence : public ::testing::TestWithParam<Analysis> {};

TEST_P(BayesUpdateSequence, PosteriorAndCarriedComplementSignBySign) {
  const Analysis& analysis = GetParam();
  BayesState bayes;
  AcceptPrior(bayes, analysis.initial);
  int number = 0;
  for (const Sign& sign : analysis.signs) {
    ++number;
    bayes.pSignIfCondition = sign.ifCondition;
    bayes.pSignIfOther = sign.ifOther;
    // An assertion that ends the test, because after a failed update the later signs would start
    // from the wrong prior.
    ASSERT_TRUE(BayesUpdate(bayes)) << "sign " << number;
    EXPECT_EQ(bayes.prior, sign.posterior) << "sign " << number;
    EXPECT_EQ(bayes.priorComplement, sign.complement) << "sign " << number;
  }
}

void PrintTo(const Analysis& analysis, std::ostream* out) { *out << analysis.name; }

// In the third analysis the other weight is 0, so the complement becomes 0 and the .2 and .6 that
// follow cannot move the prior from 1.
INSTANTIATE_TEST_SUITE_P(
    Analyses, BayesUpdateSequence,
    ::testing::Values(
        // .21 / 0.5599999999999999 is exactly 0.375; later signs carry the complement.
        Analysis{"ThreeEqualSigns", .3,
                 {{.7, .5, 0.375, 0.625},
                  {.7, .5, 0.45652173913043476, 0.5434782608695653},
                  {.7, .5, 0.5404411764705882, 0.4595588235294118}}},
        Analysis{"EqualSignProbabilitiesChangeNothing", .3, {{.4, .4, 0.3, 0.7}, {.9, .9, 0.3, 0.7}}},
        Analysis{"SignNeverSeenWithoutTheCondition", .3, {{.7, 0, 1, 0}, {.2, .6, 1, 0}}},
        Analysis{"InitialProbabilityZero", 0, {{.7, .5, 0, 1}, {.99, .01, 0, 1}}}),
    [](const ::testing::TestParamInfo<Analysis>& info) { return std::string(info.param.name); });

TEST(AcceptPrior, ComplementIsOneMinusTheValueInDouble) {
  BayesState bayes;
  AcceptPrior(bayes, .99);
  EXPECT_EQ(bayes.prior, .99);
  // The subtraction leaves a rounding remainder, so the expected value is not the literal .01.
  EXPECT_EQ(bayes.priorComplement, 0.010000000000000009);
  AcceptPrior(bayes, .3);
  EXPECT_EQ(bayes.priorComplement, 0.7);
}

TEST(BayesUpdate, BothWeightsZeroChangesNothing) {
  struct Case {
    double initial, ifCondition, ifOther;
  };
  // Either factor can make a weight 0: the prior in the first case, the sign's probability in the
  // second, both in the third.
  const Case cases[] = {{0, .7, 0}, {.3, 0, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    BayesState bayes;
    AcceptPrior(bayes, c.initial);
    bayes.pSignIfCondition = c.ifCondition;
    bayes.pSignIfOther = c.ifOther;
    EXPECT_FALSE(BayesUpdate(bayes));
    EXPECT_EQ(bayes.prior, c.initial);
    EXPECT_EQ(bayes.priorComplement, 1.0 - c.initial);
  }
}

}  // namespace
