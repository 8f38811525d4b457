#!/usr/bin/env bash
# The README's test command: installs what is missing, builds, runs a short fuzz pass and
# the test suites. Its output ends with CTest's summary.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build"
"$root/scripts/fuzz.sh" "${DRAVIK_FUZZ_SECONDS:-5}"
cd "$root/build"
ctest --output-on-failure -j "$(nproc)" --timeout 300
