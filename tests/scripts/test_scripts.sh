#!/usr/bin/env bash
# The README's scripts as a new user meets them: run.sh without a display, run.sh stopped by
# a signal (program and simulator both end, the port stays the simulator's), install-deps.sh
# as a user without sudo. Usage: test_scripts.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
src="$1"
build="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
check() { # name, then a command that must succeed
  local name="$1"; shift
  if "$@"; then passed=$((passed + 1)); echo "PASS $name"; else failed=$((failed + 1)); echo "FAIL $name"; fi
}

# 1. No display: one line that says how to run it, and no program started.
no_display() {
  local out
  out="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DRAVIK_NO_SETUP=1 DRAVIK_BUILD="$work/none" \
         bash "$src/scripts/run.sh" 2>&1)"
  [ $? -ne 0 ] && grep -q "QT_QPA_PLATFORM=offscreen" <<<"$out" && [ "$(wc -l <<<"$out")" -eq 1 ]
}
check "run.sh without a display says how to run it" no_display

# 2. SIGTERM to run.sh ends the program and the simulator; the saved port is the simulator's.
stops_everything() {
  local copy="$work/build"
  mkdir -p "$copy/bin" "$copy/tools"
  cp -r "$build/bin/." "$copy/bin/"
  cp "$build/tools/dravik-armsim" "$copy/tools/"
  rm -f "$copy/bin/data/error.log"
  QT_QPA_PLATFORM=offscreen DRAVIK_NO_SETUP=1 DRAVIK_BUILD="$copy" setsid bash "$src/scripts/run.sh" >"$work/run.log" 2>&1 &
  local script=$!
  local app="" sim="" i
  for i in $(seq 100); do
    app="$(pgrep -f "^$copy/bin/dravik-studio" || true)"
    sim="$(pgrep -f "^$copy/tools/dravik-armsim" || true)"
    [ -n "$app" ] && [ -n "$sim" ] && grep -q "App Start" "$copy/bin/data/error.log" 2>/dev/null && break
    sleep 0.1
  done
  [ -n "$app" ] && [ -n "$sim" ] || { echo "program or simulator did not start"; cat "$work/run.log"; kill -9 -- -"$script" 2>/dev/null; return 1; }
  sleep 1 # the program connects and installs its signal handlers
  kill -TERM "$script"
  for i in $(seq 100); do
    kill -0 "$app" 2>/dev/null || kill -0 "$sim" 2>/dev/null || kill -0 "$script" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$app" 2>/dev/null || kill -0 "$sim" 2>/dev/null; then
    echo "left running: $(ps -o pid=,args= -p "$app" -p "$sim")"; kill -9 "$app" "$sim" 2>/dev/null; return 1
  fi
  grep -q "App Shutdown" "$copy/bin/data/error.log" \
    && grep -q "<port>$copy/bin/armsim.tty</port>" "$copy/bin/res/config.xml"
}
if compgen -G "/dev/ttyUSB*" >/dev/null || compgen -G "/dev/ttyACM*" >/dev/null; then
  echo "SKIP run.sh stop: an arm is plugged in here"
else
  check "SIGTERM to run.sh ends the program, then the simulator" stops_everything
fi

# 3. install-deps.sh as a user without sudo: one line that says what to do.
no_sudo() {
  local bin="$work/fakebin"
  mkdir -p "$bin"
  # Every package reads as missing; sudo does not exist.
  printf '#!/bin/sh\nexit 1\n' >"$bin/dpkg-query"
  chmod 755 "$bin/dpkg-query" "$work"
  for tool in bash env id grep cat; do ln -sf "$(command -v "$tool")" "$bin/$tool"; done
  local run=(env PATH="$bin" bash "$src/scripts/install-deps.sh")
  if [ "$(id -u)" -eq 0 ]; then
    command -v setpriv >/dev/null || { echo "no setpriv"; return 0; }
    run=(setpriv --reuid=65534 --regid=65534 --clear-groups "${run[@]}")
  fi
  local out
  out="$("${run[@]}" 2>&1)"
  [ $? -ne 0 ] && grep -q "run this script as root, or install sudo" <<<"$out" && [ "$(wc -l <<<"$out")" -eq 1 ]
}
check "install-deps.sh without sudo says what to do" no_sudo

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
