#!/usr/bin/env bash
# ThreadSanitizer run: builds the tests with -DHANAMI_TSAN=ON (in build-tsan/) and plays the
# demo headless with the render thread composing beside the main thread. Any race report
# fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHANAMI_TSAN=ON -DHANAMI_BENCH=OFF >/dev/null
cmake --build build-tsan -j "$(nproc)" --target hanami-tests
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:exitcode=66
./build-tsan/hanami-tests --gtest_filter='ComposeThread.*'
