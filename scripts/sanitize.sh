#!/usr/bin/env bash
# Builds everything (the unit tests, the tools they run, the corpus replays) with AddressSanitizer
# and UndefinedBehaviorSanitizer into build-asan/ and runs every test with leak checks on. Any
# finding fails the test that made it, and so the run. Extra arguments go to ctest (-R StageText).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build-asan/build.ninja ]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCUPLORA_SANITIZE=ON
fi
jobs="${CUPLORA_JOBS:-$(nproc)}"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
cmake --build build-asan --parallel "$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 3000 "$@"
