/*
 * Runs a program against scripted input and records the results in memory. Queued bytes go
 * straight into the core's key queue, while listener keys wait in a queue of their own, each
 * tagged with the count of ordinary keys that must be read before it acts. Polls and waits both
 * release the listener keys that are due, and a wait with no byte left ends the script by
 * throwing. Speech operations become a list of events, from which the utterances, the trace and
 * the silence count are worked out on request.
 */
#include "platform/test/test_platform.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/prefs/speech_preferences.h"
#include "platform/test/png.h"
#include "platform/test/temporary_folder.h"

bool CaptureDevice::Open(OpenMode mode) {
  // A refused open leaves no event, so the trace doesn't show it.
  if (failOpens) return false;
  events.push_back({Event::Open, mode, {}});
  return true;
}

int CaptureDevice::Write(const void* buffer, int count) {
  events.push_back({Event::Write, OpenMode::Read, std::string(static_cast<const char*>(buffer), count)});
  return count;
}

void CaptureDevice::Close() { events.push_back({Event::Close, OpenMode::Read, {}}); }

void CaptureDevice::Silence() { events.push_back({Event::Silence, OpenMode::Read, {}}); }

void CaptureDevice::SetRate(int wordsPerMinute) { events.push_back({Event::Rate, OpenMode::Read, {}, wordsPerMinute}); }

int CaptureDevice::Silences() const {
  int count = 0;
  for (const Event& e : events) count += e.kind == Event::Silence;
  return count;
}

// Only an open for reading and writing begins an entry. A write-only open adds its bytes to the
// latest entry, and they are dropped if there is none yet. "open(w) close open(rw) write(.)
// write(\r\n) close" therefore gives one utterance, a full stop with CR and LF.
std::vector<std::string> CaptureDevice::Utterances() const {
  std::vector<std::string> utterances;
  bool writing = false;
  for (const Event& e : events) {
    if (e.kind == Event::Open) {
      writing = e.mode != OpenMode::Read;
      if (e.mode == OpenMode::ReadWrite) utterances.emplace_back();
    } else if (e.kind == Event::Write && writing && !utterances.empty()) {
      utterances.back() += e.bytes;
    }
  }
  return utterances;
}

std::string CaptureDevice::Trace() const {
  std::ostringstream out;
  for (const Event& e : events) {
    if (out.tellp() > 0) out << ' ';
    switch (e.kind) {
      case Event::Open:
        out << "open(" << (e.mode == OpenMode::Read ? "r" : e.mode == OpenMode::Write ? "w" : "rw") << ")";
        break;
      case Event::Write: {
        std::string shown;
        for (char c : e.bytes) shown += c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
        out << "write(" << shown << ")";
        break;
      }
      case Event::Close: out << "close"; break;
      case Event::Silence: out << "silence"; break;
      case Event::Rate: out << "rate(" << e.rate << ")"; break;
    }
  }
  return out.str();
}

namespace {

// The speech as the test binds it: VX captured, or an ordinary file. The preferences are
// where the desktop keeps them: a test that presses the rate keys points XDG_CONFIG_HOME at a
// folder of its own.
BackendSpeech TestSpeech(VxBinding binding, CaptureDevice& vx) {
  BackendSpeech speech;
  speech.preferencesPath = SpeechPreferencesPath();
  speech.rate = ReadSpeechPreferences(speech.preferencesPath).preferences.rate;
  if (binding == VxBinding::Capture) {
    speech.device = &vx;
    speech.control = &vx;
  }
  return speech;
}

}  // namespace

// The capture device is a member constructed after the core; the core only keeps its address.
TestPlatform::TestPlatform(VxBinding binding)
    : BackendPlatform(MakeTemporaryFolder("quil-test-").string(), TestSpeech(binding, vx)), keys(keyQueue()) {}

TestPlatform::~TestPlatform() {
  // With an error code, a failed removal is not thrown out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(folder(), ignored);
}

void TestPlatform::PollInput(bool) {
  auto frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  // The stack grows downwards, so the lowest address is the deepest call.
  if (frame < deepestFrame) deepestFrame = frame;
  // Due keys act before this key is counted, so they fall between the key before and this one.
  ActOnDueKeys();
  if (keys.empty()) return;
  ++keysRead_;
  listener().KeyRead();  // a scripted key is pressed as it is read
}

void TestPlatform::WaitForInput() {
  ++waits;
  ShowViews();
  // Acts before the check for an empty queue, so a listener key queued last still takes effect
  // before the script ends.
  ActOnDueKeys();
  if (keys.empty()) throw ScriptEnd{};
}

// With 2 keys read and 3 still queued, the key is due at 5: at the first poll or wait after the
// fifth is counted.
void TestPlatform::PressListenerKey(ListenerKey key) { listenerKeys_.push_back({keysRead_ + keys.size(), key}); }

void TestPlatform::ActOnDueKeys() {
  while (!listenerKeys_.empty() && listenerKeys_.front().at <= keysRead_) {
    ListenerKey key = listenerKeys_.front().key;
    listenerKeys_.pop_front();
    listener().KeyDown(key);
    if (key == ListenerKey::Ctrl) listener().CtrlUp();
  }
}

void TestPlatform::WriteFile(std::string_view name, std::string_view bytes) const {
  std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TestPlatform::ReadFile(std::string_view name) const {
  std::ifstream in(PathOf(name), std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool TestPlatform::FileExists(std::string_view name) const {
  // The link itself is examined, so a dangling symbolic link counts as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(PathOf(name)));
}

bool TestPlatform::MakeFifo(std::string_view name) const { return mkfifo(PathOf(name).c_str(), 0600) == 0; }

bool TestPlatform::SavePng(const std::string& path) const { return WriteCanvasPng(canvas, path); }
