// How the programs meet the signals that ask them to end: SIGTERM, SIGHUP and SIGINT.
#pragma once

// Holds the three signals blocked from the program's first code on: a program puts it in its
// .preinit_array (QUIL_HOLD_ENDING_SIGNALS_AT_FIRST), which the loader runs before the
// initializers of every library and of the program itself. One that comes then waits.
void HoldEndingSignalsAtFirst(int, char**, char**);
#define QUIL_HOLD_ENDING_SIGNALS_AT_FIRST \
  [[gnu::section(".preinit_array"), gnu::used]] static void (*const kHoldEndingSignalsAtFirst)(int, char**, char**) = \
      HoldEndingSignalsAtFirst

// From this call on they end the process at once with exit code 0, wherever it is: while it
// speaks, writes QUILMOR.DAT or waits on a server; one that came while they were held ends it
// here. Nothing is left half done by that: every file the programs write is written aside
// and renamed into place, so it is the old file or the new one. Called first in main, before
// the window system starts, which then keeps the handler.
void EndAtOnceOnTermination();

// Holds the three signals blocked again, so that a program this one executes starts with them
// held (the blocked set passes through exec) and is never ended by one before its own code
// runs. Released when the exec fails.
void HoldEndingSignals();
void ReleaseEndingSignals();
