// The main of every GoogleTest program. Before the tests run, HOME, the XDG folders and TMPDIR
// point into a fresh folder of the process's own, so that nothing a test starts (a speech
// server, brltty, the programs' preferences) writes into the caller's; it goes at the end.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Makes the folder and points the variable at it.
void PointAt(const char* variable, const fs::path& folder, fs::perms permissions = fs::perms::owner_all) {
  fs::create_directories(folder);
  fs::permissions(folder, permissions);
  setenv(variable, folder.c_str(), 1);
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::string name = (fs::temp_directory_path() / "quil-test-XXXXXX").string();
  if (mkdtemp(name.data()) == nullptr) {
    std::perror("cannot make the tests' own folder");
    return 1;
  }
  const fs::path folder = name;
  PointAt("HOME", folder / "home");
  PointAt("XDG_CONFIG_HOME", folder / "home/.config");
  PointAt("XDG_DATA_HOME", folder / "home/.local/share");
  PointAt("XDG_CACHE_HOME", folder / "home/.cache");
  PointAt("XDG_RUNTIME_DIR", folder / "runtime");
  PointAt("TMPDIR", folder / "tmp");
  const int result = RUN_ALL_TESTS();
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return result;
}
