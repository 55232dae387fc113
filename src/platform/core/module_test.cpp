/*
 * Checks how the module folder is chosen and how modules are loaded, looked up and called. The
 * folder cases only compare paths, while the module tests share the process-wide lists of loaded
 * modules and of functions to call at load. Nothing unloads a module, so a test sees what earlier
 * ones in its process loaded.
 */
#include "platform/core/module.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Built beside this test (the module folder of a program in a build tree is its own folder).
constexpr char kModule[] = "quil-test-module.so";

template <typename Function>
Function* Found(const char* function, std::string& error) {
  // The cast checks no signature, so Function must match the module's own definition.
  return reinterpret_cast<Function*>(ModuleFunction(kModule, function, error));
}

struct FolderCase {
  const char* program;
  const char* folder;
};

TEST(ModuleFolder, IsTheInstalledModulesFolderOnlyForAProgramInTheInstalledProgramsFolder) {
  const FolderCase cases[] = {
      {"/usr/bin/quilmor", "/usr/lib/x86_64-linux-gnu/quilmor"},
      {"/usr/bin/../bin/quilset", "/usr/lib/x86_64-linux-gnu/quilmor"},
      {"/usr/local/bin/quilmor", "/usr/local/bin"},
      {"/usr/bin/old/quilmor", "/usr/bin/old"},
      {"/home/someone/build/quilmor", "/home/someone/build"},
  };
  // Whole normalized folders are compared, not prefixes: /usr/bin/../bin becomes /usr/bin and
  // matches, /usr/bin/old does not.
  for (const FolderCase& c : cases)
    EXPECT_EQ(ModuleFolder(c.program, "/usr/bin", "/usr/lib/x86_64-linux-gnu/quilmor"), c.folder) << c.program;
}

TEST(Modules, AModuleIsFoundLoadedOnlyOnceAFunctionOfItHasBeenAskedFor) {
  // Holds only while no earlier test in this process has loaded the module.
  EXPECT_EQ(LoadedModuleFunction(kModule, "quil_test_answer"), nullptr);
  std::string error;
  int (*answer)() = Found<int()>("quil_test_answer", error);
  ASSERT_NE(answer, nullptr) << error;
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(LoadedModuleFunction(kModule, "quil_test_answer"), reinterpret_cast<void*>(answer));
  EXPECT_EQ(Found<int()>("quil_test_answer", error), answer);  // the module loaded once, kept
  EXPECT_EQ(LoadedModuleFunction(kModule, "quil_no_such_function"), nullptr);
}

TEST(Modules, AModuleOrFunctionThatCannotBeHadIsSaid) {
  std::string error;
  EXPECT_EQ(ModuleFunction("quil-no-such-module.so", "quil_test_answer", error), nullptr);
  EXPECT_NE(error.find("quil-no-such-module.so"), std::string::npos) << error;
  EXPECT_EQ(LoadedModuleFunction("quil-no-such-module.so", "quil_test_answer"), nullptr);
  // ModuleFunction writes error only when it fails, so the earlier message is cleared to keep it
  // out of the next check.
  error.clear();
  EXPECT_EQ(ModuleFunction(kModule, "quil_no_such_function", error), nullptr);
  EXPECT_NE(error.find("has no quil_no_such_function"), std::string::npos) << error;
}

TEST(Modules, AFunctionToCallInEveryModuleIsCalledAsEachLoadsAndInThoseLoadedAlready) {
  CallInEveryModule("quil_test_tell");  // before the module is loaded: called as it loads
  std::string error;
  int (*told)() = Found<int()>("quil_test_told", error);
  ASSERT_NE(told, nullptr) << error;
  // One call either way: at the load just made, or at once if an earlier test had loaded the
  // module.
  EXPECT_EQ(told(), 1);
  CallInEveryModule("quil_test_tell");  // the module loaded already: called now
  EXPECT_EQ(told(), 2);
}

}  // namespace
