#!/usr/bin/env bash
# QUILMOR starts, draws and speaks its main menu: with voice on, the window titled QUILMOR
# opens, the menu is spoken line by line to the device VX, the space bar shows the credits
# and the program ends with exit code 0; closing the window at the menu ends it with exit
# code 0 as well, and nothing of either end is spoken.
# Usage: quilmor_menu_e2e.sh QUILMOR X_CLOSE_WINDOW
set -euo pipefail
quilmor=$(realpath "$1")
closer=$(realpath "$2")
# shellcheck source=tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

write_settings 2 2 1 0  # medium print, voice, colour
start_listening

# The menu, then the space bar: the credits, then the end.
start_at_menu "$quilmor"
press space
# The credits' first capitals, 16 by 32, in blue, green and red, while they are shown.
credits() {
  expect_glyph C 175 50 2 4 "${palette[1]}"
  expect_glyph T 145 100 2 4 "${palette[2]}"
  expect_glyph O 110 150 2 4 "${palette[4]}"
}
wait_for_screen "the space bar did not show the credits" credits || true
wait_for_end
[ "$status" -eq 0 ] || fail "the space bar on the menu ended the program with exit code $status"
heard_to_the_end "the end through the credits"

# The menu again, in the same folder; then the window is closed.
start_at_menu "$quilmor"
"$closer" "$wid" || give_up "cannot ask the window to close"
wait_for_end
[ "$status" -eq 0 ] || fail "closing the window at the menu ended the program with exit code $status"
heard_to_the_end "the end by closing the window"

finish "QUILMOR menu end-to-end"
