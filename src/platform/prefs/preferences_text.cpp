/*
 * Cuts a preferences text into key and value pairs, hands each value to the caller's table of
 * keys, and collects a warning for what was not taken. ReadPreferences fetches the text and sorts
 * out failures, then ParsePreferences walks its lines. Lines and entries are views into that text,
 * not copies, so the text must outlive them; an apply function has to copy what it wants to keep.
 */
#include "platform/prefs/preferences_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/prefs/preferences_file.h"

namespace {

// The "\n" is not among the blanks, as PreferencesLines has already cut it; the "\r" of a "\r\n"
// file is, so it stays out of the value.
std::string_view Trim(std::string_view text) {
  size_t start = text.find_first_not_of(" \t\r");
  if (start == std::string_view::npos) return {};
  size_t end = text.find_last_not_of(" \t\r");
  return text.substr(start, end - start + 1);
}

bool IsIgnorable(std::string_view line) {
  std::string_view trimmed = Trim(line);
  return trimmed.empty() || trimmed.front() == '#';
}

// Printable for a warning line: control bytes become "?", and a long line is cut.
std::string Shown(std::string_view text) {
  std::string shown(text.substr(0, 60));
  // The cast matters where char is signed: a byte above 127 would be negative there, count as
  // below 32 and turn UTF-8 letters into "?".
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return text.size() > 60 ? shown + "..." : shown;
}

std::string Warning(std::string_view source, size_t lineNumber, const std::string& what) {
  return std::string(source) + " line " + std::to_string(lineNumber) + ": " + what;
}

std::string KeyNames(const std::vector<PreferencesKey>& keys) {
  std::string names;
  for (const PreferencesKey& key : keys) names += (names.empty() ? "" : ", ") + std::string(key.name);
  return names;
}

}  // namespace

std::vector<std::string_view> PreferencesLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    // With no "\n" left, end is npos and substr takes the whole rest. Blank lines are kept so that
    // the warnings' line numbers match the file: "a\n\nb\n" gives "a", "" and "b", with nothing
    // after the last "\n".
    lines.push_back(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return lines;
}

std::optional<PreferencesEntry> PreferencesEntryOf(std::string_view line) {
  if (IsIgnorable(line)) return std::nullopt;
  // The first "=" divides the line, so "a = b = c" has the key "a" and the value "b = c".
  size_t equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  PreferencesEntry entry{Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))};
  if (entry.key.empty() || entry.value.empty()) return std::nullopt;
  return entry;
}

std::vector<std::string> ParsePreferences(std::string_view text, std::string_view source,
                                          const std::vector<PreferencesKey>& keys) {
  std::vector<std::string> warnings;
  std::vector<std::string_view> lines = PreferencesLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (IsIgnorable(lines[i])) continue;
    // Blank lines and comments are gone by now, so no entry here means a line of the wrong shape.
    std::optional<PreferencesEntry> entry = PreferencesEntryOf(lines[i]);
    if (!entry) {
      warnings.push_back(Warning(source, i + 1, "ignored \"" + Shown(Trim(lines[i])) + "\" (not key = value)"));
      continue;
    }
    const PreferencesKey* key = nullptr;
    for (const PreferencesKey& known : keys)
      if (known.name == entry->key) key = &known;
    if (!key) {
      warnings.push_back(Warning(source, i + 1,
                                 "ignored unknown key \"" + Shown(entry->key) + "\" (keys: " + KeyNames(keys) + ")"));
    } else if (!key->apply(entry->value)) {
      warnings.push_back(Warning(source, i + 1,
                                 "ignored " + std::string(entry->key) + " = " + Shown(entry->value) + " (" +
                                     key->expected + ")"));
    }
  }
  return warnings;
}

std::vector<std::string> ReadPreferences(const std::string& path, std::string_view what,
                                         const std::vector<PreferencesKey>& keys) {
  if (path.empty()) return {};
  int error = 0;
  std::optional<std::string> text = ReadPreferencesFile(path, error);
  if (text) return ParsePreferences(*text, path, keys);
  // ENOTDIR means that a part of the path is not a folder, so no file can be there either: both
  // count as missing, not as a failure.
  if (error == ENOENT || error == ENOTDIR) return {};
  return {path + ": ignored, default " + std::string(what) + " used (" +
          (error == EFBIG ? std::string("larger than a preferences file") : std::string(std::strerror(error))) + ")"};
}

std::string PreferencesPath(const char* xdgConfigHome, const char* home, std::string_view name) {
  if (xdgConfigHome && xdgConfigHome[0] == '/') return std::string(xdgConfigHome) + "/quilmor/" + std::string(name);
  if (home && home[0] == '/') return std::string(home) + "/.config/quilmor/" + std::string(name);
  return {};
}

void TellPreferencesWarnings(const std::vector<std::string>& warnings) {
  for (const std::string& warning : warnings) std::fprintf(stderr, "%s\n", warning.c_str());
}
