#!/usr/bin/env bash
# Checks that the layers run one way and that each backend keeps to its own folder:
# - the project's own headers are included only in the directions the table below allows;
# - CMake targets link only in those directions too, with no cycle between them (the build
#   folder given, default build/; left out with --sources);
# - no backend's CMakeLists names a sibling backend's folder;
# - SDL2's window, Xlib and BrlAPI only in src/platform/desktop/; espeak-ng, libspeechd and
#   SDL's audio only in the speech the desktop and the terminal share, src/platform/voice/;
#   emscripten only in src/platform/web/; termios only in src/platform/terminal/; the other
#   POSIX headers only under src/platform/ and src/host/.
# Prints each crossing and exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=yes
if [ "${1:-}" = --sources ]; then
  targets=no
  shift
fi
build=${1:-build}
status=0

# Each folder of the system's own code, lowest layer first, and the folders its code may
# include besides its own. The PC that the system sees (src/pc) is the lowest layer; the
# system's own subsystems see only it (display and speech, then numtext and trig, then the
# analyses, the frame and the setup program), never anything under src/platform/. The
# platform's preferences and core stand on the PC; a backend reaches only those and, for the
# desktop and the terminal, the speech they share. The process (src/host) serves the
# programs alone. The test backend serves tests alone.
layers='
src/pc
src/platform/prefs
src/platform/core      src/pc src/platform/prefs
src/platform/voice     src/pc src/platform/core src/platform/prefs
src/platform/desktop   src/pc src/platform/core src/platform/prefs src/platform/voice
src/platform/web       src/pc src/platform/core src/platform/prefs
src/platform/terminal  src/pc src/platform/core src/platform/prefs src/platform/voice
src/platform/test      src/pc src/platform/core src/platform/prefs
src/host               src/pc
src/speech             src/pc
src/display            src/pc src/speech
src/trig               src/pc
src/numtext            src/pc src/display src/speech
src/analyses           src/pc src/display src/speech src/numtext src/trig
src/frame              src/pc src/display src/speech src/numtext src/trig src/analyses
src/setup              src/pc src/display src/speech src/numtext src/trig
programs/quilmor       src/pc src/host src/platform/core src/platform/desktop src/platform/terminal src/platform/voice src/display src/speech src/numtext src/trig src/analyses src/frame
programs/quilset       src/pc src/host src/platform/core src/platform/desktop src/platform/terminal src/platform/voice src/display src/speech src/numtext src/trig src/setup
programs/web           src/pc src/host src/platform/core src/platform/web src/display src/speech src/numtext src/trig src/analyses src/frame src/setup
'
backends='desktop web terminal test'

# Reads lines "place from-folder to-folder test-or-code" and prints those the table forbids.
# Test code (tests/, bench/, fuzz/, src/testing/, *_test and *_bench files and test targets)
# may reach every folder but a backend that is not its own, the test backend excepted; the
# end-to-end tests, benchmarks and fuzzers may reach every backend.
judge() {
  awk -v layers="$layers" '
    BEGIN {
      n = split(layers, rows, "\n")
      for (i = 1; i <= n; i++) {
        m = split(rows[i], words, " ")
        if (m == 0) continue
        known[words[1]] = 1
        for (j = 2; j <= m; j++) allowed[words[1], words[j]] = 1
      }
    }
    function backend(folder) { return folder ~ /^src\/platform\/(desktop|web|terminal|test)$/ }
    function forbidden(from, to, kind) {
      if (from == to) return 0
      if (kind == "test") {
        if (from ~ /^(tests|bench|fuzz)$/) return 0
        return backend(to) && to != "src/platform/test"
      }
      if (!(from in known)) return 1
      return !((from, to) in allowed)
    }
    forbidden($2, $3, $4) { print $1 ": " $2 " -> " $3 ($2 in known || $4 == "test" ? "" : " (a folder the layer table lacks)") }'
}

# The folder a project path belongs to (a folder under src/platform/, a subsystem, a program,
# or the top folder of the tests, benchmarks and fuzzers), as an awk function.
folder_of='
  function folder_of(path, parts, n) {
    n = split(path, parts, "/")
    if (parts[1] == "src" && parts[2] == "platform" && n > 3) return "src/platform/" parts[3]
    if ((parts[1] == "src" || parts[1] == "programs") && n > 2) return parts[1] "/" parts[2]
    return parts[1]
  }'

# Lines "file:line header" of every include in the project's own code.
includes() {
  grep -rnE --exclude-dir=node_modules --include='*.cpp' --include='*.h' --include='*.c' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' src programs tests bench fuzz |
    sed -E 's#^([^:]*:[0-9]+):[[:space:]]*\#[[:space:]]*include[[:space:]]*["<]([^">]*)[">].*#\1 \2#'
}

# The project's own includes as "file:line:header from to kind"; a header named without a
# folder that lies beside the including file is its neighbour's.
project_includes() {
  local place header file
  while read -r place header; do
    file=${place%%:*}
    case $header in
      */*) echo "$place:$header $file src/$header" ;;
      *) [ -e "$(dirname "$file")/$header" ] && echo "$place:$header $file $file" ;;
    esac
  done | awk "$folder_of"'
    $3 ~ /^src\/(pc|host|platform|trig|numtext|display|speech|analyses|frame|setup|testing)\// || $2 == $3 {
      kind = $2 ~ /^(tests|bench|fuzz|src\/testing)\// || $2 ~ /_(test|bench)\.[a-z]+$/ ? "test" : "code"
      print $1, folder_of($2), folder_of($3), kind
    }'
}

report() {
  local what=$1 found=$2
  if [ -n "$found" ]; then
    echo "$what:"
    echo "$found"
    status=1
  fi
}

all_includes=$(includes)

report "includes a header by a path out of its folder" \
  "$(echo "$all_includes" | awk '$2 ~ /(^|\/)\.\.\// { print $1 ":" $2 }' || true)"
report "includes against the layers" "$(echo "$all_includes" | project_includes | judge)"

# A backend's build files name no sibling backend's folder (compiling its sources, say).
siblings=$(for own in $backends; do
  file=src/platform/$own/CMakeLists.txt
  [ -f "$file" ] || continue
  for other in $backends; do
    [ "$other" = "$own" ] || grep -nE "(\.\./|platform/)$other(/|[[:space:]]|\))" "$file" | sed "s#^#$file:#"
  done
done || true)
report "a backend's CMakeLists names a sibling backend" "$siblings"

# Lines `file:line:#include <...>` of the system's own code whose header matches the pattern,
# outside the allowed folder.
crossing() {
  local pattern=$1 allowed=$2
  grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*<($pattern)" src programs | grep -vE "^$allowed" || true
}
report "SDL2 outside src/platform/desktop/ and src/platform/voice/" "$(crossing 'SDL' 'src/platform/(desktop|voice)/')"
report "Xlib or BrlAPI outside src/platform/desktop/" "$(crossing 'X11/|brlapi' src/platform/desktop/)"
report "espeak-ng or libspeechd outside src/platform/voice/" \
  "$(crossing 'espeak|libspeechd|speech-dispatcher/' src/platform/voice/)"
report "emscripten outside src/platform/web/" "$(crossing 'emscripten' src/platform/web/)"
report "termios outside src/platform/terminal/" "$(crossing 'termios\.h|sys/ioctl\.h' src/platform/terminal/)"
report "POSIX headers outside src/platform/ and src/host/" \
  "$(crossing 'unistd\.h|fcntl\.h|sys/|signal\.h|dirent\.h|poll\.h|pthread\.h|spawn\.h|dlfcn\.h|pwd\.h|libgen\.h|sched\.h|semaphore\.h|glob\.h|fnmatch\.h|grp\.h|netdb\.h|netinet/|arpa/|utime\.h|wordexp\.h' 'src/(platform|host)/')"

if [ $targets = yes ]; then
  # The targets each folder's build file defines, as "target folder kind".
  defined=$(grep -rnE --include=CMakeLists.txt '^[[:space:]]*(quil_library|quil_module|quil_test|quil_benchmark|quil_fuzzer|add_library|add_executable)\(' \
      src programs tests bench fuzz |
    sed -E 's#^([^:]*)/CMakeLists\.txt:[0-9]+:[[:space:]]*([a-z_]+)\(([A-Za-z0-9_]+).*#\2 \3 \1#' |
    while read -r how target folder; do
      kind=code
      case $how in quil_test | quil_benchmark | quil_fuzzer) kind="test" ;; esac
      case $folder in tests* | bench* | fuzz* | src/testing*) kind="test" ;; esac
      [ "$how" = quil_fuzzer ] && target=${target}_fuzz
      echo "$target $folder/CMakeLists.txt $kind"
    done | awk "$folder_of"'{ print $1, folder_of($2), $3 }')

  dot=$(mktemp -d)
  trap 'rm -rf "$dot"' EXIT
  cmake --graphviz="$dot/targets.dot" "$build" > /dev/null
  edges=$(awk '
    /^ *"node[0-9]+" \[ label = / { match($0, /label = "[^"]*"/); names[$1] = substr($0, RSTART + 9, RLENGTH - 10) }
    /^ *"node[0-9]+" -> "node[0-9]+"/ { from[++n] = $1; to[n] = $3 }
    END { for (i = 1; i <= n; i++) print names[from[i]], names[to[i]] }' "$dot/targets.dot")

  # Each link between two of the project's targets, judged by the same table.
  report "links against the layers" "$(echo "$edges" | awk -v defined="$defined" '
    BEGIN { n = split(defined, rows, "\n"); for (i = 1; i <= n; i++) { split(rows[i], w, " "); folder[w[1]] = w[2]; kind[w[1]] = w[3] } }
    ($1 in folder) && ($2 in folder) { print "target:" $1 "->" $2, folder[$1], folder[$2], kind[$1] }' | judge)"

  # tsort fails on a cycle and names the targets in it.
  if ! loops=$(echo "$edges" | tsort 2>&1 >/dev/null) || [ -n "$loops" ]; then
    report "a cycle between targets" "$loops"
  fi
fi

[ $status -eq 0 ] && echo "layers: no crossing$([ $targets = yes ] && echo ", no cycle between targets")"
exit $status
