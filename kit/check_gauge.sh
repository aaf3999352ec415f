#!/bin/sh
# A gauge loaded through the panel host as the simulator would load it: its
# reference page names what it reads, what it sends, its tooltip and its
# text; then it flies the panel file's flight with the scenario. The host's
# validator checks it first, warnings counting, at its highest level (5)
# unless GAUGE_VALIDATE_LEVEL in the environment names another.
#
#   check_gauge.sh WINE_RUN PANELHOST GAUGE.gau PANEL.cfg SCENARIO OUT_DIR
set -u
wine_run=$1 panelhost=$2 gauge=$3 panel=$4 scenario=$5 out=$6
name=$(basename "$gauge" .gau)
rm -rf "$out"
mkdir -p "$out"
"$wine_run" "$panelhost" --validate --level "${GAUGE_VALIDATE_LEVEL:-5}" --strict "$gauge" || exit 1
"$wine_run" "$panelhost" --describe --out "$out" "$gauge" || exit 1
page="$out/$name.md"
status=0
for wanted in '## Host variables it reads' '## Key events it sends' '(string)' '| Tooltip |' '## Failure keys'; do
    grep -qF -- "$wanted" "$page" || { echo "$page: no '$wanted'"; status=1; }
done
# The whole gauge has a tooltip, and a click area sends a key event.
grep -Eq '^\| 1 \| parent \|.* "[^"]+" \|' "$page" || { echo "$page: the gauge has no tooltip"; status=1; }
grep -Eq '^\| 2 \| child \|.*\| key event [0-9]+ \|$' "$page" || { echo "$page: no area sends a key event"; status=1; }
"$wine_run" "$panelhost" --gauges "$(dirname "$gauge")" --seconds 30 --scenario "$scenario" --out "$out/flight" \
    "$panel" || exit 1
[ -s "$out/flight/panel.png" ] && [ -s "$out/flight/after-click.png" ] || { echo "$out/flight: no pictures"; exit 1; }
exit $status
