// The reference figures R computed for the pages that go further than the results
// (tests/reference/figures.R, recorded in tests/reference/figures.txt).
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

// The recorded lines of one kind ("binomial", ...), in the order R wrote them.
std::vector<ReferenceLine> ReferenceFigures(std::string_view kind);
// The path of the recorded output.
std::string ReferenceFiguresPath();
