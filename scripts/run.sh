#!/usr/bin/env bash
# The README's run command: installs what is missing, builds, and starts the program. When no
# arm is plugged in (no /dev/ttyUSB* or /dev/ttyACM*), the arm simulator is started on a
# pseudo-terminal and the settings file's port is pointed at it. Stopping this script
# (Ctrl+C or SIGTERM) ends the program first, then the simulator.
#   DRAVIK_BUILD     build folder (default: build/ beside this script's folder)
#   DRAVIK_NO_SETUP  set to 1 to skip installing and building
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${DRAVIK_BUILD:-$root/build}"

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  echo "run.sh: no display. Run it from a desktop session, or with QT_QPA_PLATFORM=offscreen on a headless machine." >&2
  exit 1
fi

# True when the X display the program would open answers (or another platform is chosen).
x_display_answers() {
  case "${QT_QPA_PLATFORM:-}" in "" | xcb*) ;; *) return 0 ;; esac
  [ -n "${DISPLAY:-}" ] || return 0
  if command -v xdpyinfo >/dev/null; then
    timeout 10 xdpyinfo >/dev/null 2>&1
    return
  fi
  # Before the install step has brought xdpyinfo: a local display needs its socket.
  case "$DISPLAY" in
    :* | unix:*) local n="${DISPLAY#*:}"; [ -S "/tmp/.X11-unix/X${n%%.*}" ] ;;
    *) return 0 ;;
  esac
}
if ! x_display_answers; then
  echo "run.sh: the display $DISPLAY does not answer. Run it from a desktop session whose display is up (check DISPLAY), or with QT_QPA_PLATFORM=offscreen on a headless machine." >&2
  exit 1
fi

if [ "${DRAVIK_NO_SETUP:-0}" != 1 ]; then
  "$root/scripts/install-deps.sh"
  # Only what the program needs to run: it brings its pictures and run-time folder along.
  # The test command builds the rest.
  "$root/scripts/build.sh" "$build" dravik-studio dravik-armsim
fi
app="$build/bin"

shopt -s nullglob
arms=(/dev/ttyUSB* /dev/ttyACM*)
sim_pid=""
app_pid=""
sim="$build/tools/dravik-armsim"
link="$app/armsim.tty"

stop() {
  # The program first: with the simulator gone it would move to another port.
  if [ -n "$app_pid" ]; then
    kill -TERM "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
  fi
  if [ -n "$sim_pid" ]; then
    kill -TERM "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
    sim_pid=""
  fi
}
trap stop EXIT
trap 'stop; exit 130' INT
trap 'stop; exit 143' TERM HUP

if [ ${#arms[@]} -gt 0 ]; then
  # An arm is plugged in: a port left pointing at the simulator goes back to the arm.
  arm="$(basename "${arms[0]}")"
  sed -i "s#<port>$link</port>#<port>$arm</port>#" "$app/res/config.xml"
elif [ -x "$sim" ]; then
  # In a session of its own: a Ctrl+C at the terminal reaches the program and this script,
  # which stop the simulator after the program.
  setsid "$sim" --link "$link" --res "$app/res" --time-scale 1 --log "$app/data/armsim.log" >/dev/null &
  sim_pid=$!
  for _ in $(seq 50); do [ -e "$link" ] && break; sleep 0.1; done
  # Point the settings file's port at the simulator.
  sed -i "0,/<port>.*<\/port>/s##<port>$link</port>#" "$app/res/config.xml"
  sed -i "0,/<port\/>/s##<port>$link</port>#" "$app/res/config.xml"
  echo "No arm found: the arm simulator answers on $link"
fi

echo "Starting the program; close its window, or press Ctrl+C here, to stop it."
# In the background, so that this script's traps run while it is up.
"$app/dravik-studio" &
app_pid=$!
status=0
wait "$app_pid" || status=$?
app_pid=""
exit "$status"
