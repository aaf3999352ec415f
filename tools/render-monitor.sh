#!/usr/bin/env bash
# Draws the engine data monitor on each of its five pages, in degrees
# Celsius and in degrees Fahrenheit, from the cruise preset, into
# build/monitor/<page>-<unit>.png (inst, elec, pwr, temp, fuel; c, f),
# three times as large as the gauge for a close look. Each page is selected
# by a click on its label, Fahrenheit by a click on SEL, as the pilot would.
# The pictures are drawn by gauge_review (tests/review), which takes the
# click points from the tests' own table of the monitor.
# Expects a build in build/ (tools/run.sh makes one); BUILD_DIR picks another.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
out=$build/monitor
review=$build/bin/gauge_review.exe
[ -f "$review" ] || { echo "render-monitor: $review is not built" >&2; exit 1; }

mkdir -p "$out"
"$build/wine-run" "$review" monitor "$out" | tr -d '\r' | while read -r _ picture; do
  echo "render-monitor: wrote $picture"
done
