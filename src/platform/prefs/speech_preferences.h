// The listener's speech preferences: rate, voice, pitch, engine and echo, kept in a small
// "key = value" text file a person can edit. Reading never stops the program: whatever is
// missing or ignored keeps its default, and what was ignored is told in warning lines that
// the caller prints on standard error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/preferences_file.h"
#include "platform/prefs/preferences_text.h"

inline constexpr int kSlowestRate = 80;    // words a minute
inline constexpr int kFastestRate = 450;
inline constexpr int kHighestPitch = 99;

enum class SpeechEngine { Automatic, Builtin, Dispatcher };
// What is said of an answer as it is typed at a prompt: each character, or nothing.
enum class TypedEcho { Characters, None };

struct SpeechPreferences {
  int rate = 175;
  std::string voice = "en-us";
  int pitch = 50;
  SpeechEngine engine = SpeechEngine::Automatic;  // no "engine" line: chosen at start
  TypedEcho echo = TypedEcho::Characters;
};

using PreferencesReading = PreferencesRead<SpeechPreferences>;

// $XDG_CONFIG_HOME/quilmor/speech.conf, or $HOME/.config/quilmor/speech.conf when the
// first is unset, empty or relative; empty when neither gives an absolute folder.
std::string SpeechPreferencesPath(const char* xdgConfigHome, const char* home);
// The same from this process's environment.
std::string SpeechPreferencesPath();

// Reads the file's text; `source` names it in the warnings.
PreferencesReading ParseSpeechPreferences(std::string_view text, std::string_view source);
// Reads the file at `path`: a missing file (or an empty path) gives the defaults silently.
PreferencesReading ReadSpeechPreferences(const std::string& path);

// The same, with what was ignored told on standard error: the preferences a backend starts with.
SpeechPreferences LoadSpeechPreferences(const std::string& path);

// Keeps `rate` in the file: replaces its "rate" line, or appends one, keeping every other
// line, through UpdatePreferencesFile (a link is never replaced, a file is never made larger
// than what is read back, and copies of the program saving at once keep each other's lines).
// Returns the warnings (empty when saved); a failure is never more than a warning, and the
// rate still holds for the session.
std::vector<std::string> SaveSpeechRate(const std::string& path, int rate,
                                        PreferencesLocking locking = PreferencesLocking::Held);

// The rate the listener's keys have reached: `steps` steps of a tenth, up or down, from the
// rate they started at. Kept as steps rather than words a minute, so that a step up and a
// step down give back exactly the rate they started from.
struct RateSteps {
  int start = SpeechPreferences{}.rate;
  int steps = 0;
};

// Words a minute: the start rate times 1.1 to the power of the steps, rounded, held within
// kSlowestRate..kFastestRate.
int StepRate(RateSteps at);
// One step faster or slower; at a bound the step is not taken, so every step taken is undone
// by one step the other way.
RateSteps NextRate(RateSteps at, bool faster);
// The rate one step (about 10 %) faster or slower than `rate`, held within the bounds.
int NextRate(int rate, bool faster);
