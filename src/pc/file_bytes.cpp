/*
 * Peek refills the buffer only when Skip has used it up, and the first end it meets sets ended_,
 * so later calls return kEnd without reading.
 */
#include "pc/file_bytes.h"

#include <algorithm>

namespace {
constexpr std::uint8_t kCtrlZ = 0x1A;
}  // namespace

FileBytes::FileBytes(Files& files, std::string_view name)
    : files_(files), handle_(files.Open(name, OpenMode::Read)), ended_(handle_ < 0) {}

FileBytes::~FileBytes() {
  if (handle_ >= 0) files_.Close(handle_);
}

int FileBytes::Peek() {
  if (ended_) return kEnd;
  if (position_ == filled_) {
    // Close to the limit this shrinks the read; at the limit no read is made.
    const long room = std::min<long>(static_cast<long>(buffer_.size()), kMaxBytes - total_);
    filled_ = room > 0 ? files_.Read(handle_, buffer_.data(), static_cast<int>(room)) : 0;
    position_ = 0;
    if (filled_ <= 0) {
      ended_ = true;
      return kEnd;
    }
    total_ += filled_;
  }
  if (buffer_[position_] == kCtrlZ) {
    ended_ = true;
    return kEnd;
  }
  return buffer_[position_];
}
