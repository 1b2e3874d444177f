#!/usr/bin/env bash
# ThreadSanitizer run: builds the tests with -DHANAMI_TSAN=ON (in build-tsan/, or the folder
# in HANAMI_TSAN_BUILD) and runs the ComposeThread tests (the demo, and a fixture game that
# reaches every effect kind a script can start, played headless with the render thread
# composing beside the main thread) and the sound tests that decode on workers and mix through
# an SDL device callback (the disk driver). Any race report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

build=${HANAMI_TSAN_BUILD:-build-tsan}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHANAMI_TSAN=ON -DHANAMI_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target hanami-tests
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:exitcode=66
ctest --test-dir "$build" -j "$(nproc)" -R '^(ComposeThread|SoundPlayTest|SoundEngineTest)\.' --output-on-failure
