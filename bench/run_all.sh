#!/usr/bin/env bash
# Runs every benchmark program of the build and the measurement of the real program, then
# prints a summary of the main figures. It gates nothing. Run after a build:
#   bash scripts/build.sh && bash bench/run_all.sh [BUILD_DIR]
set -euo pipefail

here=$(dirname "$(realpath "$0")")
build=$(realpath "${1:-$here/../build}")
[ -d "$build/bench" ] || { echo "run_all: no benchmarks under $build/bench (build first)" >&2; exit 2; }

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

echo "== machine"
echo "$(nproc) CPUs: $(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)"

for program in "$build"/bench/*; do
  { [ -x "$program" ] && [ -f "$program" ]; } || continue
  name=$(basename "$program")
  echo
  echo "== $name"
  "$program" --benchmark_out="$out/$name.json" --benchmark_out_format=json 2>&1 | grep -v '^\*\*\*WARNING\*\*\* Library was built as DEBUG'
done

echo
echo "== measure_program.sh"
bash "$here/measure_program.sh" "$build/quilmor" | tee "$out/program.txt"

echo
echo "== listener_bench.sh"
bash "$here/listener_bench.sh" "$build/quilmor" "$build/tests/audio_span" 2>&1 | grep -v '^CRITICAL' | tee "$out/listener.txt"

echo
echo "== typed_answer_bench.sh"
bash "$here/typed_answer_bench.sh" "$build/quilmor" "$build/tests/prompt_page_png" 2>&1 | grep -v '^CRITICAL' |
  tee "$out/typed.txt"

echo
echo "== braille_bench.sh"
bash "$here/braille_bench.sh" "$build/quilmor" "$build/tests/braille_display" 2>&1 | tee "$out/braille.txt"

echo
echo "== hostile_bench.sh"
bash "$here/hostile_bench.sh" "$build" 2>&1 | grep -v '^CRITICAL' | tee "$out/hostile.txt"

echo "== terminal_bench.sh"
bash "$here/terminal_bench.sh" "$build/quilmor" 2>&1 | tee "$out/terminal.txt"

echo
echo "== fisher_scipy.sh"
bash "$here/fisher_scipy.sh" "$build" 2>&1 | tee "$out/fisher.txt"

echo
echo "== platform_lines.sh"
bash "$here/platform_lines.sh" 2>&1 | tee "$out/platform_lines.txt"

echo
echo "== further_pages_utterances.sh"
bash "$here/further_pages_utterances.sh" "$build/quilmor" 5 2>&1 | tee "$out/further.txt"

echo
echo "== found_bench.sh"
bash "$here/found_bench.sh" "$build/quilmor" 2>&1 | tee "$out/found.txt"

echo
echo "== exact_test_bench.sh"
bash "$here/exact_test_bench.sh" "$build" 2>&1 | grep -E '^(quilmor|scipy|BM_)' | tee "$out/exact.txt"

# The real time of one benchmark, in its own unit, from the JSON of its program (one field
# a line): BENCH_PROGRAM NAME
time_of() {
  awk -v name="$2" '
    /"name":/ { split($0, q, "\""); current = q[4] }
    /"real_time":/ && current == name { gsub(/[ ,]/, "", $2); time = $2 + 0 }
    /"time_unit":/ && current == name && time != "" { split($0, q, "\""); printf (time >= 100 ? "%.0f %s" : "%.3g %s"), time, q[4]; found = 1; exit }
    END { if (!found) printf "-" }' "$out/$1.json" 2>/dev/null || printf -- "-"
}

# A counter of one benchmark, in its own unit: BENCH_PROGRAM NAME COUNTER
counter_of() {
  awk -v name="$2" -v counter="\"$3\":" '
    /"name":/ { split($0, q, "\""); current = q[4] }
    $1 == counter && current == name { gsub(/[ ,]/, "", $2); printf "%.3g", $2 + 0; found = 1; exit }
    END { if (!found) printf "-" }' "$out/$1.json" 2>/dev/null || printf -- "-"
}

echo
echo "== summary"
page=$(time_of quilmor_bench BM_LargePrintPageGlyphs)
fill=$(time_of quilmor_bench BM_FillCanvasThroughEGADOT)
echo "large-print page (6 lines of 25 characters and the foot line): $page; the canvas filled once through EGADOT: $fill"
printf '%-12s %12s %12s %12s\n' "page" "small" "medium" "large"
for kind in menu explanatory prompt result credits; do
  printf '%-12s %12s %12s %12s\n' "$kind" "$(time_of quilmor_bench "BM_Page/$kind/small")" \
    "$(time_of quilmor_bench "BM_Page/$kind/medium")" "$(time_of quilmor_bench "BM_Page/$kind/large")"
done
echo "ChanceProbability, 1,000 trials: $(time_of binomial_bench BM_ChanceProbability/1000);" \
  "100,000 trials: $(time_of binomial_bench BM_ChanceProbability/100000)"
for x in 0.5 3.84 10.83 100 1000 1e+06; do
  printf 'ChiSquarePValue(%s): %s\n' "$x" "$(time_of quilmor_bench "BM_ChiSquarePValue/x=$x")"
done
grep -E '^(figure|start to|resident|wake-ups|CPU|close during)' "$out/program.txt"
grep -E '^(key |1 and eight)' "$out/listener.txt"
grep -E '^(figure, ms|start to the menu|the key 1|terminal (pipe|tmux), )' "$out/terminal.txt"
grep -E '^(typed key|beside them)' "$out/typed.txt"
cat "$out/hostile.txt"
echo "speech driver: Silence $(time_of speech_driver_bench BM_KeyToSilence/iterations:10/manual_time)," \
  "first sound of a line from a closed device $(time_of speech_driver_bench BM_TimeToFirstSample/iterations:5/manual_time)"
dispatcher=BM_DispatcherUtteranceToOutputModule/iterations:50/manual_time
echo "Speech Dispatcher: a line handed to the server to its message at the output module" \
  "$(time_of dispatcher_bench "$dispatcher") (the first, opening the connection, $(counter_of dispatcher_bench "$dispatcher" first_with_opening_ms) ms;" \
  "the program held $(counter_of dispatcher_bench "$dispatcher" say_returns_ms) ms a line)"
echo "page read back off the dots (the tests' oracle): menu" \
  "$(time_of quilmor_bench BM_ReadPage/menu/medium), prompt $(time_of quilmor_bench BM_ReadPage/prompt/medium)," \
  "credits $(time_of quilmor_bench BM_ReadPage/credits/medium) at medium print"
echo "a key to the next page's lines in each view, per page, lines read off the dots -> recorded:"
for size in small medium large; do
  for view in terminal braille browser_text; do
    printf '  %-12s %-6s %s -> %s\n' "$view" "$size" \
      "$(counter_of record_bench "BM_KeyToView/$view/dots_read/$size" per_page)" \
      "$(counter_of record_bench "BM_KeyToView/$view/recorded/$size" per_page)"
  done
done
echo "the record per page drawn (menu, explanatory, prompt, result at medium): glyphs recorded" \
  "$(time_of record_bench BM_RecordWhileDrawing/menu/medium), $(time_of record_bench BM_RecordWhileDrawing/explanatory/medium)," \
  "$(time_of record_bench BM_RecordWhileDrawing/prompt/medium), $(time_of record_bench BM_RecordWhileDrawing/result/medium);" \
  "lines at a wait $(time_of record_bench BM_RecordedLines/menu/medium), $(time_of record_bench BM_RecordedLines/explanatory/medium)," \
  "$(time_of record_bench BM_RecordedLines/prompt/medium), $(time_of record_bench BM_RecordedLines/result/medium)"
grep -E '^  total' "$out/platform_lines.txt" | sed 's/^/src\/platform\/ outside the backends, lines (then, now):/' | paste -sd' ' -
grep -E '^braille:' "$out/braille.txt"
echo "Fisher's exact p, four counts of 32,767: $(time_of two_by_two_bench BM_FisherExact/all_32767)"
grep -E '^  (Return|key)' "$out/further.txt"
