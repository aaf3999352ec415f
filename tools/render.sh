#!/usr/bin/env bash
# Draws a gauge for review, one picture per state, into build/<what>/:
#
#   tools/render.sh dials     each needle dial at every table point, between
#                             points and past both ends of its scale (which
#                             the dial holds at its end), into
#                             dials/<Deliverable>/<reading>.png; each
#                             picture's name is what the dial should read
#   tools/render.sh levers    the lever quadrant: rest.png (every lever at 0,
#                             the knobs at the bottom of their slots, cut off
#                             by the gauge's lower edge), full.png (every
#                             lever at 16383) and mid-drag.png (the values a
#                             drag sends part way up each column: engine 1 at
#                             y 17 (12287), engine 2 at y 34 (8191) for
#                             propellers and throttles, the mixtures at y 51
#                             (4095) and y 1 (16142))
#   tools/render.sh monitor   the engine data monitor on each of its five
#                             pages in degrees Celsius and Fahrenheit, from
#                             the cruise preset, as monitor/<page>-<unit>.png
#                             (inst, elec, pwr, temp, fuel; c, f), three times
#                             as large as the gauge; each page is selected by
#                             a click on its label, Fahrenheit by a click on
#                             SEL, as the pilot would
#
# Where ImageMagick's montage is installed it also puts each module's
# pictures side by side in build/<what>/<Deliverable>.png.
#
# The pictures are drawn by gauge_review (tests/review), which takes the host
# variables, raw values and click points from the tests' own table of each
# gauge; every variable not set there is 0.
# Expects a build in build/ (tools/run.sh makes one); BUILD_DIR picks another.
set -euo pipefail
cd "$(dirname "$0")/.."

case ${1-} in
  dials | levers | monitor) what=$1 ;;
  *)
    echo "usage: tools/render.sh dials|levers|monitor" >&2
    exit 2
    ;;
esac

build=${BUILD_DIR:-build}
out=$build/$what
review=$build/bin/gauge_review.exe
[ -f "$review" ] || { echo "render: $review is not built" >&2; exit 1; }

rm -rf "$out"
mkdir -p "$out"
declare -A drawn  # each module's pictures in the order drawn
modules=()
while read -r module picture; do
  [ -n "${drawn[$module]+set}" ] || modules+=("$module")
  drawn[$module]+="$picture "
done < <("$build/wine-run" "$review" "$what" "$out" | tr -d '\r')

for module in "${modules[@]}"; do
  read -r -a pictures <<<"${drawn[$module]}"
  echo "render $what: ${#pictures[@]} pictures of $module: ${pictures[*]}"
  # The side-by-side sheet is a convenience: without montage, or without the
  # font it asks for, the single pictures are still there.
  if command -v montage >/dev/null &&
    montage -font DejaVu-Sans -label '%t' -pointsize 14 -geometry +4+4 -tile 6x -background '#777' \
      "${pictures[@]}" "$out/$module.png" 2>/dev/null; then
    echo "render $what: side by side in $out/$module.png"
  fi
done
