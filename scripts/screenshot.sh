#!/usr/bin/env bash
# Takes a screenshot of the editor with two sample programs open and the
# backplotter (a second, backplot-only instance) in front, under Xvfb:
#   scripts/screenshot.sh [out.png]
# Needs a build (./build.sh), ImageMagick's "import" and xdotool (installed
# through scripts/setup.sh when missing).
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
  sleep 3
  for w in $(xdotool search --all --onlyvisible --pid $pid --name .); do
    xdotool windowsize $w 1000 640
  done
  build/bin/tessik10_5 -fx -b "$1" &
  plot=$!
  sleep 5
  # The backplotter goes to the lower right, leaving the editor in sight.
  for w in $(xdotool search --all --onlyvisible --pid $plot --name .); do
    xdotool windowsize $w 760 540 windowmove $w 500 250
  done
  sleep 1
  import -window root "$3"
  kill $plot $pid' _ "$PWD/$samples/mill_pocket.nc" "$PWD/$samples/lathe_g71.nc" "$out"
echo "screenshot: $out"
