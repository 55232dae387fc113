// Another process at work in the test folder while the program runs. Each acts from its own
// thread, never spins while waiting, and stops when told or when its bound is reached.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>

// Writes `first`, then NUL bytes without end, into a FIFO, until stopped or `budget` bytes in
// all. It holds a reader of its own, so the FIFO always has a writer for the program to find.
class FifoWriter {
 public:
  FifoWriter(const std::string& path, std::string_view first, long budget);
  ~FifoWriter();
  FifoWriter(const FifoWriter&) = delete;
  FifoWriter& operator=(const FifoWriter&) = delete;

  bool opened() const { return writer_ >= 0; }
  long written() const { return written_; }
  void Stop();

 private:
  ssize_t WriteZeros();  // bytes written, or -1 when the pipe is full
  void Feed();

  int holder_ = -1;
  int writer_ = -1;
  long budget_;
  std::atomic<long> written_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Reads a FIFO and keeps what arrives. The descriptor is held from the start, so the FIFO
// stays the same one whatever its name becomes, and it always has a reader.
class FifoReader {
 public:
  explicit FifoReader(const std::string& path);
  ~FifoReader();
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;

  bool opened() const { return fd_ >= 0; }
  // Stops reading once what is waiting has been read; all the bytes received.
  std::string Stop();

 private:
  void Drain();

  int fd_ = -1;
  std::string received_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Exchanges two names in a folder (both must exist), over and over as fast as it can, until
// stopped or `bound` has passed.
class NameSwapper {
 public:
  NameSwapper(const std::string& folder, std::string first, std::string second, std::chrono::milliseconds bound);
  ~NameSwapper();
  NameSwapper(const NameSwapper&) = delete;
  NameSwapper& operator=(const NameSwapper&) = delete;

  bool running() const { return !finished_; }
  long swaps() const { return swaps_; }
  void Stop();

 private:
  void Swap(std::chrono::steady_clock::time_point deadline);

  int folderFd_ = -1;
  std::string first_;
  std::string second_;
  std::atomic<long> swaps_{0};
  std::atomic<bool> stop_{false};
  std::atomic<bool> finished_{false};
  std::thread thread_;
};
