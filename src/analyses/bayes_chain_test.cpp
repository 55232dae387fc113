// How a Bayesian result was found, checked against R: the analyses of the reference table
// are typed into the dialogue, and every figure its pages show is R's, rounded the same way.
#include "analyses/bayes_chain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "analyses/bayes_dialogue.h"
#include "analyses/figures.h"
#include "numtext/mask.h"
#include "numtext/number_text.h"
#include "testing/harness.h"
#include "testing/page_reader.h"
#include "testing/reference_figures.h"

namespace {

// An empty last part is dropped, since getline finds nothing after a final separator: "a,b," gives
// two parts and an empty text gives none. Callers index the parts straight away, so the table has
// to fill both halves of a sign's pair and at least one count of people.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  return parts;
}

// One analysis of the reference table: what R was given and what it found.
struct BayesCase {
  std::string name;
  ReferenceLine given;
  std::vector<ReferenceLine> signs;
  ReferenceLine people;
};

// Joins the three kinds of reference line on their case name. Sign lines are appended in the order
// they are read, which has to be the order the signs are typed, because the tests pair them with
// SignChain's entries by index.
std::vector<BayesCase> BayesCases() {
  std::vector<BayesCase> cases;
  for (const ReferenceLine& given : ReferenceFigures("bayes")) cases.push_back({given.Text("case"), given, {}, {}});
  for (const ReferenceLine& sign : ReferenceFigures("sign"))
    for (BayesCase& c : cases)
      if (c.name == sign.Text("case")) c.signs.push_back(sign);
  for (const ReferenceLine& people : ReferenceFigures("people"))
    for (BayesCase& c : cases)
      if (c.name == people.Text("case")) c.people = people;
  return cases;
}

// Signs are numbered from 1, as in BayesState, so slot 0 is a filler. With four names a reference
// case can have at most four signs, which is also as many as the dialogue takes at medium print.
const char* const kSignNames[] = {"", "MMPI score", "interview", "history", "test"};

// The keys that type the case into the dialogue from the main menu, up to its result page.
std::string Keys(const BayesCase& c) {
  // The key ! skips the explanatory pages. With prior .3 and signs ".7/.5,.6/.2" the answers typed
  // are anxiety, .3, MMPI score, .7 and .5, then x1, interview, .6 and .2.
  std::string keys = "!anxiety\r" + c.given.Text("prior") + "\r";
  const std::vector<std::string> signs = Split(c.given.Text("signs"), ',');
  for (std::size_t s = 0; s < signs.size(); ++s) {
    const std::vector<std::string> pair = Split(signs[s], '/');
    if (s > 0) keys += "x1";  // from the result page to the menu, then another sign
    keys += std::string(kSignNames[s + 1]) + "\r" + pair[0] + "\r" + pair[1] + "\r";
  }
  return keys;
}

// The analysis typed into a QUILMOR at medium print, left on its result page.
struct Typed {
  explicit Typed(const BayesCase& c) {
    h.Start(kMedium.Settings());
    h.platform.Type(Keys(c));
    h.Run();
  }
  Harness h;
  const BayesState& bayes() const { return h.q->bayes; }
};

// The allowance is absolute up to 1 and relative above it: 1e-12 for .375, 2e-10 for 200. Infinity
// and NaN count as the same here, and the sign of an infinity is not compared.
bool SameFigure(double ours, double r) {
  if (!std::isfinite(r)) return !std::isfinite(ours);
  return std::fabs(ours - r) <= 1e-12 * std::max(1.0, std::fabs(r));
}

class BayesReference : public testing::TestWithParam<BayesCase> {};

// The figures are compared twice, as numbers and as the text the pages print, because a difference
// inside the allowance could still fall across a rounding boundary and show another digit.
TEST_P(BayesReference, EachSignsFiguresAreRsAndTheLastIsTheResultShown) {
  const BayesCase& c = GetParam();
  Typed typed(c);
  const std::vector<SignFigures> chain = SignChain(typed.bayes());
  ASSERT_EQ(chain.size(), c.signs.size());
  ASSERT_EQ(typed.bayes().signCount, static_cast<int>(c.signs.size()));
  for (std::size_t s = 0; s < chain.size(); ++s) {
    const SignFigures& ours = chain[s];
    const ReferenceLine& r = c.signs[s];
    SCOPED_TRACE("sign " + r.Text("sign"));
    const std::pair<double, const char*> figures[] = {
        {ours.ratio, "ratio"},   {ours.oddsBefore, "oddsbefore"},  {ours.oddsAfter, "oddsafter"},
        {ours.before, "before"}, {ours.after, "after"},            {ours.absentRatio, "absentratio"},
        {ours.afterIfAbsent, "absentafter"}};
    for (const auto& [value, name] : figures) EXPECT_TRUE(SameFigure(value, r.Number(name))) << name << " " << value;
    EXPECT_EQ(RatioText(ours.ratio), RatioText(r.Number("ratio")));
    EXPECT_EQ(RatioText(ours.absentRatio), RatioText(r.Number("absentratio")));
    EXPECT_EQ(RatioText(ours.oddsBefore, "no finite odds"), RatioText(r.Number("oddsbefore"), "no finite odds"));
    EXPECT_EQ(RatioText(ours.oddsAfter, "no finite odds"), RatioText(r.Number("oddsafter"), "no finite odds"));
    EXPECT_EQ(ProportionText(ours.before), ProportionText(r.Number("before")));
    EXPECT_EQ(ProportionText(ours.after), ProportionText(r.Number("after")));
    EXPECT_EQ(ProportionText(ours.afterIfAbsent), ProportionText(r.Number("absentafter")));
  }
  // Replayed through the dialogue's own arithmetic, the chain ends at the result, bit for bit.
  EXPECT_EQ(chain.back().after, typed.bayes().prior);
}

// The lists start with the people before any sign is counted, and each further entry holds those
// left after one more sign, so they have one entry more than there are signs.
TEST_P(BayesReference, CountsOfPeopleAreRsAndGiveTheResultShown) {
  const BayesCase& c = GetParam();
  Typed typed(c);
  const NaturalFrequencies counts = CountPeople(typed.bayes());
  EXPECT_EQ(counts.people, c.people.Number("people"));
  EXPECT_EQ(counts.rounded, c.people.Text("rounded") == "yes");
  std::vector<double> have, without;
  for (const std::string& n : Split(c.people.Text("have"), ',')) have.push_back(std::stod(n));
  for (const std::string& n : Split(c.people.Text("without"), ',')) without.push_back(std::stod(n));
  EXPECT_EQ(counts.withCondition, have);
  EXPECT_EQ(counts.without, without);
  for (std::size_t s = 1; s < have.size(); ++s) {
    EXPECT_LE(counts.withCondition[s], counts.withCondition[s - 1]);
    EXPECT_LE(counts.without[s], counts.without[s - 1]);
  }
  // "so N of the M who show them": N / M is the result, as the pages show it.
  const double shown = counts.withCondition.back() / (counts.withCondition.back() + counts.without.back());
  // Compared as text, because rounded counts give the quotient only approximately. Counts of 21
  // and 35 would give 21 / 56 = .375.
  EXPECT_EQ(ProportionText(shown), ProportionText(typed.bayes().prior));
  EXPECT_EQ(ProportionText(shown), ProportionText(c.people.Number("result")));
  // And as the result page shows it, where that page shows a number that fits its mask.
  const std::string resultPage = FormatMask(NumberText(typed.bayes().prior), ".##");
  // FormatMask marks a value that does not fit with a leading %, as 0 does when it comes out as
  // %0.00, and such text has no counterpart on the other pages.
  if (resultPage[0] != '%') {
    EXPECT_EQ(ProportionText(shown), resultPage);
  }
}

// Lines are joined by one blank, across page ends too, so a sentence that was wrapped can be
// searched for whole.
std::string Joined(const std::vector<FigurePage>& pages) {
  std::string text;
  for (const FigurePage& page : pages)
    for (const std::string& line : page) text += (text.empty() ? "" : " ") + line;
  return text;
}

TEST_P(BayesReference, ThePagesSayRsFiguresAndFitTheLargePrint) {
  const BayesCase& c = GetParam();
  Typed typed(c);
  const std::vector<FigurePage> pages = BayesFoundPages(typed.bayes());
  for (const FigurePage& page : pages) {
    EXPECT_LE(page.size(), 5u);
    for (const std::string& line : page) {
      EXPECT_LE(line.size(), 25u) << line;
      // A % would come from a mask that overflowed, inf and nan from a value printed raw, D+ and
      // D- from a number in exponent form.
      for (const char* never : {"%", "inf", "nan", "D+", "D-"}) EXPECT_EQ(line.find(never), std::string::npos) << line;
    }
  }
  const std::string text = Joined(pages);
  for (const ReferenceLine& r : c.signs) {
    const auto odds = [&](const char* name) { return RatioText(r.Number(name), "no finite odds"); };
    // When the odds before the sign are not finite, one phrase stands for both values. When only
    // the odds after it are not, the sentence keeps its form and ends in "no finite odds".
    const std::string oddsSentence = std::isfinite(r.Number("oddsbefore"))
                                         ? "odds " + odds("oddsbefore") + " become " + odds("oddsafter")
                                         : "odds with no finite value before it or after it";
    // A ratio without a finite value is said in words after a colon.
    const auto ratio = [&](const char* name) {
      return (std::isfinite(r.Number(name)) ? "likelihood ratio " : "likelihood ratio: ") + RatioText(r.Number(name));
    };
    const std::string expected[] = {
        "Sign " + r.Text("sign") + ": " + kSignNames[std::stoi(r.Text("sign"))],
        ratio("ratio") + " " + oddsSentence,
        "probability " + ProportionText(r.Number("before")) + " becomes " + ProportionText(r.Number("after")),
        "Without " + std::string(kSignNames[std::stoi(r.Text("sign"))]) + ": " + ratio("absentratio") +
            " probability " + ProportionText(r.Number("before")) +
            " would become " + ProportionText(r.Number("absentafter")),
    };
    for (const std::string& sentence : expected) EXPECT_NE(text.find(sentence), std::string::npos) << sentence;
  }
  const std::vector<std::string> have = Split(c.people.Text("have"), ','), without = Split(c.people.Text("without"), ',');
  const std::string about = c.people.Text("rounded") == "yes" ? "about " : "";
  const std::string opening = "Of " + CountText(c.people.Number("people")) + " people like this patient, " + about +
                              CountText(std::stod(have[0])) + " have anxiety and " + about +
                              CountText(std::stod(without[0])) + " do not.";
  EXPECT_NE(text.find(opening), std::string::npos) << opening;
  const std::string closing = "so " + CountText(std::stod(have.back())) + " of the " +
                              CountText(std::stod(have.back()) + std::stod(without.back())) +
                              " who show them have anxiety. The probability for anxiety is " +
                              ProportionText(c.people.Number("result"));
  EXPECT_NE(text.find(closing), std::string::npos) << closing;
  EXPECT_EQ(text.substr(text.size() - closing.size()), closing);
}

// The case name becomes part of the test's name, so in the reference table it must be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(RsCases, BayesReference, testing::ValuesIn(BayesCases()),
                         [](const testing::TestParamInfo<BayesCase>& info) { return info.param.name; });

// ---- Names and numbers at their limits --------------------------------------------------

TEST(BayesFoundPages, LongNamesAreShortenedAsTheConditionsIs) {
  // The state is filled by hand as the dialogue would leave it: the condition's name already cut,
  // the sign's name whole, as AskSign stores it. The pages have to cut the sign's 23 characters to
  // the first 15 and two underscores.
  BayesState bayes;
  bayes.conditionName = "generalized pho__";
  bayes.signCount = 1;
  bayes.signNames[1] = "a sign with a long name";
  bayes.initialPrior = .3;
  bayes.signIfCondition[1] = .7;
  bayes.signIfOther[1] = .5;
  // AcceptPrior goes before BayesUpdate, which works from the accepted prior and the two pending
  // sign probabilities; the indexed copies above are what AskSignIfOther keeps for an accepted
  // sign.
  AcceptPrior(bayes, .3);
  bayes.pSignIfCondition = .7;
  bayes.pSignIfOther = .5;
  ASSERT_TRUE(BayesUpdate(bayes));
  const std::vector<FigurePage> pages = BayesFoundPages(bayes);
  const std::string text = Joined(pages);
  EXPECT_NE(text.find("Sign 1: a sign with a l__"), std::string::npos) << text;
  EXPECT_NE(text.find("show a sign with a l__"), std::string::npos) << text;
  EXPECT_EQ(text.find("long name"), std::string::npos) << text;
  EXPECT_NE(text.find("who show them have generalized pho__."), std::string::npos) << text;
  for (const FigurePage& page : pages)
    for (const std::string& line : page) EXPECT_LE(line.size(), 25u) << line;
}

TEST(CountPeople, DecimalsTypedWithManyPlacesAreCountedAtAMillionOrRounded) {
  BayesState bayes;
  bayes.signCount = 1;
  bayes.initialPrior = .123;
  bayes.signIfCondition[1] = .456;
  bayes.signIfOther[1] = .789;
  AcceptPrior(bayes, bayes.initialPrior);
  bayes.pSignIfCondition = .456;
  bayes.pSignIfOther = .789;
  ASSERT_TRUE(BayesUpdate(bayes));
  NaturalFrequencies counts = CountPeople(bayes);
  EXPECT_EQ(counts.people, 1e6);  // .123 x .456 = .056088: six places
  EXPECT_FALSE(counts.rounded);
  // A million x .123 = 123000 have the condition and 123000 x .456 = 56088 of them show the sign;
  // of the other 877000, 877000 x .789 = 691953 show it.
  EXPECT_EQ(counts.withCondition, (std::vector<double>{123000, 56088}));
  EXPECT_EQ(counts.without, (std::vector<double>{877000, 691953}));

  // A probability of 1.5e-7 has more places than a million people can make whole.
  bayes.signIfOther[1] = 1.5e-7;
  bayes.pSignIfOther = 1.5e-7;
  // The first update left its result in prior, so the initial value is accepted again before the
  // second one; without this the new sign would be added to the old.
  AcceptPrior(bayes, bayes.initialPrior);
  ASSERT_TRUE(BayesUpdate(bayes));
  counts = CountPeople(bayes);
  EXPECT_TRUE(counts.rounded);
  const double shown = counts.withCondition.back() / (counts.withCondition.back() + counts.without.back());
  EXPECT_EQ(ProportionText(shown), ProportionText(bayes.prior));
}

}  // namespace
