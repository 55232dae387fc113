#include "platform/terminal/terminal_mode.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <array>

namespace {

// What the signal handlers need, set before they are installed; read there only.
struct termios gSaved;
struct termios gRaw;
volatile sig_atomic_t gRawFd = -1;  // the terminal put in raw mode, or -1
volatile sig_atomic_t gContinued = 0;  // continued from a stop since last asked

constexpr std::array kEndingSignals = {SIGTERM, SIGHUP, SIGINT};
constexpr std::array kCrashSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr std::array kStopSignals = {SIGTSTP, SIGCONT};
struct sigaction gPrevious[kEndingSignals.size() + kCrashSignals.size() + kStopSignals.size()];

void RestoreTerminal() {
  const int fd = gRawFd;
  if (fd >= 0) tcsetattr(fd, TCSANOW, &gSaved);
}

// The program is asked to end: it ends here, the terminal itself again. Every file the
// programs write is written aside and renamed into place, so none is left half written.
void OnEndingSignal(int) {
  RestoreTerminal();
  _exit(0);
}

// A crash: the terminal is restored, then the signal does what it would have done.
void OnCrashSignal(int signal) {
  RestoreTerminal();
  ::signal(signal, SIG_DFL);
  raise(signal);
}

// Stopped (SIGTSTP from outside): the terminal is itself while the program is stopped;
// continued (SIGCONT), its keys are raw again, whatever the shell made of them meanwhile.
void OnStopSignal(int signal) {
  const int fd = gRawFd;
  if (signal == SIGCONT) {
    if (fd >= 0) tcsetattr(fd, TCSANOW, &gRaw);
    gContinued = 1;
    return;
  }
  RestoreTerminal();
  raise(SIGSTOP);
}

void Catch(int signal, void (*handler)(int), struct sigaction& previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, &previous);
}

}  // namespace

TerminalMode::TerminalMode(int fd) {
  struct termios raw {};
  const bool terminal = isatty(fd) && tcgetattr(fd, &gSaved) == 0;
  if (terminal) {
    raw = gSaved;
    // Keys one at a time, unechoed, Ctrl+C and Ctrl+Z as keys, CR as typed; output as before.
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    gRaw = raw;
  }
  std::size_t i = 0;
  for (int signal : kEndingSignals) Catch(signal, OnEndingSignal, gPrevious[i++]);
  for (int signal : kCrashSignals) Catch(signal, OnCrashSignal, gPrevious[i++]);
  for (int signal : kStopSignals) Catch(signal, OnStopSignal, gPrevious[i++]);
  // TCSANOW: keys typed ahead stay for the program (and for QUILMOR after the hand-over).
  if (terminal && tcsetattr(fd, TCSANOW, &raw) == 0) {
    gRawFd = fd;
    raw_ = true;
  }
}

// As the terminal itself stops a job at Ctrl+Z: the whole process group, with the signal's
// own action, which the system passes over where no shell could continue it (an orphaned
// process group).
bool TerminalMode::Stop() {
  if (!raw_) return false;
  struct sigaction own {};
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  RestoreTerminal();
  sigaction(SIGTSTP, &plain, &own);
  kill(0, SIGTSTP);  // stopped here until continued, or passed over
  sigaction(SIGTSTP, &own, nullptr);
  if (gRawFd >= 0) tcsetattr(gRawFd, TCSANOW, &gRaw);
  return true;
}

bool TerminalMode::TakeContinued() {
  if (!gContinued) return false;
  gContinued = 0;
  return true;
}

TerminalMode::~TerminalMode() {
  RestoreTerminal();
  gRawFd = -1;
  std::size_t i = 0;
  for (int signal : kEndingSignals) sigaction(signal, &gPrevious[i++], nullptr);
  for (int signal : kCrashSignals) sigaction(signal, &gPrevious[i++], nullptr);
  for (int signal : kStopSignals) sigaction(signal, &gPrevious[i++], nullptr);
}
