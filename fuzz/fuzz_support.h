// What the harnesses share: a temporary folder that stands for the current directory, the
// file each run writes into it, and the check that stops a run when an invariant breaks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pc/platform.h"

// The folder's files: made on the first call, removed with the folder when the process ends.
Files& FuzzFiles();

// Writes `bytes` as the file `name` in that folder, replacing what it held.
void WriteFuzzFile(std::string_view name, std::string_view bytes);

// The input of one run as bytes.
inline std::string_view InputBytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Aborts the run, so that libFuzzer keeps the input, when `holds` is false.
void FuzzCheck(bool holds, const char* what);
