// Chi square of a 2 by 2 table of counts, with its p-value for one degree of freedom.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>


struct ChiSquareTable {
  double a = 0, b = 0;  // top row
  double c = 0, d = 0;  // bottom row
  double total = 0;
  double correction = 0;
  double absDifference = 0;
  double chiSquare = 0;
  double pValue = 0;
};

struct ChiSquareState {
  ChiSquareTable table;
  std::int16_t firstNumber = 0;
  std::int16_t secondNumber = 0;
  std::string rowText;
  bool countOutOfRange = false;  // a typed number did not fit -32768 to 32767
};

// Splits a typed row at its first space into firstNumber and secondNumber, each the nearest
// whole number (halves to even); a number that does not fit 16 bits gives 0 and sets
// countOutOfRange.
void ParseRow(ChiSquareState& chi, std::string_view line);
// The statistic of the four cells, with the continuity correction when a cell is below 10,
// and its p-value.
void ComputeChiSquare(ChiSquareTable& table);
double ChiSquarePValue(double x);
