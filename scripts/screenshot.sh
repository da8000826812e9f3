#!/usr/bin/env bash
# Takes a screenshot of the editor with two sample programs open, under Xvfb:
#   scripts/screenshot.sh [out.png]
# Needs a build (./build.sh) and ImageMagick's "import" (installed through
# scripts/setup.sh when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-tessik-screenshot.png}
case "$out" in /*) ;; *) out="$PWD/$out" ;; esac
TESSIK_SCREENSHOT=1 bash scripts/setup.sh
samples="build/share/tessik/Samples/CNC Programs"
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
XDG_CONFIG_HOME="$config" xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  build/bin/tessik10_5 -fx -f "$1" "$2" &
  pid=$!
  sleep 4
  import -window root "$3"
  kill $pid' _ "$PWD/$samples/mill_pocket.nc" "$PWD/$samples/lathe_g71.nc" "$out"
echo "screenshot: $out"
