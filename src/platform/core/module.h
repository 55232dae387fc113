// The program's modules: shared objects loaded only when their part is first needed, so that
// a program that never opens a window or speaks with the built-in voice maps none of their
// libraries (SDL, X, the synthesizer and its sound servers).
#pragma once

#include <string>

// The folder of this program's modules: beside the program in a build tree, the installed
// modules' folder for a program installed in the installed programs' folder.
std::string ModuleFolder(const std::string& programPath, const std::string& installedBinDir,
                         const std::string& installedModuleDir);
// The function `function` of the module file `module` (a name such as "quilmor-voice.so") in
// this program's module folder, loaded at the first call and kept; nullptr with `error` said
// when it cannot be had.
void* ModuleFunction(const char* module, const char* function, std::string& error);
// The function `function` of the module file `module` when ModuleFunction has loaded it; else
// nullptr.
void* LoadedModuleFunction(const char* module, const char* function);
// Calls `function` (of no arguments, returning nothing) of every module loaded, now and at each
// later load, where the module has one.
void CallInEveryModule(const char* function);
