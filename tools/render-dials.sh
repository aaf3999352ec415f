#!/usr/bin/env bash
# Draws each needle dial at a set of values for review, one picture per
# value, into build/dials/<Deliverable>/<reading>.png: every table point,
# values between points, and values past both ends of the scale (which the
# dial holds at its end). Where ImageMagick's montage is installed it also
# puts each dial's pictures side by side in build/dials/<Deliverable>.png.
#
# The raw values are the host's units; each picture's name is what the dial
# should read. Every run starts from the cold preset, so only the variables
# set here are other than 0.
# Expects a build in build/ (tools/run.sh makes one); BUILD_DIR picks another.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
out=$build/dials

# Host variables the dials read.
oil_temperature_1=147 oil_pressure_1=148
oil_temperature_2=182 oil_pressure_2=183
fuel_flow_2=172 manifold_pressure_1=152 tachometer_speed_2=170

# render <Deliverable> <reading> --set ID=VALUE...
render() {
  local dial=$1 reading=$2; shift 2
  local gauge=$build/bin/$dial.gau
  [ -f "$gauge" ] || { echo "render-dials: $gauge is not built" >&2; exit 1; }
  local dir=$out/$dial/$reading.tmp
  mkdir -p "$dir"
  "$build/wine-run" "$build/bin/panelhost.exe" --out "$dir" --preset cold "$@" "$gauge" >/dev/null
  mv "$dir/$dial.png" "$out/$dial/$reading.png"
  rmdir "$dir"
  drawn[$dial]+="$out/$dial/$reading.png "
}
declare -A drawn  # each dial's pictures in the order drawn

# Raw values: degrees C * 598 / 5, psi * 298, inches of mercury * 1024,
# RPM * 16384 / 2650 (rounded to the raw unit; the dial shows the raw value's
# own reading, a hair off the round figure).
celsius() { echo "$1 * 598 / 5" | bc -l; }
psi() { echo "$1 * 298" | bc -l; }
inches() { echo "$1 * 1024" | bc -l; }
rpm() { echo "$1 * 16384 / 2650" | bc -l; }

# oil <Deliverable> <temperature var> <pressure var>: both needles in each picture.
oil() {
  local dial=$1 t=$2 p=$3
  # reading name, then raw temperature and pressure
  local pictures=(
    "t50-cold_p0:0:0"                                   # cold reads 50 (never below); pressure below 5 reads 0
    "t80_p100:$(celsius 80):$(psi 100)"
    "t90_p80:$(celsius 90):$(psi 80)"
    "t100_p60:$(celsius 100):$(psi 60)"
    "t120_p40:14351.999999999998:$(psi 40)"             # exactly 120, the top of the scale
    "t250-hot_p5:$(celsius 125):$(psi 5)"               # past 120 reads 250: held at the last point
    "t60_p50:$(celsius 60):$(psi 50)"
    "t85_p100-over:$(celsius 85):$(psi 150)"            # pressure past 100 held at 100
  )
  local picture name raw_t raw_p
  for picture in "${pictures[@]}"; do
    IFS=: read -r name raw_t raw_p <<<"$picture"
    render "$dial" "$name" --set "$t=$raw_t" --set "$p=$raw_p"
  done
}

# single <Deliverable> <var> <scale function> <reading>...: a reading of the
# form name=value picks the picture's name; a plain value names itself.
single() {
  local dial=$1 var=$2 scale=$3; shift 3
  local reading name value
  for reading in "$@"; do
    name=${reading%%=*} value=${reading#*=}
    render "$dial" "$name" --set "$var=$($scale "$value")"
  done
}
same() { echo "$1"; }

mkdir -p "$out"
oil LubeDual1 $oil_temperature_1 $oil_pressure_1
oil LubeDual2 $oil_temperature_2 $oil_pressure_2
single BurnDial2 $fuel_flow_2 same \
  0 0.5-reads-0=0.5 1.5 3 5 7.5 10 12.5 15 20 24.5 25 30 31 40-over=40
single BoostDial $manifold_pressure_1 inches \
  under-3=-3 0 5 10 12.5 15 20 25 27.5 30 33 35 40-over=40
single TachDial $tachometer_speed_2 rpm \
  under-200=-200 0 500 1000 1500 1750 2000 2500 2575 3000 3500-over=3500

for dial in LubeDual1 LubeDual2 BurnDial2 BoostDial TachDial; do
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
