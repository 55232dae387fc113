// How the desktop programs meet the signals that ask them to end.
#pragma once

// From now on SIGTERM and SIGHUP end the process at once with exit code 0, wherever it is:
// while it speaks, writes QUILMOR.DAT or waits on a server. Nothing is left half done by
// that: every file the programs write is written aside and renamed into place, so it is the
// old file or the new one. Installed before the window system starts, which then keeps it.
void EndAtOnceOnTermination();
