/*
 * Binds the keys of the speech file to the fields of a SpeechPreferences, and leaves reading and
 * parsing to the shared templates through kSpeechFile. Saving rewrites the existing text instead
 * of printing the values, so a person's comments and other lines survive. The stepping functions
 * at the end touch no file: they turn a start rate and a count of steps into words a minute.
 */
#include "platform/prefs/speech_preferences.h"

#include "platform/prefs/preferences_file.h"
#include "platform/prefs/preferences_text.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

constexpr size_t kLongestVoice = 64;
// One step of the rate keys: a tenth faster, or its inverse slower.
constexpr double kRateStep = 1.1;

// Takes the value only if the number fills it: from_chars stops at the blank in "200 wpm", so end
// falls short and the value is refused. A number too large for int comes back as an error, not a
// wrapped value.
std::optional<int> ReadWhole(std::string_view value, int lowest, int highest) {
  int number = 0;
  auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
  if (number < lowest || number > highest) return std::nullopt;
  return number;
}

// Voice names as the synthesizers list them: "en-us", "en-gb-x-rp", "mb/mb-en1", "en+f3".
bool IsVoiceName(std::string_view value) {
  if (value.size() > kLongestVoice) return false;
  return std::all_of(value.begin(), value.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '+' || c == '/';
  });
}

// The keys of the file, each applied to `preferences`.
std::vector<PreferencesKey> SpeechKeys(SpeechPreferences& preferences) {
  auto whole = [](int& field, int lowest, int highest) {
    // The field is held by reference and written when the entry is applied, so the preferences
    // given to SpeechKeys must outlive the table. A refused value leaves the field as it was.
    return [&field, lowest, highest](std::string_view value) {
      auto number = ReadWhole(value, lowest, highest);
      if (number) field = *number;
      return number.has_value();
    };
  };
  return {
      {"rate", "a whole number from 80 to 450", whole(preferences.rate, kSlowestRate, kFastestRate)},
      {"voice", "a voice name such as en-us",
       [&preferences](std::string_view value) {
         if (IsVoiceName(value)) preferences.voice = std::string(value);
         return IsVoiceName(value);
       }},
      {"pitch", "a whole number from 0 to 99", whole(preferences.pitch, 0, kHighestPitch)},
      {"engine", "builtin or dispatcher",
       [&preferences](std::string_view value) {
         if (value == "builtin") preferences.engine = SpeechEngine::Builtin;
         if (value == "dispatcher") preferences.engine = SpeechEngine::Dispatcher;
         return value == "builtin" || value == "dispatcher";
       }},
      {"echo", "characters or none",
       [&preferences](std::string_view value) {
         if (value == "characters") preferences.echo = TypedEcho::Characters;
         if (value == "none") preferences.echo = TypedEcho::None;
         return value == "characters" || value == "none";
       }},
  };
}

// The file's text with `rate` in its first "rate" line (later ones dropped, as they would
// win), or in a line appended at the end.
std::string WithRate(std::string_view text, int rate) {
  const std::string rateLine = "rate = " + std::to_string(rate);
  std::string out;
  bool placed = false;
  for (std::string_view line : PreferencesLines(text)) {
    auto entry = PreferencesEntryOf(line);
    // A commented "# rate = 100" or a bare "rate =" is no entry, so it is copied like any other
    // line.
    bool isRate = entry && entry->key == "rate";
    if (!isRate) {
      out.append(line) += '\n';
    } else if (!placed) {
      // The new line keeps the line end of the one it replaces. With 193, "rate = 150\npitch =
      // 40\nrate = 160" becomes "rate = 193\npitch = 40\n".
      out += rateLine + (line.ends_with('\r') ? "\r\n" : "\n");
      placed = true;
    }
  }
  if (!placed) out += rateLine + '\n';
  return out;
}

const PreferencesKind<SpeechPreferences> kSpeechFile{"speech preferences", SpeechKeys};

}  // namespace

std::string SpeechPreferencesPath(const char* xdgConfigHome, const char* home) {
  return PreferencesPath(xdgConfigHome, home, "speech.conf");
}

std::string SpeechPreferencesPath() { return SpeechPreferencesPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")); }

PreferencesReading ParseSpeechPreferences(std::string_view text, std::string_view source) {
  return ParsePreferencesOf(kSpeechFile, text, source);
}

PreferencesReading ReadSpeechPreferences(const std::string& path) { return ReadPreferencesOf(kSpeechFile, path); }

SpeechPreferences LoadSpeechPreferences(const std::string& path) { return LoadPreferencesOf(kSpeechFile, path); }

std::vector<std::string> SaveSpeechRate(const std::string& path, int rate, PreferencesLocking locking) {
  // The rate is written as given, so it should lie within the bounds, as StepRate's results do;
  // ReadWhole refuses others at the next read.
  auto withRate = [rate](std::string_view text) { return WithRate(text, rate); };
  if (std::optional<std::string> warning = UpdatePreferencesFile(path, "speech rate", withRate, locking))
    return {*warning};
  return {};
}

int StepRate(RateSteps at) {
  // The start is clamped before the steps count, so one step down from 1000 is 450 / 1.1, which
  // gives 409.
  const double start = std::clamp(at.start, kSlowestRate, kFastestRate);
  // Rounding happens once, from the start rate, so errors do not add up over the steps: 175 gives
  // 193 after one step (192.5) and 212 after two (211.75).
  const long rate = std::lround(start * std::pow(kRateStep, at.steps));
  return static_cast<int>(std::clamp<long>(rate, kSlowestRate, kFastestRate));
}

RateSteps NextRate(RateSteps at, bool faster) {
  const int bound = faster ? kFastestRate : kSlowestRate;
  // Without this, steps taken at a bound would pile up and need as many back before the rate
  // moved. From 440 one step up is held at 450, a second is not taken, and one down gives 440
  // again.
  if (StepRate(at) == bound) return at;
  at.steps += faster ? 1 : -1;
  return at;
}

// Only the rounded rate is carried from call to call, so a step back may miss the start: 85 goes
// down to 80, then up to 88. Keep a RateSteps where that matters.
int NextRate(int rate, bool faster) { return StepRate(NextRate(RateSteps{rate}, faster)); }
