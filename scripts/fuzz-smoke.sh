#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz/ with clang and libFuzzer into build-fuzz/ and runs each for
# a short while (FUZZ_SECONDS, default 30) from its seed corpus. A crash, a hang, a leak or a broken
# check fails the run; the input that did it is kept in build-fuzz/artifacts/.
# Longer runs: see "Fuzzing" in the README.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --fuzz
seconds="${FUZZ_SECONDS:-30}"
if [ ! -f build-fuzz/build.ninja ]; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DCUPLORA_FUZZ=ON
fi
targets=()
for source in tests/fuzz/*_fuzzer.cpp; do
  stem="$(basename "$source" .cpp)"
  targets+=("cuplora-${stem//_/-}")
done
cmake --build build-fuzz --parallel "${CUPLORA_JOBS:-$(nproc)}" --target "${targets[@]}"

mkdir -p build-fuzz/artifacts
status=0
for target in "${targets[@]}"; do
  corpus="${target#cuplora-}"
  corpus="${corpus%-fuzzer}"
  corpus="${corpus//-/_}"
  work="build-fuzz/corpus/$corpus"  # new inputs land here, the seeds in the tree stay as they are
  mkdir -p "$work"
  echo "fuzz-smoke: $target for ${seconds}s"
  if ! "build-fuzz/$target" "$work" "tests/fuzz/corpus/$corpus" -dict=tests/fuzz/json.dict \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1 \
      -artifact_prefix="build-fuzz/artifacts/$corpus-" 2>"build-fuzz/$corpus.log"; then
    echo "fuzz-smoke: $target FAILED; the end of build-fuzz/$corpus.log:" >&2
    tail -n 60 "build-fuzz/$corpus.log" >&2
    status=1
  else
    grep -E "stat::number_of_executed_units|Done [0-9]+ runs" "build-fuzz/$corpus.log" || true
  fi
done
exit "$status"
