#include "host/termination.h"

#include <signal.h>
#include <unistd.h>

#include <initializer_list>

namespace {

// Only what is safe in a signal handler: the process ends here.
void EndNow(int) { _exit(0); }

sigset_t EndingSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) sigaddset(&signals, signal);
  return signals;
}

}  // namespace

void HoldEndingSignalsAtFirst(int, char**, char**) { HoldEndingSignals(); }

void HoldEndingSignals() {
  const sigset_t signals = EndingSignals();
  sigprocmask(SIG_BLOCK, &signals, nullptr);
}

void ReleaseEndingSignals() {
  const sigset_t signals = EndingSignals();
  sigprocmask(SIG_UNBLOCK, &signals, nullptr);
}

void EndAtOnceOnTermination() {
  HoldEndingSignals();  // held also where the program was started without the code above
  struct sigaction action {};
  action.sa_handler = EndNow;
  sigfillset(&action.sa_mask);
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal, &action, nullptr);
  ReleaseEndingSignals();  // one that came meanwhile ends the program now
}
