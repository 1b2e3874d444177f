#!/usr/bin/env bash
# Builds the fuzz targets with clang under AddressSanitizer and UndefinedBehaviorSanitizer
# (in build-fuzz/) and runs each for SECONDS seconds (default 30), seeded by the data kit.
# Exits non-zero on any crash, hang (5 s an input), leak, out-of-memory or failed model
# check, after printing the path of the input that shows it.
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]     e.g. bash scripts/fuzz.sh 600 fuzz_pictures
# The corpus each target grows is kept in build-fuzz/corpus/TARGET; findings go to
# build-fuzz/findings/TARGET/. HANAMI_JOBS sets the build's parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true

if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is not installed (bash scripts/setup.sh installs it)" >&2
  exit 1
fi
bash scripts/setup.sh
build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DHANAMI_FUZZ=ON -DHANAMI_SANITIZE=ON -DHANAMI_BENCH=OFF >/dev/null
cmake --build "$build" -j "${HANAMI_JOBS:-$(nproc)}" --target fuzz-all

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/fuzz_*.cpp; do
    targets+=("$(basename "$source" .cpp)")
  done
fi

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=()
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  log="$build/findings/$target.log"
  mkdir -p "$corpus" "$findings"
  echo "== $target: ${seconds}s"
  status=0
  "$build/$target" "$corpus" "$build/fuzz-seeds/$target" \
    -dict="$build/fuzz-seeds/hanami.dict" -max_total_time="$seconds" -timeout=5 \
    -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/" \
    >"$log" 2>&1 || status=$?
  grep -E '^(#[0-9]+.*DONE|stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb)' "$log" || true
  grep -Eo 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -1 || true
  if [ "$status" -ne 0 ]; then
    grep -E 'ERROR|SUMMARY|fuzz check failed|Test unit written to|timeout after' "$log" | head -20 >&2 || true
    echo "fuzz: $target failed (exit $status); log $log" >&2
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: failed: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: ${#targets[@]} targets clean for ${seconds}s each"
