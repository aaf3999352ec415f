#!/bin/sh
# The panel lines that the distribution carries place every gauge in a panel
# that runs, in both forms: naming each module, and naming module and gauge.
# Run in the folder of the programs and modules:
#
#   dist-panel-test.sh WINE_RUN OUT_DIR MODULE.gau...
wine_run=$1
out=$2
shift 2
rm -rf "$out"
"$wine_run" panelhost.exe --describe --out "$out" "$@" || exit 1
for form in panel panel-named; do
    lines=$(grep -c '^gauge[0-9][0-9]=' "$out/$form.cfg")
    [ "$lines" -eq $# ] || { echo "$form.cfg places $lines gauges, not $#"; exit 1; }
    "$wine_run" panelhost.exe --frames 1 --preset cruise --gauges . --out "$out/$form" "$out/$form.cfg" || exit 1
done
