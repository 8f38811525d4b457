#!/usr/bin/env bash
# The README's run command: installs what is missing, builds, and starts the program. When no
# arm is plugged in (no /dev/ttyUSB* or /dev/ttyACM*), the arm simulator is started on a
# pseudo-terminal and the settings file's port is pointed at it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build"
app="$root/build/bin"

shopt -s nullglob
arms=(/dev/ttyUSB* /dev/ttyACM*)
sim_pid=""
sim="$root/build/tools/dravik-armsim"
link="$app/armsim.tty"
if [ ${#arms[@]} -gt 0 ]; then
  # An arm is plugged in: a port left pointing at the simulator goes back to the arm.
  arm="$(basename "${arms[0]}")"
  sed -i "s#<port>$link</port>#<port>$arm</port>#" "$app/res/config.xml"
elif [ -x "$sim" ]; then
  "$sim" --link "$link" --res "$app/res" --time-scale 1 --log "$app/data/armsim.log" >/dev/null &
  sim_pid=$!
  trap '[ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true' EXIT
  for _ in $(seq 50); do [ -e "$link" ] && break; sleep 0.1; done
  # Point the settings file's port at the simulator.
  sed -i "0,/<port>.*<\/port>/s##<port>$link</port>#" "$app/res/config.xml"
  sed -i "0,/<port\/>/s##<port>$link</port>#" "$app/res/config.xml"
  echo "No arm found: the arm simulator answers on $link"
fi

"$app/dravik-studio"
