#!/usr/bin/env bash
# Sets up, builds and starts the editor; arguments (files, switches) are passed on.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
bash "$ROOT/build.sh"
exec "${BUILD_DIR:-$ROOT/build}/bin/tessik10_5" "$@"
