#!/usr/bin/env bash
# Sets up, builds and runs every test. GUI tests run on Qt's offscreen platform,
# OpenGL tests on a virtual X server (xvfb-run). Exits non-zero when a test fails.
set -euo pipefail
cd "$(dirname "$0")"
bash ./build.sh
cd "${BUILD_DIR:-build}"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "${TEST_JOBS:-$(nproc)}" --timeout 600
