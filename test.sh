#!/usr/bin/env bash
# Sets up, builds and runs every test. GUI tests run on Qt's offscreen platform;
# OpenGL and window-manager tests each start a private virtual X server (Xvfb)
# of their own, so runs side by side never share or race for a display.
# Exits non-zero when a test fails.
set -euo pipefail
cd "$(dirname "$0")"
bash ./build.sh
cd "${BUILD_DIR:-build}"
ctest --output-on-failure -j "${TEST_JOBS:-$(nproc)}" --timeout 600
