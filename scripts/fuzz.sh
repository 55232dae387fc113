#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang into build-fuzz/ and runs each one for a bounded
# time under AddressSanitizer and UndefinedBehaviorSanitizer, on a copy of its seed corpus in
# fuzz/corpus/<name>/ (the repository's corpus is never changed by a run). Fails when a harness
# finds a crash, a leak, a timeout or undefined behaviour; the input that did it is kept in
# build-fuzz/artifacts/<name>/.
# FUZZ_SECONDS sets the time of each harness (default 20); harness names as arguments pick some.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-20}"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIL_FUZZ=ON > /dev/null
cmake --build build-fuzz --target fuzzers -j "${QUIL_JOBS:-$(nproc)}"

# The longest input of a harness: NumberText reads 8 bytes; the file readers get inputs past
# their 4096-byte read buffers.
max_len() {
  case "$1" in
    number_text) echo 8 ;;
    settings | dictionary | prepare_speech) echo 10000 ;;
    *) echo 4096 ;;
  esac
}

# Every harness has its corpus folder; names given as arguments pick some.
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for d in fuzz/corpus/*/; do names+=("$(basename "$d")"); done
fi

work="$(mktemp -d /tmp/quil-fuzz-run-XXXXXX)"
# The harnesses write their input to a file per run: in memory when /dev/shm allows it. A
# harness that stops on a fault leaves its folder there; it goes with this one.
files="$(mktemp -d /dev/shm/quil-fuzz-files-XXXXXX 2>/dev/null || mktemp -d "$work/files-XXXXXX")"
trap 'rm -rf "$work" "$files"' EXIT
export TMPDIR="$files"
symbolizer=/usr/lib/llvm-14/bin/llvm-symbolizer
if [ -x "$symbolizer" ]; then export ASAN_SYMBOLIZER_PATH="$symbolizer"; fi
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:allocator_may_return_null=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
failed=()
for name in "${names[@]}"; do
  harness="build-fuzz/fuzz/${name}_fuzz"
  [ -x "$harness" ] || { echo "fuzz: no harness $harness"; failed+=("$name"); continue; }
  mkdir -p "$work/$name/corpus" "$work/$name/artifacts"
  rm -rf "build-fuzz/artifacts/$name"
  cp fuzz/corpus/"$name"/* "$work/$name/corpus/"
  start=$SECONDS
  if "$harness" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len="$(max_len "$name")" \
       -print_final_stats=1 -artifact_prefix="$work/$name/artifacts/" "$work/$name/corpus" \
       > "$work/$name/log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name/log")
    echo "fuzz: $name passed: ${runs:-?} runs in $((SECONDS - start)) s"
  else
    echo "fuzz: $name FAILED"
    tail -n 60 "$work/$name/log"
    mkdir -p "build-fuzz/artifacts/$name"
    for f in "$work/$name/artifacts"/*; do
      [ -e "$f" ] || continue
      cp "$f" "build-fuzz/artifacts/$name/"
      bytes=$(stat -c %s "$f")
      echo "fuzz: input kept as build-fuzz/artifacts/$name/$(basename "$f"), $bytes bytes"
      if [ "$bytes" -le 512 ]; then echo "fuzz: its base64: $(base64 -w0 "$f")"; fi
    done
    failed+=("$name")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]}"
  exit 1
fi
