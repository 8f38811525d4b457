#!/usr/bin/env bash
# Builds and runs the benchmarks (Google Benchmark), then the start-up comparison and the idle CPU.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build"
for b in "$root"/build/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  QT_QPA_PLATFORM=offscreen "$b" "$@"
done
echo "== start-up"
"$root/scripts/bench-startup.sh" "$root/build"
echo "== idle CPU"
"$root/bench/scripts/idle-cpu.sh" "$root/build" "${DRAVIK_IDLE_SECONDS:-60}"
