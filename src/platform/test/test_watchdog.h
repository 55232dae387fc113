// The one bound of the tests' waits for an event (a message arriving, a device let go, a file
// made): minutes, so that it only catches a hang and no expectation depends on the machine's
// speed.
#pragma once

#include <chrono>

inline constexpr std::chrono::seconds kTestWatchdog{180};
