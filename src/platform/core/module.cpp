#include "platform/core/module.h"

#include <dlfcn.h>

#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// The modules loaded, and the functions each is to have called as it loads. The main thread
// alone loads modules.
std::vector<void*>& LoadedModules() {
  static std::vector<void*> modules;
  return modules;
}
std::vector<std::string>& CalledAtLoad() {
  static std::vector<std::string> functions;
  return functions;
}

void Call(void* module, const std::string& function) {
  if (auto* call = reinterpret_cast<void (*)()>(dlsym(module, function.c_str()))) call();
}

std::string ModulePath(const char* module) {
  std::error_code failure;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failure);
  if (failure) return {};
  return ModuleFolder(self.string(), QUIL_INSTALLED_BINDIR, QUIL_INSTALLED_MODULEDIR) + "/" + module;
}

}  // namespace

std::string ModuleFolder(const std::string& programPath, const std::string& installedBinDir,
                         const std::string& installedModuleDir) {
  const std::filesystem::path folder = std::filesystem::path(programPath).parent_path().lexically_normal();
  if (folder == std::filesystem::path(installedBinDir).lexically_normal()) return installedModuleDir;
  return folder.string();
}

void* ModuleFunction(const char* module, const char* function, std::string& error) {
  const std::string path = ModulePath(module);
  if (path.empty()) {
    error = "cannot tell where this program lies";
    return nullptr;
  }
  // Kept loaded for the process's life: what it made may be in use until the end.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (!handle) {
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      error = dlerror();
      return nullptr;
    }
    LoadedModules().push_back(handle);
    for (const std::string& called : CalledAtLoad()) Call(handle, called);
  }
  void* found = dlsym(handle, function);
  if (!found) error = path + " has no " + function;
  return found;
}

void* LoadedModuleFunction(const char* module, const char* function) {
  const std::string path = ModulePath(module);
  void* handle = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  return handle ? dlsym(handle, function) : nullptr;
}

void CallInEveryModule(const char* function) {
  CalledAtLoad().emplace_back(function);
  for (void* module : LoadedModules()) Call(module, function);
}
