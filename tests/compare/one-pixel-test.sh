#!/bin/sh
# A copy of a gauge with one pixel of its artwork changed: --compare must
# find that pixel at the first frame, end with status 1 and write the
# pictures of both and their difference.
#
#   one-pixel-test.sh PYTHON WINE_RUN PANELHOST MODULE OUT
set -u
python=$1 wine_run=$2 panelhost=$3 module=$4 out=$5
here=$(dirname "$0")
rm -rf "$out" && mkdir -p "$out" || exit 1
"$python" "$here/one_pixel_changed.py" "$module" "$out/changed.gau" || exit 1
output=$("$wine_run" "$panelhost" --compare --frames 2 --out "$out" "$module" "$out/changed.gau" 2>&1)
status=$?
printf '%s\n' "$output"
[ "$status" = 1 ] || { echo "exit status $status, expected 1"; exit 1; }
printf '%s\n' "$output" | tr -d '\r' | grep -Eq \
    "differ at frame 0 \(0.000 s\): pixel [0-9]+,[0-9]+: 0x[0-9a-f]{8} against 0x[0-9a-f]{8} \(the one pixel that differs\)$" ||
    { echo "the one pixel is not named"; exit 1; }
for picture in compare-first.png compare-second.png compare-difference.png; do
    [ -s "$out/$picture" ] || { echo "no $picture"; exit 1; }
done
