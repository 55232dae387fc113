// The reference figures R computed for the pages that go further than the results
// (tests/reference/figures.R, recorded in tests/reference/figures.txt; the 2 by 2 tables'
// in two_by_two.R and two_by_two.txt).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

// One recorded line: its kind and its name=value pairs.
struct ReferenceLine {
  std::string kind;
  std::map<std::string, std::string> values;

  bool Has(const std::string& name) const { return values.count(name) != 0; }
  // The value as a double; +infinity for R's "none" (no finite value).
  double Number(const std::string& name) const;
  const std::string& Text(const std::string& name) const;
};

// The recorded lines of one kind ("binomial", ...), in the order R wrote them, from a file of
// tests/reference/.
std::vector<ReferenceLine> ReferenceFigures(std::string_view kind, std::string_view file = "figures.txt");
// The path of a recorded output.
std::string ReferenceFiguresPath(std::string_view file = "figures.txt");
