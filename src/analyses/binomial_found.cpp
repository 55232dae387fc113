// How a binomial result was found: the one-sided chance the result page gave, the two-sided
// exact p, the 95 percent interval of the success rate and, for few trials, the outcomes
// counted.
#include <cmath>
#include <string>
#include <vector>

#include "analyses/binomial_dialogue.h"
#include "analyses/binomial_exact.h"
#include "analyses/figures.h"
#include "analyses/quilmor.h"

namespace {

// Only exactly 1 takes the singular, so 0 reads "0 successes".
std::string Successes(double count) { return CountText(count) + (count == 1 ? " success" : " successes"); }
std::string Trials(double count) { return CountText(count) + (count == 1 ? " trial" : " trials"); }

}  // namespace

std::vector<FigurePage> BinomialFoundPages(const BinomialState& binomial) {
  const double trials = binomial.trials, successes = binomial.successes;
  // Picks between the two refusals below and matters only once ExactTestApplies has said no: whole
  // numbers that are merely too large are told the limit, the rest are told what the test needs.
  const bool tooMany = trials > kMostExactTrials && trials == std::floor(trials) && successes == std::floor(successes) &&
                       successes >= 0;
  if (!ExactTestApplies(trials, successes)) {
    const std::vector<std::string> paragraphs =
        tooMany ? std::vector<std::string>{"The exact test here takes at most " + Trials(kMostExactTrials) + "."}
                : std::vector<std::string>{"The exact test needs whole numbers: 1 trial or more, and 0 successes or more."};
    return LayOutPages(paragraphs);
  }
  const std::string atLeast = CountText(successes) + " or more successes";
  // ClopperPearson takes the successes first, while UpperTail and TwoSidedP take the trials first.
  // All are doubles, so the compiler would not notice a swap.
  const Interval interval = ClopperPearson(successes, trials);
  std::vector<FigurePage> pages = LayOutPages(std::vector<std::string>{
      atLeast + " in " + Trials(trials) + " by chance: " + ProportionText(binomial.chance) + "\none-sided p " +
          PValueText(UpperTail(trials, successes)),
  });
  // Each section is laid out by itself, so it starts on a new page and never shares one with its
  // neighbour.
  const std::vector<std::string> sections[] = {
      {"On both sides, the outcomes no more likely than " + Successes(successes) + " give\ntwo-sided p " +
       PValueText(TwoSidedP(trials, successes))},
      {"The success rate's 95 percent interval, by Clopper-Pearson:\n" + LimitText(interval.lower) + " to " +
       LimitText(interval.upper)},
  };
  for (const std::vector<std::string>& section : sections)
    for (FigurePage& page : LayOutPages(section)) pages.push_back(std::move(page));
  // The bound keeps the casts to int within range and the row of coefficients short. The casts
  // lose nothing, as both numbers are known to be whole by now.
  if (trials <= kMostCountedTrials) {
    const int n = static_cast<int>(trials), k = static_cast<int>(successes);
    const double outcomes = std::ldexp(1.0, n);
    // Two paragraphs in one layout, unlike the sections above, because the second sentence's "of
    // them" refers back to the first.
    const std::vector<std::string> counts = {
        CountText(static_cast<double>(OutcomesAtLeast(n, k))) + " of the " + CountText(outcomes) +
            " equally likely outcomes have " + atLeast + ".",
        CountText(static_cast<double>(OutcomesNoMoreLikely(n, k))) + " of them are no more likely than " +
            Successes(successes) + ".",
    };
    for (FigurePage& page : LayOutPages(counts)) pages.push_back(std::move(page));
  }
  return pages;
}

Next BinomialHowFound(Quilmor& q) {
  // If SayPages returns a Leave, that decides where to go next; otherwise the binomial menu
  // follows.
  if (Leave leave = SayPages(q, BinomialFoundPages(q.binomial))) return *leave;
  return {BinomialNextMenu};
}
