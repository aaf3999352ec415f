#!/usr/bin/env bash
# Draws the lever quadrant three ways for review, into build/levers/:
#   rest.png      every lever at 0: the knobs at the bottom of their slots,
#                 cut off by the gauge's lower edge
#   full.png      every lever at 16383: the knobs at the top
#   mid-drag.png  the values a drag sends part way up each column: engine 1
#                 at y 17 (12287), engine 2 at y 34 (8191) for propellers and
#                 throttles, the mixtures at y 51 (4095) and y 1 (16142)
# Expects a build in build/ (tools/run.sh makes one); BUILD_DIR picks another.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
out=$build/levers
gauge=$build/bin/LeverBank.gau
[ -f "$gauge" ] || { echo "render-levers: $gauge is not built" >&2; exit 1; }

# Host variables of the levers: throttle, propeller, mixture; engine 2 is +35.
throttle_1=128 propeller_1=129 mixture_1=130
throttle_2=163 propeller_2=164 mixture_2=165

render() {
  local name=$1; shift
  local dir=$out/$name.tmp
  mkdir -p "$dir"
  "$build/wine-run" "$build/bin/panelhost.exe" --out "$dir" "$@" "$gauge" >/dev/null
  mv "$dir/LeverBank.png" "$out/$name.png"
  rmdir "$dir"
  echo "render-levers: wrote $out/$name.png"
}

all_levers() {
  local value=$1 id
  for id in $throttle_1 $propeller_1 $mixture_1 $throttle_2 $propeller_2 $mixture_2; do
    printf -- '--set %s=%s ' "$id" "$value"
  done
}

mkdir -p "$out"
# shellcheck disable=SC2046  # the --set pairs are meant to split
render rest $(all_levers 0)
# shellcheck disable=SC2046
render full $(all_levers 16383)
render mid-drag \
  --set $propeller_1=12287 --set $propeller_2=8191 \
  --set $throttle_1=12287 --set $throttle_2=8191 \
  --set $mixture_1=4095 --set $mixture_2=16142
