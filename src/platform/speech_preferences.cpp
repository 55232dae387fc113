/*
 * Reads speech settings from "key = value" lines and writes a changed rate back among the file's
 * other lines. A reading goes line by line: ReadEntry splits the line and Apply stores a value
 * that fits, while a bad line leaves its setting as it was and adds a warning. Saving reads the
 * file again first, so that edits made to it since the last reading are kept. The rate keys count
 * steps from a starting rate, and StepRate turns the count into a rate.
 */
#include "platform/speech_preferences.h"

#include "platform/preferences_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

constexpr size_t kLongestVoice = 64;
// One step of the rate keys: a tenth faster, or its inverse slower.
constexpr double kRateStep = 1.1;

// CR counts as a blank, so a file with CR LF line ends gives the same keys and values. The result
// points into `text`.
std::string_view Trim(std::string_view text) {
  size_t start = text.find_first_not_of(" \t\r");
  if (start == std::string_view::npos) return {};
  size_t end = text.find_last_not_of(" \t\r");
  return text.substr(start, end - start + 1);
}

// A line end closes a line and begins none: "a\n" is one line, "a\n\nb" is three with an empty one
// between. The views last only as long as the text behind `text`.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return lines;
}

struct Entry {
  std::string_view key;
  std::string_view value;
};

// "key = value" with blanks around either; nullopt for a line of another shape.
std::optional<Entry> ReadEntry(std::string_view line) {
  // The first "=" divides the line, so a later one belongs to the value: "voice = a=b" has the
  // value "a=b", which IsVoiceName then refuses.
  size_t equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  Entry entry{Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))};
  if (entry.key.empty() || entry.value.empty()) return std::nullopt;
  return entry;
}

bool IsIgnorable(std::string_view line) {
  std::string_view trimmed = Trim(line);
  return trimmed.empty() || trimmed.front() == '#';
}

// The whole value must be the number: "90x" stops short of the end, "+90" is not taken by
// from_chars, and a number too big for an int is an error.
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

// Applies one entry; false when its value is not one the key takes.
bool Apply(SpeechPreferences& preferences, const Entry& entry, bool& knownKey) {
  // Two results tell three outcomes apart: applied, a known key with a bad value (false,
  // `knownKey` true), and an unknown key (both false). The caller words its warning by them.
  knownKey = true;
  if (entry.key == "rate") {
    auto rate = ReadWhole(entry.value, kSlowestRate, kFastestRate);
    if (rate) preferences.rate = *rate;
    return rate.has_value();
  }
  if (entry.key == "pitch") {
    auto pitch = ReadWhole(entry.value, 0, kHighestPitch);
    if (pitch) preferences.pitch = *pitch;
    return pitch.has_value();
  }
  if (entry.key == "voice") {
    if (IsVoiceName(entry.value)) preferences.voice = std::string(entry.value);
    return IsVoiceName(entry.value);
  }
  if (entry.key == "engine") {
    if (entry.value == "builtin") preferences.engine = SpeechEngine::Builtin;
    else if (entry.value == "dispatcher") preferences.engine = SpeechEngine::Dispatcher;
    return entry.value == "builtin" || entry.value == "dispatcher";
  }
  knownKey = false;
  return false;
}

// Asked only for keys that Apply knows, so the last line is the answer for "engine". The ranges
// are written out here and must be kept in step with the limits Apply checks.
const char* ExpectedValue(std::string_view key) {
  if (key == "rate") return "a whole number from 80 to 450";
  if (key == "pitch") return "a whole number from 0 to 99";
  if (key == "voice") return "a voice name such as en-us";
  return "builtin or dispatcher";
}

// Printable for a warning line: control bytes become "?", and a long line is cut.
std::string Shown(std::string_view text) {
  std::string shown(text.substr(0, 60));
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return text.size() > 60 ? shown + "..." : shown;
}

std::string Warning(std::string_view source, size_t lineNumber, const std::string& what) {
  return std::string(source) + " line " + std::to_string(lineNumber) + ": " + what;
}

std::string ErrorText(int error) { return std::strerror(error); }

// The file's text with `rate` in its first "rate" line (later ones dropped, as they would
// win), or in a line appended at the end.
std::string WithRate(std::string_view text, int rate) {
  const std::string rateLine = "rate = " + std::to_string(rate);
  std::string out;
  bool placed = false;
  for (std::string_view line : SplitLines(text)) {
    auto entry = ReadEntry(line);
    bool isRate = !IsIgnorable(line) && entry && entry->key == "rate";
    if (!isRate) {
      // `line` still holds its CR if it had one, so CR LF ends survive. A last line without a line
      // end gains one, which also keeps an appended rate line from running into it.
      out.append(line) += '\n';
    } else if (!placed) {
      out += rateLine + (line.ends_with('\r') ? "\r\n" : "\n");
      placed = true;
    }
  }
  if (!placed) out += rateLine + '\n';
  return out;
}

}  // namespace

// A variable counts only when it holds an absolute path; XDG_CONFIG_HOME comes before HOME. With
// neither the path is empty, which ReadSpeechPreferences takes as no file and answers with the
// defaults.
std::string SpeechPreferencesPath(const char* xdgConfigHome, const char* home) {
  if (xdgConfigHome && xdgConfigHome[0] == '/') return std::string(xdgConfigHome) + "/quilmor/speech.conf";
  if (home && home[0] == '/') return std::string(home) + "/.config/quilmor/speech.conf";
  return {};
}

std::string SpeechPreferencesPath() { return SpeechPreferencesPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")); }

// Entries are applied in order, so of two good lines with one key the later wins, and a bad later
// line leaves the earlier value standing.
PreferencesReading ParseSpeechPreferences(std::string_view text, std::string_view source) {
  PreferencesReading reading;
  std::vector<std::string_view> lines = SplitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (IsIgnorable(lines[i])) continue;
    auto entry = ReadEntry(lines[i]);
    bool knownKey = false;
    if (!entry) {
      reading.warnings.push_back(Warning(source, i + 1, "ignored \"" + Shown(Trim(lines[i])) + "\" (not key = value)"));
    } else if (!Apply(reading.preferences, *entry, knownKey)) {
      reading.warnings.push_back(
          knownKey ? Warning(source, i + 1,
                             "ignored " + std::string(entry->key) + " = " + Shown(entry->value) + " (" +
                                 ExpectedValue(entry->key) + ")")
                   : Warning(source, i + 1,
                             "ignored unknown key \"" + Shown(entry->key) + "\" (keys: rate, voice, pitch, engine)"));
    }
  }
  return reading;
}

PreferencesReading ReadSpeechPreferences(const std::string& path) {
  if (path.empty()) return {};
  int error = 0;
  std::optional<std::string> text = ReadPreferencesFile(path, error);
  if (text) return ParseSpeechPreferences(*text, path);
  PreferencesReading reading;
  // No file, or no folder for it, is the ordinary case of a user who has set nothing, so it gives
  // the defaults without a warning.
  if (error != ENOENT && error != ENOTDIR) {
    reading.warnings.push_back(path + ": ignored, default speech preferences used (" +
                               (error == EFBIG ? std::string("larger than a preferences file") : ErrorText(error)) + ")");
  }
  return reading;
}

SpeechPreferences LoadSpeechPreferences(const std::string& path) {
  PreferencesReading reading = ReadSpeechPreferences(path);
  for (const std::string& warning : reading.warnings) std::fprintf(stderr, "%s\n", warning.c_str());
  return reading.preferences;
}

std::vector<std::string> SaveSpeechRate(const std::string& path, int rate) {
  int error = 0;
  std::optional<std::string> text = path.empty() ? std::nullopt : ReadPreferencesFile(path, error);
  // A file that exists but can't be read stops the save: going on would write a text of the rate
  // line alone over the user's other settings. A missing file goes on with an empty text.
  if (!path.empty() && !text && error != ENOENT && error != ENOTDIR) {
    return {"speech rate not kept in " + path + ": cannot read the file to keep its other lines (" +
            ErrorText(error) + ")"};
  }
  if (std::optional<std::string> warning = WritePreferencesFile(path, WithRate(text.value_or(""), rate), "speech rate"))
    return {*warning};
  return {};
}

// Rounds once, from the start, so errors don't add up: from 100, one step gives 110, two give 121,
// and stepping back twice gives exactly 100 again.
int StepRate(RateSteps at) {
  const double start = std::clamp(at.start, kSlowestRate, kFastestRate);
  const long rate = std::lround(start * std::pow(kRateStep, at.steps));
  return static_cast<int>(std::clamp<long>(rate, kSlowestRate, kFastestRate));
}

RateSteps NextRate(RateSteps at, bool faster) {
  const int bound = faster ? kFastestRate : kSlowestRate;
  // Steps stop counting at the bound, so the opposite key acts at once. With a fastest rate of
  // 450, a start of 440 reaches it in one step (484, clamped); more presses change nothing, and
  // one press slower is back at 440.
  if (StepRate(at) == bound) return at;
  at.steps += faster ? 1 : -1;
  return at;
}

int NextRate(int rate, bool faster) { return StepRate(NextRate(RateSteps{rate}, faster)); }
