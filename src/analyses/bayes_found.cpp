// How a Bayesian result was found: each sign's likelihood ratio and the odds it turns, what
// its absence would have given, and the whole chain told in counts of people.
#include <cmath>
#include <string>
#include <vector>

#include "analyses/bayes_chain.h"
#include "analyses/bayes_dialogue.h"
#include "analyses/figures.h"
#include "analyses/quilmor.h"

namespace {

std::string Odds(double odds) { return RatioText(odds, "no finite odds"); }

// A ratio, the words of one without a finite value on a line of their own.
std::string RatioLine(double ratio) {
  return std::string("likelihood ratio") + (std::isfinite(ratio) ? " " : ":\n") + RatioText(ratio);
}

// The odds before a sign and after it, as one sentence.
std::string OddsLine(const SignFigures& sign) {
  if (!std::isfinite(sign.oddsBefore)) return "odds with no finite value before it or after it";
  return "odds " + Odds(sign.oddsBefore) + " become" + (std::isfinite(sign.oddsAfter) ? " " : "\n") +
         Odds(sign.oddsAfter);
}

std::vector<FigurePage> SignPages(int number, std::string name, const SignFigures& sign) {
  ShortenConditionName(name);  // a sign's name is shortened as the condition's is
  const std::vector<std::string> present = {
      "Sign " + std::to_string(number) + ": " + name,
      RatioLine(sign.ratio),
      OddsLine(sign),
      "probability " + ProportionText(sign.before) + "\nbecomes " + ProportionText(sign.after),
  };
  const std::vector<std::string> absent = {
      "Without " + name + ":",
      RatioLine(sign.absentRatio),
      "probability " + ProportionText(sign.before) + "\nwould become " + ProportionText(sign.afterIfAbsent),
  };
  std::vector<FigurePage> pages = LayOutPages(present);
  for (FigurePage& page : LayOutPages(absent)) pages.push_back(std::move(page));
  return pages;
}

// The chain in counts of people: one text that runs on from page to page, then the result.
std::vector<std::string> CountParagraphs(const BayesState& bayes) {
  const NaturalFrequencies counts = CountPeople(bayes);
  const std::string about = counts.rounded ? "about " : "";
  const std::string& condition = bayes.conditionName;
  const auto have = [&](int s) { return CountText(counts.withCondition[static_cast<std::size_t>(s)]); };
  const auto haveNot = [&](int s) { return CountText(counts.without[static_cast<std::size_t>(s)]); };

  std::string text = "Of " + CountText(counts.people) + " people like this patient, " + about + have(0) + " have " +
                     condition + " and " + about + haveNot(0) + " do not.";
  const std::string start = counts.rounded ? " About " : " ";
  for (int s = 1; s <= bayes.signCount; ++s) {
    std::string sign = bayes.signNames[static_cast<std::size_t>(s)];
    ShortenConditionName(sign);
    if (s == 1) {
      text += start + have(1) + " of the " + have(0) + " show " + sign + ", and " + about + haveNot(1) +
              " of the other " + haveNot(0) + " show it";
    } else {
      text += "." + start + have(s) + " of those " + have(s - 1) + " also show " + sign + ", and " + about +
              haveNot(s) + " of those " + haveNot(s - 1) + " do";
    }
  }
  const double showing = counts.withCondition.back() + counts.without.back();
  text += ", so " + have(bayes.signCount) + " of the " + CountText(showing) + " who show them have " + condition + ".";
  return {text, "The probability for\n" + condition + " is " + ProportionText(bayes.prior)};
}

}  // namespace

std::vector<FigurePage> BayesFoundPages(const BayesState& bayes) {
  const std::vector<std::string> introduction = {
      "A sign's likelihood ratio is its probability with the condition over that without. It multiplies the odds."};
  std::vector<FigurePage> pages = LayOutPages(introduction);
  const std::vector<SignFigures> chain = SignChain(bayes);
  for (int s = 1; s <= bayes.signCount; ++s) {
    for (FigurePage& page : SignPages(s, bayes.signNames[static_cast<std::size_t>(s)], chain[static_cast<std::size_t>(s) - 1]))
      pages.push_back(std::move(page));
  }
  for (FigurePage& page : LayOutPages(CountParagraphs(bayes))) pages.push_back(std::move(page));
  return pages;
}

Next BayesHowFound(Quilmor& q) {
  if (Leave leave = SayPages(q, BayesFoundPages(q.bayes))) return *leave;
  return {BayesNextMenu};
}
