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

# apt-get as root, through sudo otherwise; env carries the frontend through sudo, which
# drops the caller's environment. Its output goes to a log that is shown only on failure.
apt_install() {
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "install-deps: missing $*; run this script as root, or install sudo and allow your user to use it." >&2
      exit 1
    fi
    sudo=(sudo)
  fi
  echo "Installing: $*"
  local log
  log="$(mktemp)"
  if ! { "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
         "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@"; } >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    echo "install-deps: installing failed (apt-get's output above)." >&2
    exit 1
  fi
  rm -f "$log"
}

if ((${#missing[@]})); then
  apt_install "${missing[@]}"
fi

# Blockly for the editor page, as pinned by programs/blockly/package-lock.json.
if ! command -v npm >/dev/null; then
  apt_install nodejs npm
fi
blockly_dir="$(cd "$(dirname "$0")/.." && pwd)/programs/blockly"
if ! cmp -s "$blockly_dir/package-lock.json" "$blockly_dir/node_modules/.dravik-installed"; then
  (cd "$blockly_dir" && npm ci --omit=peer --no-audit --no-fund --loglevel=error)
  cp "$blockly_dir/package-lock.json" "$blockly_dir/node_modules/.dravik-installed"
fi
