#!/usr/bin/env bash
# Idle CPU of the program connected to the idle simulator: starts both in a temporary copy
# of the application folder (offscreen), waits, and prints the program's CPU share.
# Usage: idle-cpu.sh BUILD_DIR [SECONDS]
set -euo pipefail
build="$1"
seconds="${2:-60}"
work="$(mktemp -d)"
trap 'kill "${app_pid:-}" "${sim_pid:-}" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
cp -r "$build/bin/." "$work/"
link="$work/arm.tty"
"$build/tools/dravik-armsim" --link "$link" --res "$work/res" --time-scale 0 >/dev/null &
sim_pid=$!
for _ in $(seq 50); do [ -e "$link" ] && break; sleep 0.1; done
sed -i "0,/<port>.*<\/port>/s##<port>$link</port>#; 0,/<port\/>/s##<port>$link</port>#" "$work/res/config.xml"
QT_QPA_PLATFORM=offscreen "$work/dravik-studio" >/dev/null 2>&1 &
app_pid=$!
sleep 3 # start-up and connection
if ! ls -l "/proc/$app_pid/fd" 2>/dev/null | grep -q "/dev/pts/$(readlink "$link" | sed "s#.*/##")\$"; then echo "idle-cpu: the program did not connect to the simulator" >&2; exit 1; fi
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz="$(getconf CLK_TCK)"
t0="$(ticks "$app_pid")"; s0="$(date +%s.%N)"
sleep "$seconds"
t1="$(ticks "$app_pid")"; s1="$(date +%s.%N)"
awk -v a="$t0" -v b="$t1" -v s="$s0" -v e="$s1" -v hz="$hz" \
  'BEGIN { printf "idle CPU over %.0f s connected to the idle simulator: %.2f %% of a core\n", e - s, 100 * (b - a) / hz / (e - s) }'

