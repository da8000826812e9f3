#!/usr/bin/env bash
# Sets up the machine (Debian packages), configures and builds everything into build/.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
export CCACHE_BASEDIR="$PWD"
BUILD_DIR="${BUILD_DIR:-build}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$BUILD_DIR" -j "${BUILD_JOBS:-$(nproc)}"
