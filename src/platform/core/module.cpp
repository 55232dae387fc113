#include "platform/core/module.h"

#include <dlfcn.h>

#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// The modules loaded, each by its file's name, and the functions each is to have called as it
// loads. The main thread alone loads modules.
struct LoadedModule {
  std::string name;
  void* handle;
};
std::vector<LoadedModule>& LoadedModules() {
  static std::vector<LoadedModule> modules;
  return modules;
}
std::vector<std::string>& CalledAtLoad() {
  static std::vector<std::string> functions;
  return functions;
}

void* Loaded(std::string_view name) {
  for (const LoadedModule& module : LoadedModules())
    if (module.name == name) return module.handle;
  return nullptr;
}

void Call(void* module, const std::string& function) {
  if (auto* call = reinterpret_cast<void (*)()>(dlsym(module, function.c_str()))) call();
}

// The module folder is found once: the program does not move while it runs.
std::string ModulePath(const char* module) {
  static const std::string folder = [] {
    std::error_code failure;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failure);
    return failure ? std::string() : ModuleFolder(self.string(), QUIL_INSTALLED_BINDIR, QUIL_INSTALLED_MODULEDIR);
  }();
  return folder.empty() ? std::string() : folder + "/" + module;
}

}  // namespace

std::string ModuleFolder(const std::string& programPath, const std::string& installedBinDir,
                         const std::string& installedModuleDir) {
  const std::filesystem::path folder = std::filesystem::path(programPath).parent_path().lexically_normal();
  if (folder == std::filesystem::path(installedBinDir).lexically_normal()) return installedModuleDir;
  return folder.string();
}

void* ModuleFunction(const char* module, const char* function, std::string& error) {
  void* handle = Loaded(module);
  if (!handle) {
    const std::string path = ModulePath(module);
    if (path.empty()) {
      error = "cannot tell where this program lies";
      return nullptr;
    }
    // Kept loaded for the process's life: what it made may be in use until the end.
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      error = dlerror();
      return nullptr;
    }
    LoadedModules().push_back({module, handle});
    for (const std::string& called : CalledAtLoad()) Call(handle, called);
  }
  void* found = dlsym(handle, function);
  if (!found) error = ModulePath(module) + " has no " + function;
  return found;
}

// Asked at every wait of the terminal: a look in the list, no file opened.
void* LoadedModuleFunction(const char* module, const char* function) {
  void* handle = Loaded(module);
  return handle ? dlsym(handle, function) : nullptr;
}

void CallInEveryModule(const char* function) {
  CalledAtLoad().emplace_back(function);
  for (const LoadedModule& module : LoadedModules()) Call(module.handle, function);
}
