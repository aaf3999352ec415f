#!/bin/sh
# Runs the examples of the README as a reader copies them: the panel file
# shown after "**Panel files**" and the scenario shown after "**Scenario
# files**" (each the first indented block after its heading), the one on
# the other, in a folder of their own beside the default background.
#
#   readme-examples.sh README BIN_DIR WORK_DIR PROGRAM [ARGS...]
#
# BIN_DIR holds the modules; the run must end with status 0, write the
# scenario's snapshot and say no warning.
if [ $# -lt 4 ]; then
    echo "usage: readme-examples.sh README BIN_DIR WORK_DIR PROGRAM [ARGS...]" >&2
    exit 2
fi
readme=$1
bin=$2
work=$3
shift 3

# The first block of lines indented by four spaces after the line holding
# the heading, without the indent.
block() {
    awk -v heading="$1" '
        index($0, heading) { found = 1; next }
        found && /^    / { sub(/^    /, ""); print; inside = 1; next }
        inside { exit }' "$readme"
}

rm -rf "$work"
mkdir -p "$work" || exit 1
block '**Panel files**' >"$work/panel.cfg"
block '**Scenario files**' >"$work/scenario.txt"
for example in panel.cfg scenario.txt; do
    if [ ! -s "$work/$example" ]; then
        echo "no example found for $example in $readme"
        exit 1
    fi
done
cp "$bin/panel_background.bmp" "$work/" || exit 1
cd "$work" || exit 1
output=$("$@" --gauges "$bin" --preset cruise --out out --scenario scenario.txt panel.cfg 2>&1)
status=$?
output=$(printf '%s\n' "$output" | tr -d '\r')
printf '%s\n' "$output"
if [ "$status" != 0 ]; then
    echo "the README's examples ended with status $status"
    exit 1
fi
if printf '%s\n' "$output" | grep -q 'warning'; then
    echo "the README's examples gave warnings"
    exit 1
fi
if [ ! -s out/after-failure.png ]; then
    echo "the scenario's snapshot after-failure.png was not written"
    exit 1
fi
