#!/usr/bin/env bash
# Installs the Debian packages the engine, its tools, tests and benchmarks need.
# As root it runs apt-get for whatever is missing; otherwise it prints the line to run.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git
  libsdl2-dev
  libfreetype-dev libfontconfig-dev fonts-ipafont-gothic
  libjpeg62-turbo-dev libogg-dev libvorbis-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libpixman-1-dev
  xvfb xauth
  clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run as root:" >&2
  echo "  apt-get install -y ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
