/*
 * Explains a Bayesian result from the stored initial probability and each sign's two
 * probabilities. SignChain replays the updates one sign at a time, while CountPeople turns the
 * probabilities into exact decimals, chooses a number of people and multiplies it down both
 * chains. Neither changes the state it is given, and signs are numbered from 1, so slot 0 is not
 * read.
 */
#include "analyses/bayes_chain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "analyses/figures.h"
#include "numtext/number_text.h"

namespace {

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();
constexpr int kFewestPeople = 2;  // 100
constexpr int kMostPeople = 6;    // 1,000,000

double Odds(const BayesState& state) { return state.prior / state.priorComplement; }

// A typed probability as the decimal it was typed as: numerator / 10^places. Its NumberText
// holds the digits; one in exponent form has more places than any count can make whole.
struct Decimal {
  std::uint64_t numerator = 0;
  int places = 0;
};

// Far above kMostPeople, and it marks a decimal whose digits were not read, so ComplementOf passes
// it on unchanged.
constexpr int kTooManyPlaces = 99;

Decimal DecimalOf(double value) {
  std::string text = NumberText(value).substr(1);  // after the sign position
  if (text.find('D') != std::string::npos) return {1, kTooManyPlaces};
  // For .25 the point is followed by two digits, giving numerator 25 and places 2; ComplementOf
  // then makes 75 and 2.
  Decimal decimal;
  if (const std::size_t point = text.find('.'); point != std::string::npos) {
    decimal.places = static_cast<int>(text.size() - point - 1);
    text.erase(point, 1);
  }
  decimal.numerator = std::stoull(text);
  return decimal;
}

Decimal ComplementOf(Decimal decimal) {
  if (decimal.places == kTooManyPlaces) return decimal;
  std::uint64_t one = 1;
  for (int i = 0; i < decimal.places; ++i) one *= 10;
  return {one - decimal.numerator, decimal.places};
}

int Factors(std::uint64_t n, std::uint64_t prime) {
  int count = 0;
  // Zero is divisible by any prime, so without the n != 0 test this loop would not end.
  for (; n != 0 && n % prime == 0; n /= prime) ++count;
  return count;
}

// The power of ten that makes each product of the factors' first 1, 2, ... whole: the
// places of their decimals, less what their numerators' factors of 2 and 5 give back.
int PowerForWholeCounts(const std::vector<Decimal>& factors) {
  int needed = 0, places = 0, twos = 0, fives = 0;
  bool zero = false;
  for (const Decimal& factor : factors) {
    zero = zero || factor.numerator == 0;
    places += factor.places;
    twos += Factors(factor.numerator, 2);
    fives += Factors(factor.numerator, 5);
    // The maximum is kept because earlier products must stay whole too; after a zero factor each
    // product is 0 and asks for nothing more. For .5 then .2, the first needs 1 - 0 = 1 and the
    // second 2 - 1 = 1, so ten people give 5, then 1.
    if (!zero) needed = std::max({needed, places - twos, places - fives});
  }
  return needed;
}

// The counts of one chain at `people`: people x the first factor, then x each next one.
std::vector<double> Counts(double people, double first, const std::array<double, 6>& signs, int signCount) {
  std::vector<double> counts{people * first};
  for (int s = 1; s <= signCount; ++s) counts.push_back(counts.back() * signs[static_cast<std::size_t>(s)]);
  // Rounding waits until the products are done, so one count's rounding does not carry into the
  // next.
  for (double& count : counts) count = std::round(count);
  return counts;
}

NaturalFrequencies CountsAt(const BayesState& bayes, int power, bool rounded) {
  NaturalFrequencies frequencies;
  frequencies.people = std::pow(10.0, power);
  frequencies.rounded = rounded;
  frequencies.withCondition = Counts(frequencies.people, bayes.initialPrior, bayes.signIfCondition, bayes.signCount);
  frequencies.without = Counts(frequencies.people, 1 - bayes.initialPrior, bayes.signIfOther, bayes.signCount);
  return frequencies;
}

bool GivesTheResult(const NaturalFrequencies& frequencies, double result) {
  const double have = frequencies.withCondition.back(), show = have + frequencies.without.back();
  // Compared as displayed text, since rounded counts seldom give the identical double; show > 0
  // prevents a division by zero when the counts round to nothing.
  return show > 0 && ProportionText(have / show) == ProportionText(result);
}

}  // namespace

std::vector<SignFigures> SignChain(const BayesState& bayes) {
  std::vector<SignFigures> chain;
  BayesState state;
  AcceptPrior(state, bayes.initialPrior);
  for (int s = 1; s <= bayes.signCount; ++s) {
    const double ifCondition = bayes.signIfCondition[static_cast<std::size_t>(s)];
    const double ifOther = bayes.signIfOther[static_cast<std::size_t>(s)];
    SignFigures figures;
    figures.before = state.prior;
    figures.oddsBefore = Odds(state);
    figures.ratio = ifCondition / ifOther;
    figures.absentRatio = (1 - ifCondition) / (1 - ifOther);
    // A copy, so that the absent branch leaves the chain's own state for the next sign untouched.
    BayesState absent = state;
    absent.pSignIfCondition = 1 - ifCondition;
    absent.pSignIfOther = 1 - ifOther;
    figures.afterIfAbsent = BayesUpdate(absent) ? absent.prior : kNotANumber;
    state.pSignIfCondition = ifCondition;
    state.pSignIfOther = ifOther;
    BayesUpdate(state);
    figures.after = state.prior;
    figures.oddsAfter = Odds(state);
    chain.push_back(figures);
  }
  return chain;
}

NaturalFrequencies CountPeople(const BayesState& bayes) {
  const Decimal prior = DecimalOf(bayes.initialPrior);
  std::vector<Decimal> have{prior}, haveNot{ComplementOf(prior)};
  for (int s = 1; s <= bayes.signCount; ++s) {
    have.push_back(DecimalOf(bayes.signIfCondition[static_cast<std::size_t>(s)]));
    haveNot.push_back(DecimalOf(bayes.signIfOther[static_cast<std::size_t>(s)]));
  }
  // Both chains must be whole, so the larger need wins. With prior .1 and a sign at .8 and .2,
  // each needs 2: of 100 people, 10 have the condition and 8 show the sign, against 90 and 18.
  const int power = std::max({kFewestPeople, PowerForWholeCounts(have), PowerForWholeCounts(haveNot)});
  if (power <= kMostPeople) return CountsAt(bayes, power, false);
  // Stops short of kMostPeople, whose counts are returned below whether or not they give the
  // result.
  for (int tried = kFewestPeople; tried < kMostPeople; ++tried) {
    NaturalFrequencies frequencies = CountsAt(bayes, tried, true);
    if (GivesTheResult(frequencies, bayes.prior)) return frequencies;
  }
  return CountsAt(bayes, kMostPeople, true);
}
