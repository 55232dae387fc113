#!/usr/bin/env bash
# QUILSET, then QUILMOR, as a user meets them in a fresh folder: the answers voice (1), large
# print (3) and colour (2); the title page and the voice page are spoken before the voice
# answer, the print-size and screen pages after it; QUILMOR.DAT is written byte for byte; QUILSET's process becomes QUILMOR in the same
# folder at once (same process id, a new window titled QUILMOR), which speaks its menu and
# draws its title in blue at large print (glyph cells of 24 by 48 page dots); the space bar
# ends it with exit code 0.
# Usage: quilset_e2e.sh QUILSET
set -euo pipefail
quilset=$(realpath "$1")
# shellcheck source=tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

start_listening
start_program "$quilset"
find_window QUILSET

# The title page, then the voice page: drawn in white at 2 by 2, and both spoken, so that a
# listener can choose voice output.
setup_say "QUILMOR SETUP"
setup_say "-anykey to continue-"
setup_stop
heard "the title page"
press Return
wait_for_screen "the voice page was not shown" expect_text "Select:" 10 30 2 2 17 FFFFFF || exit 1
setup_say "Select:"
setup_say "1 for voice output"
setup_say "2 for screen only"
setup_stop
heard "the voice page"

press 1
setup_say "Select Print Size:"
setup_say "1 is small"
setup_say "2 is medium"
setup_say "3 is large"
setup_stop
heard "the print-size page"

press 3
setup_say "Select Screen:"
setup_say "1 is monochrome"
setup_say "2 is color"
setup_stop
heard "the screen page"

quilset_pid=$pid
press 2
say_main_menu
heard "QUILMOR's main menu"
find_window QUILMOR
! window_shown QUILSET || fail "QUILSET's window is still shown"
{ [ "$pid" = "$quilset_pid" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = quilmor ]; } ||
  fail "QUILSET's process did not become QUILMOR: $(cat "/proc/$pid/comm" 2>/dev/null)"
[ "$(realpath "/proc/$pid/cwd")" = "$(realpath "$work")" ] || fail "QUILMOR runs in $(realpath "/proc/$pid/cwd")"
cmp -s QUILMOR.DAT <(printf ' 3             6 \r\n 1             0 \r\n') ||
  fail "QUILMOR.DAT holds $(cat -A QUILMOR.DAT)"
! compgen -G 'QUILMOR.$$$*' >/dev/null || fail "the settings' temporary file was left behind"

# The title "CLINICAL INFERENCE" at (10, 10), 3 by 6, 25 dots apart, in blue.
wait_for_screen "the title is not shown in blue at large print" \
  expect_text "CLINICAL INFERENCE" 10 10 3 6 25 "${palette[1]}" || true

space_to_end

finish "QUILSET then QUILMOR end-to-end"
