// Runs QUILMOR through the test backend from the settings file text for the given print size
// (voice on, colour), types the keys from the main menu, and writes the page a window
// presents when they have been read as a PNG: at a prompt, the canvas with the answer being
// typed shown over it.
// Usage: prompt_page_png SCALE_X SCALE_Y KEYS OUTPUT.png   (in KEYS "\r" is Return, "\b" Backspace)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/test/png.h"
#include "testing/harness.h"

namespace {

// The keys with "\r" and "\b" as Return and Backspace.
std::string Keys(const char* text) {
  std::string keys;
  for (const char* p = text; *p; ++p) {
    if (p[0] == '\\' && (p[1] == 'r' || p[1] == 'b')) {
      keys += *++p == 'r' ? '\r' : '\b';
    } else {
      keys += *p;
    }
  }
  return keys;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: prompt_page_png SCALE_X SCALE_Y KEYS OUTPUT.png\n");
    return 2;
  }
  Harness h;
  h.Start(SettingsText(std::atoi(argv[1]), std::atoi(argv[2]), 1, 0));
  h.platform.Type(Keys(argv[3]));
  h.Run();  // stops at the wait after the last key
  if (h.ended || !WriteCanvasPng(h.platform.PresentedPage(), argv[4])) {
    std::fprintf(stderr, "prompt_page_png: cannot write %s\n", argv[4]);
    return 1;
  }
  return 0;
}
