#!/usr/bin/env bash
# The answer being typed, shown large, in the real window at each print size: at the trials
# prompt the window shows the page with the typed answer magnified where its echo will be
# drawn, exactly as the test backend presents it (the echo's own glyphs at the page's print
# size); Backspace takes a character off it; after Return the next page is the canvas dot for
# dot. Meanwhile the FIFO VX receives the program's bytes alone, nothing of the typing.
# Usage: typed_answer_screenshot_e2e.sh QUILMOR PROMPT_PAGE_PNG
set -euo pipefail
quilmor=$(realpath "$1")
prompt_page_png=$(realpath "$2")
# shellcheck source=tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

# The page the window must show after these keys from the menu, at this print size.
expect_page() {  # SCALE_X SCALE_Y KEYS FILE
  "$prompt_page_png" "$1" "$2" "$3" "$4" || give_up "cannot draw the page after '$3'"
}
shown() {  # FILE WHAT
  wait_until shows_page "$1" || fail "at print size $size, $differing pixels differ from the page $2"
}

start_listening
for size in "1 1" "2 2" "3 6"; do
  read -r sx sy <<<"$size"
  expect_page "$sx" "$sy" "@" prompt.png
  expect_page "$sx" "$sy" "@12" typed.png
  expect_page "$sx" "$sy" "@12\\b" removed.png
  expect_page "$sx" "$sy" "@10\\r" next.png
  # The check can fail: the typed answer changes the page presented.
  changed=$(timeout "$quil_watchdog" compare -metric AE prompt.png typed.png null: 2>&1) || true
  [ "$changed" -gt $((20 * sx * sy)) ] || give_up "the answer shown at print size $size is only $changed dots"

  write_settings "$sx" "$sy" 1 0
  start_at_menu "$quilmor"
  press at
  say "Enter number of trials"
  say "and press return."
  heard "the trials prompt"
  shown prompt.png "of the prompt"
  x type -- 12
  shown typed.png "with 12 typed"
  press BackSpace
  shown removed.png "with 1 left after Backspace"
  x type -- 0
  press Return
  say " 10"
  stop
  say "Enter number"
  say "of successes"
  say "and press return."
  heard "the echo and the next prompt"
  shown next.png "after Return"
  kill_program QUILMOR
done
heard "all the typing"

finish "typed answer screenshot end-to-end"
