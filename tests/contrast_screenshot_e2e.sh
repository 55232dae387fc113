#!/usr/bin/env bash
# High contrast: with "contrast = high" in display.conf the window presents the main menu's
# colours 1 to 6 as 9 to 14 and every other dot as it is: the screenshot equals the page the
# test backend draws, each dark colour swapped for its bright form, in every pixel; the
# program's page and speech are those of normal contrast (the transcript is byte for byte the
# same). Then a malformed file: one line on standard error, and the normal colours.
# Usage: contrast_screenshot_e2e.sh QUILMOR MENU_PAGE_PNG
set -euo pipefail
quilmor=$(realpath "$1")
menu_page_png=$(realpath "$2")
# shellcheck source=tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
export XDG_CONFIG_HOME=$work/config
mkdir -p config/quilmor

"$menu_page_png" 2 2 1 0 normal.png || give_up "cannot draw the expected page"
"$menu_page_png" 2 2 1 0 high.png high || give_up "cannot draw the expected page in high contrast"
# The check can fail: the menu has dots of the dark colours.
changed=$(timeout "$quil_watchdog" compare -metric AE normal.png high.png null: 2>&1) || true
[ "$changed" -gt 1000 ] || give_up "the menu has only $changed dots of colours 1 to 6"

printf '# brighter colours\ncontrast = high\n' >config/quilmor/display.conf
write_settings 2 2 1 0
start_listening
start_at_menu "$quilmor"
wait_until shows_page high.png || fail "with high contrast, $differing pixels differ from the page in bright colours"
space_to_end
[ ! -s err ] || fail "a good display.conf was told of: $(cat err)"

printf 'contrast = highest\n' >config/quilmor/display.conf
start_at_menu "$quilmor"
wait_until shows_page normal.png || fail "with a malformed display.conf, $differing pixels differ from the page"
space_to_end
if [ "$(grep -c . err)" != 1 ] || ! grep -q 'display.conf line 1: ignored contrast = highest' err; then
  fail "the malformed line was not told in one line: $(cat err)"
fi

finish "high contrast screenshot end-to-end"
