#!/usr/bin/env bash
# Runs panelhost's quickest ends many times while the processors are busy
# and counts the runs that did not end as they should: each prints its
# whole output and ends with its status, however the end races with the
# rest of the machine.
#
#   bench/exits_under_load.sh [BUILD [RUNS [BUSY [PANELHOST]]]]
#
# BUILD: the build folder (build); RUNS: runs of each case (300); BUSY: busy
# loops beside them (8); PANELHOST: the program (BUILD/bin/panelhost.exe).
# Prints one line a case, "CASE: N of RUNS ended otherwise", and the
# statuses met; exits 1 when any run ended otherwise.
set -u
build=${1:-build}
runs=${2:-300}
busy=${3:-8}
program=$(realpath "${4:-$build/bin/panelhost.exe}") || exit 2
wine_run=$(realpath "$build/wine-run") || exit 2
out=$(mktemp -d) || exit 2
. "$(dirname "$0")/../tests/busy-loops.sh"
after_busy_loops() { rm -rf "$out"; }
start_busy_loops "$busy"

# name|status|the line the output must hold|arguments
cases=(
    "names|0|panelhost: wrote $out/names.txt|--names --out $out"
    "missing_file|1|panelhost: no-such-gauge.gau: no such file: no-such-gauge.gau|no-such-gauge.gau"
    "library_without_linkage|1|panelhost: NotAGauge.dll: not a gauge module: it exports no 'Linkage'|fixtures/NotAGauge.dll"
)
failed=0
cd "$build/bin" || exit 2
for entry in "${cases[@]}"; do
    IFS='|' read -r name status line arguments <<<"$entry"
    otherwise=0
    declare -A met=()
    for ((run = 0; run < runs; ++run)); do
        # shellcheck disable=SC2086 # the arguments are words
        "$wine_run" "$program" $arguments >"$out/said" 2>&1
        ended=$?
        said=$(tr -d '\r' <"$out/said")
        met[$ended]=$((${met[$ended]:-0} + 1))
        if [ "$ended" != "$status" ] || ! grep -Fxq -- "$line" <<<"$said"; then
            otherwise=$((otherwise + 1))
        fi
    done
    statuses=
    for key in "${!met[@]}"; do statuses="$statuses status $key: ${met[$key]};"; done
    echo "$name: $otherwise of $runs ended otherwise;$statuses"
    [ "$otherwise" = 0 ] || failed=1
    unset met
done
exit $failed
