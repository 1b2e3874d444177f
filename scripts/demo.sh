#!/usr/bin/env bash
# Builds everything and plays the demo game in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "demo: no display available: set DISPLAY (or run under xvfb-run) to see the game window" >&2
  exit 1
fi
cd build/demo
exec ../hanami
