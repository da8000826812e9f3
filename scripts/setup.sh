#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Tessik needs.
# Only packages that are missing are installed; nothing else is touched.
set -euo pipefail

PACKAGES=(
  cmake g++ make pkg-config ninja-build ccache
  libgtest-dev libgmock-dev
  qt6-base-dev libqt6opengl6-dev qt6-serialport-dev libqscintilla2-qt6-dev
  libosmesa6-dev libglu1-mesa-dev libgl-dev libxcb1-dev
  xvfb xauth openbox xdotool socat lrzsz poppler-utils unrtf
  python3-ezdxf
  locales
)
# Screenshots (scripts/screenshot.sh) also need ImageMagick.
if [ "${TESSIK_SCREENSHOT:-}" = 1 ]; then PACKAGES+=(imagemagick); fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# A locale with a decimal comma, for the tests that show that numbers in NC text
# never follow the process locale (they fail without it).
case "$(locale -a 2>/dev/null)" in
  *de_DE.utf8*|*de_DE.UTF-8*) ;;
  *) $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8 2>/dev/null ||
       echo "setup: could not generate the de_DE.UTF-8 locale (locale tests will fail)" ;;
esac
