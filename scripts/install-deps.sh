#!/usr/bin/env bash
# Installs what building, running and testing need on Debian 12. Idempotent: installs only
# what is missing; uses sudo when not root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  qtbase5-dev qtbase5-dev-tools qttools5-dev qttools5-dev-tools
  libqt5serialport5-dev libqt5svg5-dev qtwebengine5-dev libqt5webchannel5-dev
  libtinyxml2-dev libpotrace-dev potrace python3-dev
  libbenchmark-dev clang libclang-rt-14-dev
  xvfb xauth x11-utils imagemagick socat fonts-dejavu-core fonts-wqy-microhei locales
  qttranslations5-l10n
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "install-deps: missing ${missing[*]}; run this script as root, or install sudo and allow your user to use it." >&2
      exit 1
    fi
    sudo="sudo"
  fi
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Blockly for the editor page, as pinned by programs/blockly/package-lock.json.
if ! command -v npm >/dev/null; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends nodejs npm
fi
blockly_dir="$(cd "$(dirname "$0")/.." && pwd)/programs/blockly"
if ! cmp -s "$blockly_dir/package-lock.json" "$blockly_dir/node_modules/.dravik-installed"; then
  (cd "$blockly_dir" && npm ci --omit=peer --no-audit --no-fund --loglevel=error)
  cp "$blockly_dir/package-lock.json" "$blockly_dir/node_modules/.dravik-installed"
fi
