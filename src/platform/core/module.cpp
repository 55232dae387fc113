#include "platform/core/module.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

std::string ModuleFolder(const std::string& programPath, const std::string& installedBinDir,
                         const std::string& installedModuleDir) {
  const std::filesystem::path folder = std::filesystem::path(programPath).parent_path().lexically_normal();
  if (folder == std::filesystem::path(installedBinDir).lexically_normal()) return installedModuleDir;
  return folder.string();
}

void* ModuleFunction(const char* module, const char* function, std::string& error) {
  std::error_code failure;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failure);
  if (failure) {
    error = "cannot tell where this program lies: " + failure.message();
    return nullptr;
  }
  const std::string path = ModuleFolder(self.string(), QUIL_INSTALLED_BINDIR, QUIL_INSTALLED_MODULEDIR) + "/" + module;
  // Kept loaded for the process's life: what it made may be in use until the end.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    error = dlerror();
    return nullptr;
  }
  void* found = dlsym(handle, function);
  if (!found) error = path + " has no " + function;
  return found;
}
