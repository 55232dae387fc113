#!/usr/bin/env bash
# The layer check against crossings planted in a copy of the source tree: each planted include,
# build-file line and link must be reported, and nothing else beyond what the unplanted copy
# reports. The copy is removed at the end, whatever happens; the tree itself is never touched.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
tar -C "$source_dir" --exclude=node_modules --anchored --exclude=./.git --exclude='./build*' -cf - . | tar -C "$copy" -xf -
cd "$copy"

# The check's report lines on the copy, headings left out, sorted.
crossings() {
  local status=0
  bash scripts/check-layers.sh > "$copy/report" 2>&1 || status=$?
  if [ $status -gt 1 ]; then
    echo "the check failed to run ($status):"
    cat "$copy/report"
    exit 1
  fi
  grep -v ':$' "$copy/report" | grep -v '^layers: no crossing' | sort || true
}

# The first library source of a folder (not a test, not a benchmark).
source_in() {
  find "$1" -maxdepth 1 -name '*.cpp' ! -name '*_test.cpp' ! -name '*_bench.cpp' | sort | head -n 1
}

# plant FOLDER LINE: appends LINE to the folder's first source; prints the place the check
# must report, file:line.
plant() {
  local file
  file=$(source_in "$1")
  [ -n "$file" ] || { echo "no source to plant in under $1" >&2; exit 1; }
  echo "$2" >> "$file"
  echo "$file:$(wc -l < "$file")"
}

# Configured once, unplanted, so that the target graph can be read.
cmake -S . -B build -DBUILD_TESTING=OFF > /dev/null
before=$(crossings)

expected=()
# Each entry: the folder planted in, the line planted, what the report line must hold.
while IFS='|' read -r folder line shows; do
  [ -n "$folder" ] || continue
  place=$(plant "$folder" "$line")
  expected+=("$place:$shows")
done <<'PLANTS'
src/pc|#include "frame/menu.h"|frame/menu.h: src/pc -> src/frame
src/platform/core|#include "analyses/bayes.h"|analyses/bayes.h: src/platform/core -> src/analyses
src/analyses|#include "platform/core/listener.h"|platform/core/listener.h: src/analyses -> src/platform/core
src/display|#include "platform/prefs/speech_preferences.h"|platform/prefs/speech_preferences.h: src/display -> src/platform/prefs
src/frame|#include "host/home_folder.h"|host/home_folder.h: src/frame -> src/host
src/pc|#include "platform/core/key_table.h"|platform/core/key_table.h: src/pc -> src/platform/core
src/display|#include "analyses/bayes.h"|analyses/bayes.h: src/display -> src/analyses
src/numtext|#include "frame/settings.h"|frame/settings.h: src/numtext -> src/frame
src/platform/web|#include "platform/desktop/desktop_platform.h"|platform/desktop/desktop_platform.h: src/platform/web -> src/platform/desktop
src/platform/desktop|#include "platform/test/test_platform.h"|platform/test/test_platform.h: src/platform/desktop -> src/platform/test
src/speech|#include "display/page.h"|display/page.h: src/speech -> src/display
src/trig|#include "numtext/mask.h"|numtext/mask.h: src/trig -> src/numtext
src/setup|#include "frame/settings.h"|frame/settings.h: src/setup -> src/frame
src/analyses|#include "testing/harness.h"|testing/harness.h: src/analyses -> src/testing
src/frame|#include "../setup/quilset.h"|../setup/quilset.h
src/display|#include <unistd.h>|#include <unistd.h>
src/platform/core|#include <termios.h>|#include <termios.h>
src/pc|#include <fcntl.h>|#include <fcntl.h>
src/platform/web|#include <SDL.h>|#include <SDL.h>
src/platform/desktop|#include <emscripten.h>|#include <emscripten.h>
src/frame|#include <brlapi.h>|#include <brlapi.h>
src/platform/desktop|#include <espeak-ng/speak_lib.h>|#include <espeak-ng/speak_lib.h>
src/platform/voice|#include <X11/Xlib.h>|#include <X11/Xlib.h>
src/platform/web|#include "platform/voice/speech_binding.h"|platform/voice/speech_binding.h: src/platform/web -> src/platform/voice
PLANTS

# A backend's build file compiling a sibling's source, and a link against the layers.
echo 'target_sources(platform_desktop PRIVATE ../web/web_platform.cpp)' >> src/platform/desktop/CMakeLists.txt
expected+=("src/platform/desktop/CMakeLists.txt:$(wc -l < src/platform/desktop/CMakeLists.txt):target_sources(platform_desktop PRIVATE ../web/web_platform.cpp)")
echo 'target_link_libraries(setup PUBLIC frame)' >> src/setup/CMakeLists.txt
expected+=("target:setup->frame: src/setup -> src/frame")

after=$(crossings)
new=$(comm -13 <(echo "$before") <(echo "$after"))

failed=0
for want in "${expected[@]}"; do
  if ! grep -qF -- "$want" <<< "$new"; then
    echo "not reported: $want"
    failed=1
  fi
done
# Every new line is one of the plants.
while IFS= read -r line; do
  [ -n "$line" ] || continue
  matched=0
  for want in "${expected[@]}"; do
    case $line in *"$want"*) matched=1 ;; esac
  done
  [ $matched -eq 1 ] || { echo "reported beyond the plants: $line"; failed=1; }
done <<< "$new"

if [ $failed -ne 0 ]; then
  echo "the check's report:"
  cat report
  exit 1
fi
echo "layers test: all ${#expected[@]} planted crossings reported, nothing else"
