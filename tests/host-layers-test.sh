#!/usr/bin/env bash
# The layer check finds what it is there for: planted in a copy of host/,
# an include from a layer above, an include loop and an include without its
# folder are each reported with file and line, and the check fails.
set -euo pipefail
check=$1 host=$2
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
cp -r "$host"/. "$copy"
echo '#include "program/panel.h"' >> "$copy/simulator/image.cpp"
echo '#include "simulator/panel_host.h"' >> "$copy/simulator/gauge.cpp"
echo '#include "numbers.h"' >> "$copy/program/flight.cpp"

status=0
output=$(python3 "$check" "$copy") || status=$?
printf '%s\n' "$output"
[ "$status" -eq 1 ] || { echo "expected status 1, got $status"; exit 1; }
lines=$(wc -l < "$copy/simulator/image.cpp")
for expected in \
    "host/simulator/image.cpp:$lines: simulator includes \"program/panel.h\" from program, a layer above it" \
    "include loop: simulator/panel_host -> simulator/gauge -> simulator/panel_host" \
    "includes \"numbers.h\" without its folder (program/numbers.h)"; do
  grep -qF -- "$expected" <<<"$output" || { echo "missing: $expected"; exit 1; }
done
