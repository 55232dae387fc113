#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and
# runs the test suite there. End-to-end tests (label e2e) run the real window, whose X11 and
# SDL libraries hold memory of their own to the end; they are left out here.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIL_SANITIZE=ON > /dev/null
cmake --build build-asan -j "${QUIL_JOBS:-$(nproc)}"
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
ctest --test-dir build-asan --output-on-failure -j "${QUIL_JOBS:-$(nproc)}" --timeout 600 -LE e2e
