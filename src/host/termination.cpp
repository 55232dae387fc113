#include "host/termination.h"

#include <signal.h>
#include <unistd.h>

#include <initializer_list>

namespace {

// Only what is safe in a signal handler: the process ends here.
void EndNow(int) { _exit(0); }

}  // namespace

void EndAtOnceOnTermination() {
  struct sigaction action {};
  action.sa_handler = EndNow;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}
