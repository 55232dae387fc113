// A tiny program on the desktop backend, for the end-to-end test: it opens the window titled
// QUILMOR with a known page and reports on stdout, one line each, what reaches the program:
//   ready          the page is shown
//   queued CODES   the bytes typed during the opening delay (kept by Delay)
//   keys CODES     the bytes that a wait brought
//   ended          the end byte came
//   closed CODE    the window was closed; the program then ends with CODE
// Usage: desktop_probe [DELAY [END_BYTE]]
// DELAY: the opening delay in milliseconds, or a file: the delay lasts until the file exists.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "platform/desktop/desktop_platform.h"

namespace {

// Blue page; one white dot at (100, 100); a colour in each corner; a strip of the 16 colours,
// 40 dots wide each, at y 300 to 339.
void DrawPattern(Canvas& canvas) {
  canvas.dots.fill(1);
  canvas.Set(100, 100, 15);
  canvas.Set(0, 0, 12);
  canvas.Set(639, 0, 14);
  canvas.Set(0, 349, 13);
  canvas.Set(639, 349, 10);
  for (int colour = 0; colour < 16; ++colour)
    for (int y = 300; y < 340; ++y)
      for (int x = 40 * colour; x < 40 * colour + 40; ++x) canvas.Set(x, y, colour);
}

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Everything waiting, as decimal bytes; whether the end byte was among them.
std::string Drain(Platform& platform, int endByte, bool& ended) {
  std::string codes;
  for (int b; (b = platform.ReadConsoleByte()) >= 0;) {
    codes += " " + std::to_string(b);
    ended = ended || b == endByte;
  }
  return codes;
}

// The opening delay: timed, or in short timed steps until the file exists, and one more step
// for what came with it.
void OpeningDelay(Platform& platform, const std::string& delay) {
  if (delay.empty() || delay.find_first_not_of("0123456789") == std::string::npos) {
    platform.Delay(std::atoi(delay.c_str()));
    return;
  }
  while (!std::filesystem::exists(delay)) platform.Delay(20);
  platform.Delay(20);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string delay = argc > 1 ? argv[1] : "";
  const int endByte = argc > 2 ? std::atoi(argv[2]) : -1;
  try {
    auto platform = MakeDesktopPlatform("QUILMOR");
    platform->SetGraphicsMode();
    DrawPattern(platform->canvas);
    platform->Present();
    Say("ready");
    OpeningDelay(*platform, delay);
    bool ended = false;
    Say("queued" + Drain(*platform, endByte, ended));
    while (!ended) {
      platform->WaitForInput();
      std::string codes = Drain(*platform, endByte, ended);
      if (!codes.empty()) Say("keys" + codes);
    }
    Say("ended");
    return 0;
  } catch (const ProgramEnd& end) {
    Say("closed " + std::to_string(end.exitCode));
    return end.exitCode;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "desktop_probe: %s\n", e.what());
    return 1;
  }
}
