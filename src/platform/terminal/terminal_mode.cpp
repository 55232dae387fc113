#include "platform/terminal/terminal_mode.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <array>

namespace {

// What the signal handlers need, set before they are installed; read there only.
struct termios gSaved;
volatile sig_atomic_t gRawFd = -1;       // the terminal put in raw mode, or -1
volatile sig_atomic_t gEndingSignal = 0;  // the signal that asked the program to end

constexpr std::array kEndingSignals = {SIGTERM, SIGHUP, SIGINT};
constexpr std::array kCrashSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
struct sigaction gPrevious[kEndingSignals.size() + kCrashSignals.size()];

void RestoreTerminal() {
  const int fd = gRawFd;
  if (fd >= 0) tcsetattr(fd, TCSANOW, &gSaved);
}

// The program is asked to end: the terminal is itself again at once, and the program ends at
// its next look. A second such signal ends it at once, as the signal would have.
void OnEndingSignal(int signal) {
  RestoreTerminal();
  if (gEndingSignal != 0) {
    ::signal(signal, SIG_DFL);
    raise(signal);
    return;
  }
  gEndingSignal = signal;
}

// A crash: the terminal is restored, then the signal does what it would have done.
void OnCrashSignal(int signal) {
  RestoreTerminal();
  ::signal(signal, SIG_DFL);
  raise(signal);
}

void Catch(int signal, void (*handler)(int), struct sigaction& previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a wait in poll or read returns, and the end is seen
  sigaction(signal, &action, &previous);
}

}  // namespace

int EndingSignalExitCode() {
  const int signal = gEndingSignal;
  if (signal == 0) return -1;
  return signal == SIGINT ? 0 : 128 + signal;  // Ctrl+C ends as the space bar does
}

TerminalMode::TerminalMode(int fd) {
  gEndingSignal = 0;
  struct termios raw {};
  const bool terminal = isatty(fd) && tcgetattr(fd, &gSaved) == 0;
  if (terminal) {
    raw = gSaved;
    // Keys one at a time, unechoed, Ctrl+C and Ctrl+Z as keys, CR as typed; output as before.
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
  }
  std::size_t i = 0;
  for (int signal : kEndingSignals) Catch(signal, OnEndingSignal, gPrevious[i++]);
  for (int signal : kCrashSignals) Catch(signal, OnCrashSignal, gPrevious[i++]);
  // TCSANOW: keys typed ahead stay for the program (and for QUILMOR after the hand-over).
  if (terminal && tcsetattr(fd, TCSANOW, &raw) == 0) {
    gRawFd = fd;
    raw_ = true;
  }
}

TerminalMode::~TerminalMode() {
  RestoreTerminal();
  gRawFd = -1;
  std::size_t i = 0;
  for (int signal : kEndingSignals) sigaction(signal, &gPrevious[i++], nullptr);
  for (int signal : kCrashSignals) sigaction(signal, &gPrevious[i++], nullptr);
}
