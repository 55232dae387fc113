// The steps of the chi-square dialogue, in the order it runs them.
#pragma once

#include "analyses/chi_square.h"
#include "display/step.h"

Next ChiSquareIntro(Quilmor& q);  // main menu key 3
Next AskTopRow(Quilmor& q);       // main menu key #, key 1 after a result, and after a refusal
Next AskBottomRow(Quilmor& q);
Next CountRangeError(Quilmor& q);  // a count outside 0 to 32767
Next ZeroTotalError(Quilmor& q);   // a row or column total of 0
Next ChiSquareResult(Quilmor& q);
Next ChiSquareNextMenu(Quilmor& q);
Next MoreOnThisTable(Quilmor& q);  // key 3 after a result: the table's other figures
Next ReadAsATest(Quilmor& q);      // key 4 after a result: the table as a diagnostic test
