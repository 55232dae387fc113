// A braille display for the tests, speaking the text protocol of brltty's Virtual driver: it
// listens on a Unix socket for the driver (`-b vr -d client:SOCKET`), announces its cells,
// writes the text of every window the driver shows to a file, and presses the keys that are
// written to a FIFO. A driver that goes away (brltty ended) is waited for again.
//
//   braille_display SOCKET FOLDER [CELLS]
//
// FOLDER/cells     when present, the number of cells announced to each driver that connects
//                  from then on (a test plugs in a display of another size); else CELLS, 40
// FOLDER/shown     one line per window shown: the Visual text, trailing blanks removed
// FOLDER/shown.us  for each line of FOLDER/shown, when it came: microseconds since 1970
// FOLDER/sent.us   for each key sent to the driver, when it was sent, the same way
// FOLDER/received  every line the driver sent, as sent
// FOLDER/keys      a FIFO (made here when missing): each line written to it is sent to the
//                  driver as it is (kept until a driver is there), e.g. "LnDn", "FWinRt", "KEY_ENTER", "PassChar 0x33"
// The driver takes one command from each read of its socket and drops the rest, so keys are
// sent one at a time, a while apart. The display runs until it is ended by a signal.
//
//   braille_display --mute SOCKET LOG
//
// Instead, a server that takes every connection on SOCKET and never answers: a hung brltty.
// Each connection taken adds the line "connection" to LOG.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Keys are sent at least this far apart, well over the driver's reads of its socket.
constexpr auto kKeyGap = std::chrono::milliseconds(150);

// Appends one line to a file and makes it visible at once.
void AppendLine(const std::string& path, const std::string& line) {
  FILE* file = std::fopen(path.c_str(), "a");
  if (!file) return;
  std::fputs((line + "\n").c_str(), file);
  std::fclose(file);
}

// Now, in microseconds since 1970, as a line.
std::string Stamp() {
  using namespace std::chrono;
  return std::to_string(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count());
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The text of a protocol string ("..." with \\, \" and \Xhh), trailing blanks removed.
std::string Unquote(const std::string& quoted) {
  std::string text;
  for (size_t i = 1; i < quoted.size() && quoted[i] != '"'; ++i) {
    if (quoted[i] != '\\' || i + 1 >= quoted.size()) {
      text += quoted[i];
    } else if ((quoted[i + 1] == 'X' || quoted[i + 1] == 'x') && i + 3 < quoted.size() &&
               HexDigit(quoted[i + 2]) >= 0 && HexDigit(quoted[i + 3]) >= 0) {
      text += static_cast<char>(HexDigit(quoted[i + 2]) * 16 + HexDigit(quoted[i + 3]));
      i += 3;
    } else {
      text += quoted[++i];
    }
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

bool SendAll(int fd, const std::string& bytes) {
  for (size_t sent = 0; sent < bytes.size();) {
    ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// Splits what has come into whole lines, keeping a partial one for later.
template <typename F>
void TakeLines(std::string& pending, F&& take) {
  for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
    std::string line = pending.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    pending.erase(0, end + 1);
    take(line);
  }
}

int Listen(const std::string& path) {
  sockaddr_un address{};
  if (path.size() >= sizeof address.sun_path) return -1;
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  unlink(path.c_str());
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 1) != 0) return -1;
  return fd;
}

// The number of cells in the file at `path`, else `otherwise`.
std::string Cells(const std::string& path, const std::string& otherwise) {
  FILE* file = std::fopen(path.c_str(), "r");
  if (!file) return otherwise;
  int cells = 0;
  const bool read = std::fscanf(file, "%d", &cells) == 1 && cells > 0;
  std::fclose(file);
  return read ? std::to_string(cells) : otherwise;
}

// Takes connections and keeps them open, reading nothing and sending nothing.
int Mute(const char* path, const char* log) {
  int listener = Listen(path);
  if (listener < 0) {
    std::perror("braille_display --mute");
    return 1;
  }
  for (;;)
    if (accept4(listener, nullptr, nullptr, SOCK_CLOEXEC) >= 0) AppendLine(log, "connection");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--mute") == 0) return Mute(argv[2], argv[3]);
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s SOCKET FOLDER [CELLS]\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[2];
  const std::string defaultCells = argc > 3 ? argv[3] : "40";
  const std::string shown = folder + "/shown", received = folder + "/received", keysPath = folder + "/keys";
  signal(SIGPIPE, SIG_IGN);
  mkfifo(keysPath.c_str(), 0600);
  // Opened for writing too, so that the FIFO never reads as ended between writers.
  int keys = open(keysPath.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  int listener = Listen(argv[1]);
  if (keys < 0 || listener < 0) {
    std::perror("braille_display");
    return 1;
  }
  int driver = -1;
  std::string fromDriver, fromKeys;
  std::deque<std::string> pressed;  // keys not yet sent
  Clock::time_point lastKey{};
  for (;;) {
    if (driver >= 0 && !pressed.empty() && Clock::now() - lastKey >= kKeyGap) {
      SendAll(driver, pressed.front() + "\n");
      AppendLine(folder + "/sent.us", Stamp());
      pressed.pop_front();
      lastKey = Clock::now();
    }
    pollfd waits[2] = {{driver >= 0 ? driver : listener, POLLIN, 0}, {keys, POLLIN, 0}};
    const int wait = pressed.empty() || driver < 0 ? -1 : static_cast<int>(kKeyGap.count());
    if (poll(waits, 2, wait) < 0) continue;
    if (waits[0].revents && driver < 0) {
      driver = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      fromDriver.clear();
      if (driver >= 0 && !SendAll(driver, "cells " + Cells(folder + "/cells", defaultCells) + "\n"))
        close(driver), driver = -1;
    } else if (waits[0].revents) {
      char buffer[4096];
      ssize_t n = recv(driver, buffer, sizeof buffer, 0);
      if (n <= 0) {
        close(driver);
        driver = -1;
        AppendLine(received, "(driver gone)");
      } else {
        fromDriver.append(buffer, static_cast<size_t>(n));
        TakeLines(fromDriver, [&](const std::string& line) {
          AppendLine(received, line);
          if (line.rfind("Visual ", 0) != 0) return;
          AppendLine(shown + ".us", Stamp());
          AppendLine(shown, Unquote(line.substr(7)));
        });
      }
    }
    if (waits[1].revents) {
      char buffer[1024];
      ssize_t n = read(keys, buffer, sizeof buffer);
      if (n > 0) fromKeys.append(buffer, static_cast<size_t>(n));
      TakeLines(fromKeys, [&](const std::string& line) { pressed.push_back(line); });
    }
  }
}
