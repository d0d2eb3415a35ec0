#!/usr/bin/env bash
# The test suite under the sanitizers, each in a build directory of its own beside build/:
# the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/), and
# the test programs that run threads under ThreadSanitizer (build-tsan/). Any report fails
# the run. Expects scripts/setup.sh to have installed what the build needs.
set -euo pipefail
cd "$(dirname "$0")/.."

with_qt="${TORMIX_WITH_QT:-ON}"
configure() {  # DIR OPTION...
  local dir=$1
  shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja -DTORMIX_WITH_QT="$with_qt" "$@"
  fi
}

echo "== AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/)"
configure build-asan -DTORMIX_SANITIZE=ON
cmake --build build-asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$(nproc)"

echo "== ThreadSanitizer (build-tsan/)"
configure build-tsan -DTORMIX_SANITIZE_THREAD=ON
threaded=(tormix_platform_tests tormix_script_tests)
windowed=()
if [ "$with_qt" = ON ]; then windowed=(tormix_script_ui_tests); fi
cmake --build build-tsan --target tormixio "${threaded[@]}" "${windowed[@]}"
for program in "${threaded[@]}"; do
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 "build-tsan/bin/$program" --gtest_brief=1
done
for program in "${windowed[@]}"; do
  QT_QPA_PLATFORM=offscreen TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions="$PWD/scripts/tsan-qt.supp" \
    "build-tsan/bin/$program" --gtest_brief=1
done
