#!/usr/bin/env bash
# Start-up to the main window's first expose, against a bare QApplication showing a
# 1200 x 800 QMainWindow: runs the two in turn (RUNS pairs, default 25) in a copy of the
# application folder and prints the medians and the median of the per-pair ratios.
#   scripts/bench-startup.sh [build folder]     (QT_QPA_PLATFORM defaults to offscreen)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
runs="${RUNS:-25}"
probe="$build/tests/probes/startup_probe"
[ -x "$probe" ] || { echo "missing $probe: build the project first" >&2; exit 2; }
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
cp "$probe" "$dir/"
cp -r "$build/bin/res" "$dir/res"
mkdir -p "$dir/data"

# Milliseconds from just before the start to the first expose.
one() {
  local t0 t1
  t0=$(date +%s%N)
  t1=$("$dir/startup_probe" "$@" 2>/dev/null | tail -n 1)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.2f\n", (b - a) / 1e6 }'
}

"$dir/startup_probe" >/dev/null 2>&1 || true      # warm caches
"$dir/startup_probe" --bare >/dev/null 2>&1 || true
studio=()
bare=()
ratios=()
for _ in $(seq "$runs"); do
  s=$(one)
  b=$(one --bare)
  studio+=("$s")
  bare+=("$b")
  ratios+=("$(awk -v s="$s" -v b="$b" 'BEGIN { printf "%.3f\n", s / b }')")
done

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "start-up to first expose ($QT_QPA_PLATFORM, $runs runs each, ms):"
echo "  program: median $(median "${studio[@]}")  (min $(printf '%s\n' "${studio[@]}" | sort -g | head -1), max $(printf '%s\n' "${studio[@]}" | sort -g | tail -1))"
echo "  bare:    median $(median "${bare[@]}")  (min $(printf '%s\n' "${bare[@]}" | sort -g | head -1), max $(printf '%s\n' "${bare[@]}" | sort -g | tail -1))"
echo "  ratio program / bare, median of pairs: $(median "${ratios[@]}")  (goal: at most 1.5)"
