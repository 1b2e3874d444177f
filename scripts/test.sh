#!/usr/bin/env bash
# Builds everything and runs every test. With HANAMI_SANITIZE=1 the build uses AddressSanitizer
# and UndefinedBehaviorSanitizer (in build-asan/); with HANAMI_TSAN=1 ThreadSanitizer (build-tsan/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
build=build
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${HANAMI_SANITIZE:-0}" = 1 ]; then
  build=build-asan
  flags+=(-DHANAMI_SANITIZE=ON -DHANAMI_BENCH=OFF)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
elif [ "${HANAMI_TSAN:-0}" = 1 ]; then
  build=build-tsan
  flags+=(-DHANAMI_TSAN=ON -DHANAMI_BENCH=OFF)
  export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
fi

cmake -S . -B "$build" "${flags[@]}" >/dev/null
cmake --build "$build" -j "$jobs"
# Tests open no window: SDL gets its dummy drivers.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --test-dir "$build" -j "$jobs" --output-on-failure
