#!/usr/bin/env bash
# Checks that the layers run one way: no cycle between the CMake targets of the build folder
# given (default build/), SDL2 and Xlib included only by the desktop backend, espeak-ng,
# libspeechd and SDL's audio only by the shared speech (src/platform/voice/), emscripten only by the browser backend, POSIX headers only under src/platform/.
# Prints each crossing and exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
status=0

# Lines `file:line:#include <...>` of the system's own code whose header matches the pattern,
# outside the allowed folder.
crossing() {
  local pattern=$1 allowed=$2
  grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*<($pattern)" src programs | grep -vE "^$allowed" || true
}

report() {
  local what=$1 found=$2
  if [ -n "$found" ]; then
    echo "$what:"
    echo "$found"
    status=1
  fi
}

report "SDL2 or Xlib outside src/platform/desktop/ and src/platform/voice/" \
  "$(crossing 'SDL|X11/' 'src/platform/(desktop|voice)/')"
report "Xlib outside src/platform/desktop/" "$(crossing 'X11/' src/platform/desktop/)"
report "espeak-ng or libspeechd outside src/platform/voice/" \
  "$(crossing 'espeak|libspeechd|speech-dispatcher/' src/platform/voice/)"
report "emscripten outside src/platform/web/" "$(crossing 'emscripten' src/platform/web/)"
report "POSIX headers outside src/platform/" \
  "$(crossing 'unistd\.h|fcntl\.h|sys/|signal\.h|dirent\.h|poll\.h|pthread\.h|spawn\.h|termios\.h|dlfcn\.h|pwd\.h|libgen\.h|sched\.h|semaphore\.h|glob\.h|fnmatch\.h|grp\.h|netdb\.h|netinet/|arpa/|utime\.h|wordexp\.h' src/platform/)"

# The target graph: tsort fails on a cycle and names the targets in it.
dot=$(mktemp -d)
trap 'rm -rf "$dot"' EXIT
cmake --graphviz="$dot/targets.dot" "$build" > /dev/null
edges=$(awk '
  /^ *"node[0-9]+" \[ label = / { match($0, /label = "[^"]*"/); names[$1] = substr($0, RSTART + 9, RLENGTH - 10) }
  /^ *"node[0-9]+" -> "node[0-9]+"/ { from[++n] = $1; to[n] = $3 }
  END { for (i = 1; i <= n; i++) print names[from[i]], names[to[i]] }' "$dot/targets.dot")
if ! loops=$(echo "$edges" | tsort 2>&1 >/dev/null) || [ -n "$loops" ]; then
  report "a cycle between targets" "$loops"
fi

[ $status -eq 0 ] && echo "layers: no crossing, no cycle between targets"
exit $status
