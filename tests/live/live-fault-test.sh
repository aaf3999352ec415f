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

# Each case: the faulting module, the values of variables 503 and 505 that
# make it fault in its update from the first frames on (the hostile
# fixture's act and moment), and its fault; the other fixture has no
# fault. A hostile module that wrecks its own services table at the end of
# its draw meets it at its next update, and no other gauge does.
in_module="0x[0-9a-f]* (FixtureFaulting.gau + 0x[0-9a-f]*)"
in_hostile="0x[0-9a-f]* (FixtureHostile.gau + 0x[0-9a-f]*)"
for case in \
    "FixtureFaulting|1|0|the module's code faulted at $in_module: exception 0xc0000005" \
    "FixtureHostile|27|0|the module's code returned with the stack pointer 8 bytes above where it was" \
    "FixtureHostile|26|0|the module's code faulted at 0x[0-9a-f]*: exception 0x80000100" \
    "FixtureHostile|23|5|the module's code faulted at 0x00000000: exception 0xc0000005" \
    "FixtureHostile|24|5|the module's code faulted at $in_hostile: exception 0xc0000005"; do
    module=${case%%|*}
    request=${case#*|}
    moment=${request#*|}
    moment=${moment%%|*}
    request=${request%%|*}
    fault="$module.gau: update: ${case##*|}"
    start_live --seconds 2 --stats --set 503=$request --set 505=$moment fixtures/$module.gau fixtures/FixtureGauge.gau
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
