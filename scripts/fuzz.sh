#!/usr/bin/env bash
# The libFuzzer targets (fuzz/) in a clang build of their own (build-fuzz/), each run for
# TORMIX_FUZZ_SECONDS (default 60), or for TORMIX_FUZZ_RUNS inputs where that comes first,
# on its seed corpus (tests/data/fuzz/, the script cases), as the CTest tests of label
# "fuzz", TORMIX_FUZZ_JOBS (default 3) at a time. A crash, a leak, a sanitizer report or a
# time-out fails the run and leaves the input beside the target in build-fuzz/fuzz/.
# Expects scripts/setup.sh to have installed clang and its runtime.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${TORMIX_FUZZ_SECONDS:-60}"
if [ ! -f build-fuzz/build.ninja ]; then
  CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTORMIX_WITH_QT=OFF -DTORMIX_FUZZ=ON
fi
cmake -B build-fuzz -DTORMIX_FUZZ_SECONDS="$seconds" -DTORMIX_FUZZ_RUNS="${TORMIX_FUZZ_RUNS:--1}" >/dev/null
cmake --build build-fuzz --target fuzzers
ctest --test-dir build-fuzz -L fuzz --output-on-failure -j "${TORMIX_FUZZ_JOBS:-3}"
