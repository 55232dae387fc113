// The listener's display preferences: contrast and braille, kept in display.conf beside the
// speech preferences, read by the same rules ("key = value" lines; whatever is missing or
// ignored keeps its default, and what was ignored is one line on standard error).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/preferences_text.h"

struct DisplayPreferences {
  bool highContrast = false;  // "contrast = high": the dark colours presented bright
  bool braille = true;        // "braille = off": no braille display is taken
};

using DisplayReading = PreferencesRead<DisplayPreferences>;

// $XDG_CONFIG_HOME/quilmor/display.conf, or $HOME/.config/quilmor/display.conf; empty when
// neither gives an absolute folder.
std::string DisplayPreferencesPath(const char* xdgConfigHome, const char* home);
// The same from this process's environment.
std::string DisplayPreferencesPath();

// Reads the file's text; `source` names it in the warnings.
DisplayReading ParseDisplayPreferences(std::string_view text, std::string_view source);
// Reads the file at `path`: a missing file (or an empty path) gives the defaults silently.
DisplayReading ReadDisplayPreferences(const std::string& path);
// The preferences at DisplayPreferencesPath(), with what was ignored told on standard error:
// what a backend starts with.
DisplayPreferences LoadDisplayPreferences();

// The colour a window presents for a canvas colour: with high contrast the dark colours 1 to
// 6 as their bright forms 9 to 14, which stand out on black; every other colour as it is.
int PresentedColour(int colour, const DisplayPreferences& preferences);
