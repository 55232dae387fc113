/*
 * Loads recorded name=value figures for tests and looks them up by name, recording a test failure
 * but still returning when the file, the kind or the name is not found.
 */
#include "testing/reference_figures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

std::string ReferenceFiguresPath(std::string_view file) {
  return std::string(QUIL_DATA_DIR) + "/../tests/reference/" + std::string(file);
}

double ReferenceLine::Number(const std::string& name) const {
  const std::string& text = Text(name);
  if (text == "none") return std::numeric_limits<double>::infinity();
  return std::strtod(text.c_str(), nullptr);
}

const std::string& ReferenceLine::Text(const std::string& name) const {
  // Static, because a reference to it is returned and must outlive the call.
  static const std::string kMissing;
  const auto found = values.find(name);
  EXPECT_NE(found, values.end()) << kind << " has no " << name;
  return found == values.end() ? kMissing : found->second;
}

std::vector<ReferenceLine> ReferenceFigures(std::string_view kind, std::string_view file) {
  const std::string path = ReferenceFiguresPath(file);
  std::ifstream in(path);
  EXPECT_TRUE(in) << "cannot read " << path;
  std::vector<ReferenceLine> lines;
  for (std::string text; std::getline(in, text);) {
    std::istringstream words(text);
    ReferenceLine line;
    words >> line.kind;
    if (line.kind != kind) continue;
    for (std::string pair; words >> pair;) {
      // Only the first equals sign splits, so a=b=c gives a the value b=c; a word without one is
      // skipped and a repeated name keeps its last value.
      const std::size_t equals = pair.find('=');
      if (equals != std::string::npos) line.values[pair.substr(0, equals)] = pair.substr(equals + 1);
    }
    lines.push_back(std::move(line));
  }
  EXPECT_FALSE(lines.empty()) << "no " << kind << " lines in " << path;
  return lines;
}
