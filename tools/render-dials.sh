#!/usr/bin/env bash
# Draws each needle dial at a set of readings for review, one picture per
# reading, into build/dials/<Deliverable>/<reading>.png: every table point,
# readings between points, and readings past both ends of the scale (which
# the dial holds at its end). Each picture's name is what the dial should
# read. Where ImageMagick's montage is installed it also puts each dial's
# pictures side by side in build/dials/<Deliverable>.png.
#
# The pictures are drawn by gauge_review (tests/review), which takes the host
# variables and the raw values of each reading from the tests' own tables of
# each gauge; every variable not set there is 0.
# Expects a build in build/ (tools/run.sh makes one); BUILD_DIR picks another.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
out=$build/dials
review=$build/bin/gauge_review.exe
[ -f "$review" ] || { echo "render-dials: $review is not built" >&2; exit 1; }

rm -rf "$out"
mkdir -p "$out"
declare -A drawn  # each dial's pictures in the order drawn
dials=()
while read -r dial picture; do
  [ -n "${drawn[$dial]+set}" ] || dials+=("$dial")
  drawn[$dial]+="$picture "
done < <("$build/wine-run" "$review" dials "$out" | tr -d '\r')

for dial in "${dials[@]}"; do
  read -r -a pictures <<<"${drawn[$dial]}"
  echo "render-dials: ${#pictures[@]} pictures in $out/$dial"
  # The side-by-side sheet is a convenience: without montage, or without the
  # font it asks for, the single pictures are still there.
  if command -v montage >/dev/null &&
    montage -font DejaVu-Sans -label '%t' -pointsize 14 -geometry +4+4 -tile 6x -background '#777' \
      "${pictures[@]}" "$out/$dial.png" 2>/dev/null; then
    echo "render-dials: side by side in $out/$dial.png"
  fi
done
