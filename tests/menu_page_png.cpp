// Builds QUILMOR's main menu page through the test backend, from the settings file text the
// setup program writes for the given values, and writes the canvas as a PNG: the page that a
// window showing the menu must show, dot for dot.
// Usage: menu_page_png SCALE_X SCALE_Y VOICE MONOCHROME OUTPUT.png
#include <cstdio>
#include <cstdlib>

#include "platform/test/png.h"
#include "testing/harness.h"

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: menu_page_png SCALE_X SCALE_Y VOICE MONOCHROME OUTPUT.png\n");
    return 2;
  }
  Harness h;
  h.Start(SettingsText(std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4])));
  h.Run();  // no key is queued: the run stops at the menu's wait for a key
  if (h.ended || !WriteCanvasPng(h.platform.canvas, argv[5])) {
    std::fprintf(stderr, "menu_page_png: cannot write %s\n", argv[5]);
    return 1;
  }
  return 0;
}
