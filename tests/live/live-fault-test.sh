#!/bin/sh
# A gauge that faults in the live window: stopped and named, with why, in
# the window's title, while the panel goes on to the end of its run; the
# program then ends with the fault and status 1. Run under xvfb-run, in
# the folder of the programs:
#
#   live-fault-test.sh WINE_RUN OUT_DIR
#
# No step is timed: each wait polls for what it waits for, a bounded
# number of times, and fails when it never comes.
wine_run=$1
out=$2
mkdir -p "$out"
log=$out/live-fault.log
rm -f "$log"

test_name=live-fault-test
. "$(dirname "$0")/live-support.sh"

# Each case: the faulting module, the value of variable 503 that makes it
# fault in its update from the first frame on, and its fault; the other
# fixture has no fault.
in_module="0x[0-9a-f]* (FixtureFaulting.gau + 0x[0-9a-f]*)"
for case in \
    "FixtureFaulting|1|the module's code faulted at $in_module: exception 0xc0000005" \
    "FixtureHostile|27|the module's code returned with the stack pointer 8 bytes above where it was" \
    "FixtureHostile|26|the module's code faulted at 0x[0-9a-f]*: exception 0x80000100"; do
    module=${case%%|*}
    request=${case#*|}
    request=${request%%|*}
    fault="$module.gau: update: ${case##*|}"
    "$wine_run" panelhost.exe --live --seconds 2 --stats --set 503=$request fixtures/$module.gau \
        fixtures/FixtureGauge.gau >"$log" 2>&1 &
    live=$!
    titled() { xdotool search --name "stopped: $module.gau: update: the module's code" >/dev/null; }
    poll 150 titled || fail "$module at $request: the window's title never named the stopped gauge"
    said() { grep -q "^live: stopped $fault.*; the other gauges go on" "$log"; }
    poll 50 said || fail "$module at $request: the stop was not said"
    wait "$live"
    status=$?
    live=
    [ "$status" -eq 1 ] || fail "$module at $request: panelhost ended with status $status, expected 1"
    # The whole run went on: 2 s at 18 frames a second.
    grep -q '^live: 36 frames at 18 a second' "$log" || fail "$module at $request: the panel did not go on to its end"
    grep -q "^panelhost: $fault" "$log" || fail "$module at $request: the fault was not said at the end"
done
echo "live-fault-test: each faulting gauge was stopped and named, the panel went on, status 1"
