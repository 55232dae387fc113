/*
 * Ties the two display settings to the shared preferences reader: one key table, built around
 * whichever struct is being filled, serves parsing a text, reading a path and loading at start.
 * PresentedColour then applies the contrast setting to a colour number.
 */
#include "platform/prefs/display_preferences.h"

#include <cstdlib>

#include "platform/prefs/preferences_text.h"

namespace {

// A key that takes one of two words, setting `field` to whether it was the first.
PreferencesKey Choice(std::string_view name, const char* expected, std::string_view yes, std::string_view no,
                      bool& field) {
  // The lambda keeps a reference to `field`, so the keys must not outlive the struct they fill. A
  // word that is neither choice, such as "maybe", returns false and leaves the field alone.
  return {name, expected, [&field, yes, no](std::string_view value) {
            if (value == yes) field = true;
            if (value == no) field = false;
            return value == yes || value == no;
          }};
}

std::vector<PreferencesKey> DisplayKeys(DisplayPreferences& preferences) {
  return {Choice("contrast", "high or normal", "high", "normal", preferences.highContrast),
          Choice("braille", "on or off", "on", "off", preferences.braille)};
}

const PreferencesKind<DisplayPreferences> kDisplayFile{"display preferences", DisplayKeys};

}  // namespace

std::string DisplayPreferencesPath(const char* xdgConfigHome, const char* home) {
  return PreferencesPath(xdgConfigHome, home, "display.conf");
}

std::string DisplayPreferencesPath() { return DisplayPreferencesPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")); }

DisplayReading ParseDisplayPreferences(std::string_view text, std::string_view source) {
  return ParsePreferencesOf(kDisplayFile, text, source);
}

DisplayReading ReadDisplayPreferences(const std::string& path) { return ReadPreferencesOf(kDisplayFile, path); }

DisplayPreferences LoadDisplayPreferences() { return LoadPreferencesOf(kDisplayFile, DisplayPreferencesPath()); }

int PresentedColour(int colour, const DisplayPreferences& preferences) {
  // Only the low four bits count: 17 becomes 1, shown as 9 in high contrast.
  colour &= 15;
  return preferences.highContrast && colour >= 1 && colour <= 6 ? colour + 8 : colour;
}
