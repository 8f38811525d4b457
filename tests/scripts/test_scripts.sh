#!/usr/bin/env bash
# The README's scripts as a new user meets them: run.sh without a display or with one that
# does not answer, what run.sh builds, run.sh stopped by SIGTERM and by a Ctrl+C from a folder
# with Chinese characters and a space (program first, then the simulator; no lock file
# left), install-deps.sh without sudo and through sudo. Usage: test_scripts.sh SOURCE_DIR BUILD_DIR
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

# A cmake that only notes its arguments, for what run.sh would build.
fake="$work/fakecmake"
mkdir -p "$fake"
printf '#!/bin/sh\necho "$*" >>"%s/cmake.calls"\n' "$work" >"$fake/cmake"
chmod 755 "$fake/cmake"

# 1. No display: one line that says how to run it, and no program started.
no_display() {
  local out
  out="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DRAVIK_NO_SETUP=1 DRAVIK_BUILD="$work/none" \
         bash "$src/scripts/run.sh" 2>&1)"
  [ $? -ne 0 ] && grep -q "QT_QPA_PLATFORM=offscreen" <<<"$out" && [ "$(wc -l <<<"$out")" -eq 1 ]
}
check "run.sh without a display says how to run it" no_display

# 2. A DISPLAY that names no running server: one line that says what to do, before any build.
dead_display() {
  local n=90
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  rm -f "$work/cmake.calls"
  local out
  out="$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=":$n" PATH="$fake:$PATH" DRAVIK_BUILD="$work/none" \
         bash "$src/scripts/run.sh" 2>&1)"
  [ $? -ne 0 ] && grep -q "display :$n does not answer" <<<"$out" && [ "$(wc -l <<<"$out")" -eq 1 ] \
    && [ ! -e "$work/cmake.calls" ]
}
check "run.sh with a display that does not answer says what to do" dead_display

# 3. run.sh builds the program and the simulator only; neither needs a test or a benchmark.
builds_program_only() {
  local fakebuild="$work/fakebuild"
  mkdir -p "$fakebuild"
  touch "$fakebuild/CMakeCache.txt"
  rm -f "$work/cmake.calls"
  QT_QPA_PLATFORM=offscreen PATH="$fake:$PATH" DRAVIK_BUILD="$fakebuild" bash "$src/scripts/run.sh" >"$work/build-run.log" 2>&1
  local calls
  calls="$(cat "$work/cmake.calls" 2>/dev/null)"
  [ "$calls" = "--build $fakebuild -j $(nproc) --target dravik-studio dravik-armsim" ] \
    || { echo "run.sh built: $calls"; cat "$work/build-run.log"; return 1; }
  command -v ninja >/dev/null && [ -f "$build/build.ninja" ] || return 0
  local commands
  commands="$(ninja -C "$build" -t commands dravik-studio dravik-armsim)"
  grep -q "bin/dravik-studio" <<<"$commands" && ! grep -Eq "tst_|bench_|fuzz_" <<<"$commands"
}
check "run.sh builds only the program and the simulator" builds_program_only

# 4. run.sh stopped by SIGTERM, or by a Ctrl+C (SIGINT to its process group, as a terminal
#    sends it), from a folder with Chinese characters and a space: the program shuts down
#    while the simulator still answers, then the simulator ends; the saved port is the
#    simulator's; the port's lock file is gone.
stops_everything() {
  local how="$1"
  local copy="$work/我的 项目/$how"
  mkdir -p "$copy/bin" "$copy/tools"
  cp -r "$build/bin/." "$copy/bin/"
  cp "$build/tools/dravik-armsim" "$copy/tools/"
  rm -f "$copy/bin/data/error.log" "$copy/bin/data/armsim.log"
  local link="$copy/bin/armsim.tty"
  local lock="LCK..${link//\//_}"
  QT_QPA_PLATFORM=offscreen DRAVIK_NO_SETUP=1 DRAVIK_BUILD="$copy" setsid bash "$src/scripts/run.sh" >"$work/run.log" 2>&1 &
  local script=$!
  local app="" sim="" i
  for i in $(seq 100); do
    app="$(pgrep -f "^$copy/bin/dravik-studio" || true)"
    sim="$(pgrep -f "^$copy/tools/dravik-armsim" || true)"
    [ -n "$app" ] && [ -n "$sim" ] && grep -q "App Start" "$copy/bin/data/error.log" 2>/dev/null && break
    sleep 0.1
  done
  if [ -z "$app" ] || [ -z "$sim" ]; then
    echo "program or simulator did not start"; cat "$work/run.log"
    kill -9 -- -"$script" 2>/dev/null; [ -n "$sim" ] && kill -9 "$sim"; return 1
  fi
  # The program catches SIGTERM once its window is up and the link is opened.
  for i in $(seq 300); do
    local caught
    caught="$(awk '/^SigCgt:/ { print $2 }' "/proc/$app/status" 2>/dev/null)"
    [ -n "$caught" ] && (( (0x$caught >> 14) & 1 )) && break
    sleep 0.1
  done
  sleep 0.2
  local locked=0
  [ -e "/var/lock/$lock" ] || [ -e "/tmp/$lock" ] && locked=1
  case "$how" in
    sigterm) kill -TERM "$script" ;;
    ctrl-c) kill -INT -- -"$script" ;;
  esac
  for i in $(seq 300); do
    kill -0 "$app" 2>/dev/null || kill -0 "$sim" 2>/dev/null || kill -0 "$script" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$app" 2>/dev/null || kill -0 "$sim" 2>/dev/null; then
    echo "left running: $(ps -o pid=,args= -p "$app" -p "$sim")"; kill -9 "$app" "$sim" 2>/dev/null; return 1
  fi
  local ok=0
  grep -aq "App Shutdown" "$copy/bin/data/error.log" || { echo "no shutdown in the log"; ok=1; }
  ! grep -a "lost (" "$copy/bin/data/error.log" || { echo "the simulator ended first"; ok=1; }
  grep -q "<port>$link</port>" "$copy/bin/res/config.xml" || { echo "port not kept"; ok=1; }
  [ "$locked" -eq 0 ] || { [ ! -e "/var/lock/$lock" ] && [ ! -e "/tmp/$lock" ]; } \
    || { echo "lock file left: $lock"; rm -f "/var/lock/$lock" "/tmp/$lock"; ok=1; }
  grep -q "lock file" "$work/run.log" && { cat "$work/run.log"; ok=1; }
  return $ok
}
if compgen -G "/dev/ttyUSB*" >/dev/null || compgen -G "/dev/ttyACM*" >/dev/null; then
  echo "SKIP run.sh stop: an arm is plugged in here"
else
  check "SIGTERM to run.sh ends the program, then the simulator; no lock file left" stops_everything sigterm
  check "Ctrl+C at run.sh ends the program, then the simulator; no lock file left" stops_everything ctrl-c
fi

# 5. install-deps.sh as a user without sudo: one line that says what to do.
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

# 6. install-deps.sh through sudo: the frontend reaches apt-get although sudo drops the
#    environment; a user sees what is installed, and apt-get's output in full only when it fails.
through_sudo() {
  local outcome="$1"
  local bin="$work/sudobin-$outcome"
  mkdir -p "$bin"
  printf '#!/bin/sh\nexit 1\n' >"$bin/dpkg-query"
  # sudo: a fresh environment, as env_reset gives.
  printf '#!/bin/sh\nexec /usr/bin/env -i PATH="%s" "$@"\n' "$bin" >"$bin/sudo"
  printf '#!/bin/sh\n[ "$DEBIAN_FRONTEND" = noninteractive ] || echo "debconf: unable to initialize frontend: Dialog" >&2\n' >"$bin/apt-get"
  printf 'for i in 1 2 3 4 5 6 7 8 9; do echo "Unpacking part $i ..."; done\n' >>"$bin/apt-get"
  if [ "$outcome" = fails ]; then printf 'echo "E: Unable to locate package potrace" >&2\nexit 100\n' >>"$bin/apt-get"; fi
  printf '#!/bin/sh\nexit 0\n' >"$bin/npm"
  printf '#!/bin/sh\nexit 0\n' >"$bin/cmp"
  chmod 755 "$bin"/* "$work"
  for tool in bash env id grep cat mktemp rm dirname; do ln -sf "$(command -v "$tool")" "$bin/$tool"; done
  local run=(env PATH="$bin" bash "$src/scripts/install-deps.sh")
  if [ "$(id -u)" -eq 0 ]; then
    command -v setpriv >/dev/null || { echo "no setpriv"; return 0; }
    run=(setpriv --reuid=65534 --regid=65534 --clear-groups "${run[@]}")
  fi
  local out status
  out="$(cd "$work" && "${run[@]}" 2>&1)"
  status=$?
  ! grep -q "debconf" <<<"$out" || { echo "$out"; return 1; }
  case "$outcome" in
    succeeds) [ $status -eq 0 ] && [ "$(wc -l <<<"$out")" -eq 1 ] && grep -q "^Installing: build-essential" <<<"$out" ;;
    fails) [ $status -ne 0 ] && grep -q "E: Unable to locate package potrace" <<<"$out" && [ "$(grep -c "Unpacking part" <<<"$out")" -eq 9 ] ;;
  esac || { echo "$out"; return 1; }
}
check "install-deps.sh through sudo is quiet" through_sudo succeeds
check "install-deps.sh through sudo shows a failure in full" through_sudo fails

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
