#!/bin/sh
# How long the validator takes, as an author waits for it: the fifth level
# of all eight deliverables in one command, and the third (the default) of
# one module, each run RUNS times from the shell, Wine's start included.
#
# Usage: bench/validate_bench.sh BUILD_FOLDER [RUNS]
# Prints each run's seconds, then the least, the median and the most of
# each, and how many times the first takes the second.
set -eu
build=$(cd "${1:?usage: bench/validate_bench.sh BUILD_FOLDER [RUNS]}" && pwd)
runs=${2:-3}
modules="LubeDual1.gau LubeDual2.gau BurnDial2.gau BoostDial.gau TachDial.gau LeverBank.gau EngineReadout.gau
DeiceSwitches.gau"
seconds() {
    start=$(date +%s.%N)
    (cd "$build/bin" && "$build/wine-run" ./panelhost.exe --validate "$@" >/dev/null 2>&1) || {
        echo "validate_bench: panelhost --validate $* failed" >&2
        exit 1
    }
    end=$(date +%s.%N)
    echo "$end - $start" | bc
}
level5="" level3=""
run=1
while [ "$run" -le "$runs" ]; do
    # shellcheck disable=SC2086 # the module names are words
    five=$(seconds --level 5 --seed 1 $modules)
    three=$(seconds --level 3 EngineReadout.gau)
    echo "run $run: level 5 of eight ${five} s, level 3 of one ${three} s"
    level5="$level5 $five" level3="$level3 $three"
    run=$((run + 1))
done
python3 - "$level5" "$level3" <<'PY'
import statistics, sys
five, three = ([float(x) for x in arg.split()] for arg in sys.argv[1:3])
for name, values in (("level 5 of eight", five), ("level 3 of one", three)):
    print("%s: least %.2f s, median %.2f s, most %.2f s" % (name, min(values), statistics.median(values), max(values)))
print("level 5 of eight takes %.1f times level 3 of one" % (statistics.median(five) / statistics.median(three)))
PY
