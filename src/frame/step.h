// How control passes: each dialogue step draws its page, waits, and returns the step to
// run next; the program's loop runs whatever is returned. Nothing nests.
#pragma once

#include <optional>

struct Quilmor;
struct Next;
using StepFn = Next (*)(Quilmor&);
struct Next {
  StepFn run;  // nullptr: the program ends
};

// What a foot prompt tells its caller: empty to go on with the page's dialogue, or the step
// (the main menu or the exit screen) that the caller must return at once.
using Leave = std::optional<Next>;

// Runs steps from `first` until one ends the program.
inline void RunSteps(Quilmor& q, Next first) {
  for (Next next = first; next.run;) next = next.run(q);
}
