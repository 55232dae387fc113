// The text of a listener's preferences file: "key = value" lines, with blank lines and "#"
// comments passed over. Reading never stops the program: a line that is not of this shape,
// an unknown key or a value the key does not take is ignored and told in one warning line.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One "key = value" line, key and value without the blanks around them.
struct PreferencesEntry {
  std::string_view key;
  std::string_view value;
};

// A key a file may hold.
struct PreferencesKey {
  std::string_view name;
  const char* expected;                            // the values it takes, as the warning tells them
  std::function<bool(std::string_view)> apply;     // false when the value is not one it takes
};

// The text's lines, without their "\n" (a "\r" before it is kept).
std::vector<std::string_view> PreferencesLines(std::string_view text);
// The entry on a line; none for a blank line, a comment or a line of another shape.
std::optional<PreferencesEntry> PreferencesEntryOf(std::string_view line);

// Applies each entry of the text whose key is one of `keys`, in order, so a later line wins.
// Returns one warning for each line ignored, naming `source` and the line's number.
std::vector<std::string> ParsePreferences(std::string_view text, std::string_view source,
                                          const std::vector<PreferencesKey>& keys);

// Reads and parses the file at `path`: a missing file (or an empty path) gives no entries and
// no warning; a file that cannot be read is one warning that the defaults of `what` ("speech
// preferences") are used.
std::vector<std::string> ReadPreferences(const std::string& path, std::string_view what,
                                         const std::vector<PreferencesKey>& keys);

// $XDG_CONFIG_HOME/quilmor/NAME, or $HOME/.config/quilmor/NAME when the first is unset, empty
// or relative; empty when neither gives an absolute folder.
std::string PreferencesPath(const char* xdgConfigHome, const char* home, std::string_view name);

// What reading a preferences file gives: its values, and one warning for each thing ignored.
template <typename Values>
struct PreferencesRead {
  Values preferences;
  std::vector<std::string> warnings;
};

// One kind of preferences file: what the warnings call it, and the table of its keys, each
// applied to the values it fills. Every preferences file is read through the four below.
template <typename Values>
struct PreferencesKind {
  std::string_view what;  // "speech preferences"
  std::vector<PreferencesKey> (*keys)(Values& values);
};

// The values of a file's text; `source` names it in the warnings.
template <typename Values>
PreferencesRead<Values> ParsePreferencesOf(const PreferencesKind<Values>& kind, std::string_view text,
                                           std::string_view source) {
  PreferencesRead<Values> read;
  read.warnings = ParsePreferences(text, source, kind.keys(read.preferences));
  return read;
}
// The values of the file at `path`: a missing file (or an empty path) gives the defaults silently.
template <typename Values>
PreferencesRead<Values> ReadPreferencesOf(const PreferencesKind<Values>& kind, const std::string& path) {
  PreferencesRead<Values> read;
  read.warnings = ReadPreferences(path, kind.what, kind.keys(read.preferences));
  return read;
}
// Tells each warning on standard error, one a line.
void TellPreferencesWarnings(const std::vector<std::string>& warnings);
// The values a backend starts with: as read, what was ignored told on standard error.
template <typename Values>
Values LoadPreferencesOf(const PreferencesKind<Values>& kind, const std::string& path) {
  PreferencesRead<Values> read = ReadPreferencesOf(kind, path);
  TellPreferencesWarnings(read.warnings);
  return std::move(read.preferences);
}
