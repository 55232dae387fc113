// A file of the PC read as a stream of bytes, in chunks: 1Ah ends it wherever it stands, and a
// source that never ends (a device or a link to one behind the name) is read no further than
// 16 MiB, so that no file can stall the program.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "pc/platform.h"

class FileBytes {
 public:
  static constexpr int kEnd = -1;
  static constexpr long kMaxBytes = 16L << 20;

  // Opens the file for reading; one that cannot be opened reads as empty.
  FileBytes(Files& files, std::string_view name);
  ~FileBytes();
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  // The next byte, or kEnd at the end of the file, at 1Ah, past the limit or on a read error.
  int Peek();
  void Skip() {
    if (Peek() != kEnd) ++position_;
  }

 private:
  Files& files_;
  int handle_;
  std::array<std::uint8_t, 4096> buffer_{};
  int filled_ = 0;
  int position_ = 0;
  long total_ = 0;  // bytes read so far
  bool ended_ = false;
};
