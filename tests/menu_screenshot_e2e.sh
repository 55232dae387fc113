#!/usr/bin/env bash
# The window shows the page dots exactly as the canvas holds them: QUILMOR's main menu at
# medium print, drawn independently through the test backend, scaled nearest-neighbour into
# the window's largest centred 4:3 area with black around it, equals the window's
# screenshot in every pixel, at the opening size (the whole 1024x768 desktop: the page as its
# lines were sent row by row while they were spoken) and, each drawn whole after the resize,
# in a wider and a taller window and back at the opening size; and no OpenGL library is loaded.
# The sizes are chosen so that no pixel's centre lies exactly on the border of two page dots:
# in an area of W by H pixels, (2x + 1) * 640 / (2 W) and (2y + 1) * 350 / (2 H) are never
# whole numbers for W 1024, 768 or 640 and H 768, 576 or 480. On such a border the window's
# renderer and ImageMagick may pick different dots (in an area 800 pixels wide every fifth
# column lies on one), so no pixel is allowed to differ.
# Usage: menu_screenshot_e2e.sh QUILMOR MENU_PAGE_PNG
set -euo pipefail
quilmor=$(realpath "$1")
menu_page_png=$(realpath "$2")
# shellcheck source=tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

"$menu_page_png" 2 2 1 0 page.png || give_up "cannot draw the expected page"

# The number of pixels in which the screenshot differs from the page scaled into the
# window's 4:3 area; sets `differing`.
compare_with_page() {
  take_shot || return 1
  letterbox "$shot_width" "$shot_height"
  timeout "$quil_watchdog" convert -size "${shot_width}x$shot_height" xc:black \
    \( page.png -sample "${dw}x$dh!" \) -geometry "+$ox+$oy" -composite expected.ppm || return 1
  differing=$(timeout "$quil_watchdog" compare -metric AE shot.ppm expected.ppm null: 2>&1) || true
  [ "$differing" = 0 ]
}
geometry_is() { x getwindowgeometry "$wid" | grep -q "Geometry: $1x$2\$"; }
check_window() {  # WIDTH HEIGHT
  if ! geometry_is "$1" "$2"; then
    x windowsize "$wid" "$1" "$2"
    wait_until geometry_is "$1" "$2" || { fail "the window could not be made $1x$2"; return; }
  fi
  wait_until compare_with_page || fail "in a $1x$2 window, $differing pixels differ from the page"
}

write_settings 2 2 1 0  # medium print, voice, colour
start_listening
start_at_menu "$quilmor"
# The window's own surface is all it draws with: no OpenGL library is mapped in.
! grep -E 'libGL|libEGL|libLLVM|mesa|_dri\.so' "/proc/$pid/maps" >/dev/null || fail "an OpenGL library is loaded"

check_window 1024 768  # the whole desktop, no bars
check_window 1000 576  # bars left and right
check_window 640 700   # bars above and below
check_window 1024 768  # back: the whole window drawn again, bars gone

space_to_end

finish "QUILMOR menu screenshot end-to-end"
