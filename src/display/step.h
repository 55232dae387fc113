// How control passes: each dialogue step draws its page, waits, and returns the step to
// run next; the frame's loop runs whatever is returned. Nothing nests.
#pragma once

#include <cstdint>
#include <optional>

struct Quilmor;
struct Next;
using StepFn = Next (*)(Quilmor&);

// Where a dialogue goes when it leaves its own steps. The frame's step loop resolves it, so
// no dialogue names the main menu or the exit screen.
enum class Leaving : std::uint8_t {
  No,            // run `run`; with no step, the program ends
  ToMenu,        // the main menu
  ToExitScreen,  // the closing credits, then the end
};

struct Next {
  StepFn run = nullptr;
  Leaving leaving = Leaving::No;
};

inline constexpr Next kLeaveToMenu{nullptr, Leaving::ToMenu};
inline constexpr Next kLeaveToExitScreen{nullptr, Leaving::ToExitScreen};
inline constexpr Next kProgramEnd{};

// What a foot prompt tells its caller: empty to go on with the page's dialogue, or where the
// caller must leave to at once.
using Leave = std::optional<Next>;
