/*
 * Finds the window's factory function by name at run time and turns a failed lookup into an
 * exception.
 */
#include "platform/desktop/desktop_loader.h"

#include <stdexcept>
#include <string>

#include "platform/core/module.h"

std::unique_ptr<Platform> LoadDesktopPlatform(const char* title) {
  std::string error;
  // The operand of decltype is not evaluated, so naming the function here needs no definition at
  // link time.
  const auto make = reinterpret_cast<decltype(&quil_make_desktop_platform)>(
      ModuleFunction("quilmor-desktop.so", "quil_make_desktop_platform", error));
  if (!make) throw std::runtime_error("the window cannot be loaded (" + error + ")");
  return std::unique_ptr<Platform>(make(title));
}
