// QUILMOR: the talking, large-print tutor and calculator for clinical inference.
#include <cstdio>
#include <exception>
#include <memory>

#include "frame/menu.h"
#include "frame/quilmor.h"
#include "platform/desktop/desktop_platform.h"

int main() {
  try {
    std::unique_ptr<Platform> platform = MakeDesktopPlatform("QUILMOR");
    auto q = std::make_unique<Quilmor>(*platform);
    StartUp(*q);
    RunSteps(*q, {MainMenu});
    return 0;
  } catch (const ProgramEnd& end) {
    return end.exitCode;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quilmor: %s\n", e.what());
    return 1;
  }
}
