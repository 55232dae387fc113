// The test backend: scripted keys, the canvas in memory, a virtual clock, real files in a
// fresh temporary folder and the speech device VX captured in memory.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/backend_platform.h"
#include "platform/core/listener.h"
#include "platform/core/synthesizer.h"

// Thrown by a wait when the script has no key left: the test has driven all it meant to.
struct ScriptEnd {};

// A device that records what reaches it: VX's operations, and, as a synthesizer binding
// would take them, the listener's silences and rates.
class CaptureDevice : public CharDevice, public SpeechControl {
 public:
  struct Event {
    enum Kind { Open, Write, Close, Silence, Rate } kind;
    OpenMode mode = OpenMode::Read;  // for Open
    std::string bytes;               // for Write
    int rate = 0;                    // for Rate
  };

  bool Open(OpenMode mode) override;
  int Write(const void* buffer, int count) override;
  void Close() override;
  void Silence() override;
  void SetRate(int wordsPerMinute) override;

  std::vector<Event> events;
  bool failOpens = false;  // every open fails, as with no driver listening

  // The bytes written during each open for writing or reading and writing, in order: one
  // entry per utterance.
  std::vector<std::string> Utterances() const;
  // The operations as text, for example "open(w) close open(rw) write(.) write(\r\n) close",
  // with "silence" and "rate(193)" where the listener's keys acted.
  std::string Trace() const;
  // How many silences were recorded.
  int Silences() const;
};

enum class VxBinding {
  Capture,       // VX is the capture device (unless the folder holds a FIFO named VX)
  OrdinaryFile,  // no driver: VX is an ordinary file in the folder
};

class TestPlatform : public BackendPlatform {
 public:
  explicit TestPlatform(VxBinding binding = VxBinding::Capture);
  ~TestPlatform() override;

  // Queues input: a byte as the console delivers it, an extended key (0, then its scan
  // code), or text whose bytes are keys ("12 34\r" types a line).
  void PressKey(std::uint8_t code) { keys.push_back(code); }
  void PressExtended(std::uint8_t scanCode) {
    keys.push_back(0);
    keys.push_back(scanCode);
  }
  void Type(std::string_view text) {
    for (char c : text) keys.push_back(static_cast<std::uint8_t>(c));
  }
  // Queues a key the platform takes for itself: Ctrl alone (pressed and released), Ctrl+Left,
  // Ctrl+Up or Ctrl+Down. It acts when the program next reads or waits after the keys queued
  // before it have been read. Every key the program reads silences, as on the desktop.
  void PressListenerKey(ListenerKey key);

  // Both tell the views of the page first, as every backend's waits do.
  void WaitForInput() override;  // throws ScriptEnd when no key is left
  void Delay(int milliseconds) override {
    ShowViews();
    clockMs += milliseconds;
    ++delays;
  }
  void Present() override { ++presents; }
  void SetTextMode() override { textMode = true; }

  std::string PathOf(std::string_view name) const { return folder() + "/" + std::string(name); }
  void WriteFile(std::string_view name, std::string_view bytes) const;
  std::string ReadFile(std::string_view name) const;  // empty when missing
  bool FileExists(std::string_view name) const;
  // Makes a FIFO of that name in the folder, as an installed speech driver would be.
  bool MakeFifo(std::string_view name) const;

  bool SavePng(const std::string& path) const;

  CaptureDevice vx;
  std::deque<std::uint8_t>& keys;  // the keys queued for the program
  long long clockMs = 0;
  int delays = 0;
  int presents = 0;
  int waits = 0;
  bool textMode = false;
  // The lowest frame address seen by a key read: how deep the call stack has been.
  std::uintptr_t deepestFrame = UINTPTR_MAX;

 protected:
  void PollInput(bool idle) override;

 private:
  struct DueKey {
    std::size_t at;  // acts once this many keys have been read
    ListenerKey key;
  };
  void ActOnDueKeys();

  std::deque<DueKey> listenerKeys_;
  std::size_t keysRead_ = 0;
};
