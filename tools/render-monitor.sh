#!/usr/bin/env bash
# Draws the engine data monitor on each of its five pages, in degrees
# Celsius and in degrees Fahrenheit, from the cruise preset, into
# build/monitor/<page>-<unit>.png (inst, elec, pwr, temp, fuel; c, f),
# three times as large as the gauge for a close look. Each page is selected
# by a click on its label, Fahrenheit by a click on SEL, as the pilot would.
# Expects a build in build/ (tools/run.sh makes one); BUILD_DIR picks another.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
out=$build/monitor
gauge=$build/bin/EngineReadout.gau
[ -f "$gauge" ] || { echo "render-monitor: $gauge is not built" >&2; exit 1; }

# A point inside each label's click area, and inside SEL.
declare -A label=([inst]=134,21 [elec]=149,29 [pwr]=137,75 [temp]=121,67 [fuel]=120,29)
sel=253,48

render() {
  local name=$1; shift
  local dir=$out/$name.tmp
  mkdir -p "$dir"
  "$build/wine-run" "$build/bin/panelhost.exe" --out "$dir" --zoom 3 "$@" "$gauge" >/dev/null
  mv "$dir/EngineReadout.png" "$out/$name.png"
  rmdir "$dir"
  echo "render-monitor: wrote $out/$name.png"
}

mkdir -p "$out"
for page in inst elec pwr temp fuel; do
  render "$page-c" --click "${label[$page]}"
  render "$page-f" --click "${label[$page]}" --click "$sel"
done
