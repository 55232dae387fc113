// Builds QUILMOR's main menu page through the test backend, from the settings file text the
// setup program writes for the given values, and writes the canvas as a PNG: the page that a
// window showing the menu must show, dot for dot.
// With "high" after it, the page as a window with high contrast presents it.
// Usage: menu_page_png SCALE_X SCALE_Y VOICE MONOCHROME OUTPUT.png [high]
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/prefs/display_preferences.h"

#include "platform/test/png.h"
#include "testing/harness.h"

int main(int argc, char** argv) {
  if (argc != 6 && !(argc == 7 && std::string_view(argv[6]) == "high")) {
    std::fprintf(stderr, "usage: menu_page_png SCALE_X SCALE_Y VOICE MONOCHROME OUTPUT.png [high]\n");
    return 2;
  }
  Harness h;
  h.Start(SettingsText(std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4])));
  h.Run();  // no key is queued: the run stops at the menu's wait for a key
  Canvas presented = h.platform.canvas;
  const DisplayPreferences display{.highContrast = argc == 7};
  for (auto& dot : presented.dots) dot = static_cast<std::uint8_t>(PresentedColour(dot, display));
  if (h.ended || !WriteCanvasPng(presented, argv[5])) {
    std::fprintf(stderr, "menu_page_png: cannot write %s\n", argv[5]);
    return 1;
  }
  return 0;
}
