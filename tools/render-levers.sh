#!/usr/bin/env bash
# Draws the lever quadrant three ways for review, into build/levers/:
#   rest.png      every lever at 0: the knobs at the bottom of their slots,
#                 cut off by the gauge's lower edge
#   full.png      every lever at 16383: the knobs at the top
#   mid-drag.png  the values a drag sends part way up each column: engine 1
#                 at y 17 (12287), engine 2 at y 34 (8191) for propellers and
#                 throttles, the mixtures at y 51 (4095) and y 1 (16142)
# The pictures are drawn by gauge_review (tests/review) from the tests' own
# table of the quadrant: its lever variables and the values a drag sends.
# Expects a build in build/ (tools/run.sh makes one); BUILD_DIR picks another.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
out=$build/levers
review=$build/bin/gauge_review.exe
[ -f "$review" ] || { echo "render-levers: $review is not built" >&2; exit 1; }

mkdir -p "$out"
"$build/wine-run" "$review" levers "$out" | tr -d '\r' | while read -r _ picture; do
  echo "render-levers: wrote $picture"
done
