// The math library TRIG: double-precision functions built from arithmetic alone. Each
// member takes its argument by reference and writes its one output as its last step, so
// the output may be the argument itself.
#pragma once

#include <cstdint>

void TrigExp(const double& x, double& result);
void TrigLog(const double& x, double& result);
void TrigPow(const double& x, const double& y, double& result);
void TrigSqrt(const double& x, double& result);
void TrigExp10(const double& x, double& result);
void TrigLog10(const double& x, double& result);
void TrigSin(const double& x, double& result);
void TrigCos(const double& x, double& result);
void TrigTan(const double& x, double& result);
void TrigCot(const double& x, double& result);
void TrigSec(const double& x, double& result);
void TrigCsc(const double& x, double& result);
void TrigSinh(const double& x, double& result);
void TrigCosh(const double& x, double& result);
void TrigTanh(const double& x, double& result);
void TrigCoth(const double& x, double& result);
void TrigSech(const double& x, double& result);
void TrigCsch(const double& x, double& result);
void TrigAtan(const double& x, double& result);

// The library's error signal: the code of the last error raised (5: invalid argument), 0
// when none has been raised since the last ClearTrigError.
std::int16_t TrigErrorCode();
void ClearTrigError();
