/*
 * Three helpers that open their descriptors in the constructor, start a thread only when that
 * succeeded, and join it in Stop. Each thread's loop tests an atomic stop flag, and each
 * destructor calls Stop before closing a descriptor, so a thread never works on a closed one. Stop
 * may be called twice, since a joined thread is no longer joinable. Counters a test reads
 * meanwhile are atomic; the reader's bytes are handed over only after the join.
 */
#include "platform/test/test_intruder.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int kPollMs = 20;  // how often a waiting thread looks whether it was stopped
}  // namespace

FifoWriter::FifoWriter(const std::string& path, std::string_view first, long budget) : budget_(budget) {
  holder_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // A non-blocking open for writing fails while the FIFO has no reader, so the holder must be
  // opened first.
  if (holder_ >= 0) writer_ = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (writer_ < 0) return;
  fcntl(writer_, F_SETPIPE_SZ, 1 << 20);  // a larger pipe, where allowed
  written_ = std::max<long>(0, write(writer_, first.data(), first.size()));
  // Full before the program's first read, so the reader finds the pipe never empty.
  while (written_ < budget_ && WriteZeros() > 0) {
  }
  thread_ = std::thread([this] { Feed(); });
}

FifoWriter::~FifoWriter() {
  Stop();
  if (writer_ >= 0) close(writer_);
  if (holder_ >= 0) close(holder_);
}

void FifoWriter::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

ssize_t FifoWriter::WriteZeros() {
  static const std::vector<char> zeros(1 << 16, '\0');
  // Keeps the total within the budget: with 100000 bytes allowed and 65536 written, the next write
  // asks for 34464.
  const long count = std::min<long>(static_cast<long>(zeros.size()), budget_ - written_);
  ssize_t n = write(writer_, zeros.data(), static_cast<size_t>(count));
  if (n > 0) written_ += n;
  return n;
}

void FifoWriter::Feed() {
  while (!stop_ && written_ < budget_) {
    pollfd room{writer_, POLLOUT, 0};
    if (poll(&room, 1, kPollMs) > 0) WriteZeros();
  }
}

FifoReader::FifoReader(const std::string& path) {
  // Read and write: the reader's own writer keeps the FIFO from reporting a hang-up.
  fd_ = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd_ >= 0) thread_ = std::thread([this] { Drain(); });
}

FifoReader::~FifoReader() {
  Stop();
  if (fd_ >= 0) close(fd_);
}

std::string FifoReader::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  return received_;
}

void FifoReader::Drain() {
  char chunk[4096];
  for (bool last = false; !last;) {
    last = stop_;  // after the stop, one more pass takes what is already waiting
    pollfd ready{fd_, POLLIN, 0};
    if (poll(&ready, 1, last ? 0 : kPollMs) <= 0) continue;
    // The descriptor is non-blocking, so read gives -1 once the FIFO is empty and the loop ends.
    for (ssize_t n; (n = read(fd_, chunk, sizeof chunk)) > 0;) received_.append(chunk, static_cast<size_t>(n));
  }
}

NameSwapper::NameSwapper(const std::string& folder, std::string first, std::string second, std::chrono::milliseconds bound)
    : first_(std::move(first)), second_(std::move(second)) {
  folderFd_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd_ < 0) {
    finished_ = true;
    return;
  }
  // The deadline is fixed before the thread starts, so its start-up time counts against the bound.
  thread_ = std::thread([this, deadline = std::chrono::steady_clock::now() + bound] { Swap(deadline); });
}

NameSwapper::~NameSwapper() {
  Stop();
  if (folderFd_ >= 0) close(folderFd_);
}

void NameSwapper::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void NameSwapper::Swap(std::chrono::steady_clock::time_point deadline) {
  while (!stop_ && std::chrono::steady_clock::now() < deadline) {
    // The exchange is atomic, so neither name is ever absent in between; a failure, such as a
    // missing name, ends the swapping.
    if (syscall(SYS_renameat2, folderFd_, first_.c_str(), folderFd_, second_.c_str(), RENAME_EXCHANGE) != 0) break;
    ++swaps_;
  }
  finished_ = true;
}
