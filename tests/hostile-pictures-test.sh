#!/bin/sh
# A hostile act the host contains: the run with the act ends with STATUS and
# a line that REGEX (extended) matches, and each gauge's picture is byte for
# byte that of a run without it.
#
#   hostile-pictures-test.sh WINE_RUN PANELHOST OUT ACT,MOMENT STATUS REGEX MODULE...
#
# The act and its moment go to the hostile fixture through its environment
# variable; the runs are of MODULE..., three frames each.
wine_run=$1
panelhost=$2
out=$3
request=$4
status=$5
expected=$6
shift 6
rm -rf "$out"
mkdir -p "$out/without" "$out/with" || exit 1

FIXTURE_HOSTILE=0,0 "$wine_run" "$panelhost" --frames 3 --out "$out/without" "$@" >"$out/without.log" 2>&1 ||
    { cat "$out/without.log"; echo "FAIL: the run without the act failed"; exit 1; }
FIXTURE_HOSTILE=$request "$wine_run" "$panelhost" --frames 3 --out "$out/with" "$@" >"$out/with.log" 2>&1
said=$?
tr -d '\r' <"$out/with.log" >"$out/with.txt"
[ "$said" -eq "$status" ] || { cat "$out/with.txt"; echo "FAIL: status $said, expected $status"; exit 1; }
grep -Eq "$expected" "$out/with.txt" || { cat "$out/with.txt"; echo "FAIL: no line matches $expected"; exit 1; }
for picture in "$out/without"/*.png; do
    name=$(basename "$picture")
    cmp -s "$picture" "$out/with/$name" || { echo "FAIL: $name differs from the run without the act"; exit 1; }
done
echo "hostile-pictures-test: $request ended with $status, as said, the pictures those of a run without it"
