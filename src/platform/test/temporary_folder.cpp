/*
 * Has mkdtemp replace the six X's in place, so the path returned names the folder just made.
 */
#include "platform/test/temporary_folder.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>

std::filesystem::path MakeTemporaryFolder(std::string_view prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder " + pattern);
  return pattern;
}
