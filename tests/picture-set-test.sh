#!/bin/sh
# A run's pictures are in its folder whole or not at all, and never beside a
# temporary file of ours.
#
#   picture-set-test.sh kill|pairs WINE_RUN PANELHOST
#
# kill: runs of the default panel killed (SIGTERM, as a user or a script
# sends it, and SIGKILL) at a range of moments, most of them after the
# folder's lock file has appeared, while the pictures are written: each
# leaves the reference run's set, byte for byte, or nothing; a temporary file
# a run could not clean up goes at the next run.
# pairs: twelve pairs of runs started together into one folder, each of two
# modules (one of them in both, drawn at another zoom): the folder holds the
# whole set of one run that ended with 0, and nothing of the other's, and a
# run that cannot write says so and ends non-zero.
mode=$1
wine_run=$2
panelhost=$3
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*"
    for file in "$work"/said*; do
        [ -e "$file" ] && { echo "--- $file ---"; cat "$file"; }
    done
    exit 1
}

# Files of ours that only a run in progress may hold (the set's list stays).
temporaries() { ls -A "$1" 2>/dev/null | grep '^\.panelhost-' | grep -v '^\.panelhost-set$'; }

# The names and bytes in folder $1 are those of folder $2.
same_set() {
    [ "$(ls -A "$1")" = "$(ls -A "$2")" ] || return 1
    for file in "$2"/*; do cmp -s "$file" "$1/${file##*/}" || return 1; done
}

case "$mode" in
kill)
    echo "0.5 snapshot mid.png" >"$work/steps.txt"
    set -- --record --seconds 1 --zoom 4 --scenario "$work/steps.txt"
    run() { "$wine_run" "$panelhost" "$@"; }  # then --out FOLDER
    run "$@" --out "$work/reference" >"$work/said" 2>&1 || fail "the reference run failed"
    [ "$(ls "$work/reference" | wc -l)" = 4 ] || fail "the reference run wrote $(ls "$work/reference")"
    # Seconds after the lock file appears; "before" kills half a second
    # after the start, as the panel runs.
    for moment in before 0 0.01 0.03 0.06 0.1 0.15 0.2 0.3 0.4 0.6 kill:0.05 kill:0.25; do
        out="$work/out-$moment"
        signal=TERM
        case "$moment" in kill:*) signal=KILL moment=${moment#kill:} ;; esac
        "$wine_run" "$panelhost" "$@" --out "$out" >"$work/said-$moment" 2>&1 &
        runner=$!
        if [ "$moment" = before ]; then
            sleep 0.5
        else
            tries=0
            until [ -e "$out/.panelhost-lock" ]; do
                tries=$((tries + 1))
                [ "$tries" -le 3000 ] && kill -0 $runner 2>/dev/null ||
                    fail "the run at $moment ended or took long, before the lock file appeared: $(cat "$work/said-$moment")"
                sleep 0.01
            done
            sleep "$moment"
        fi
        if [ "$signal" = TERM ]; then
            kill -TERM $runner
        else
            # The Windows program itself, below wine-run, with no chance to
            # do anything.
            kill -KILL $(ps -o pid=,comm= --ppid $runner | awk '$2 != "sh" { print $1 }')
        fi
        wait $runner
        # Wine's server closes the dead program's files, and with them
        # goes what was marked to be deleted: in its own time on a busy
        # machine, so it is waited for (ten seconds at most).
        tries=0
        while [ -n "$(temporaries "$out")" ] && [ "$tries" -lt 200 ]; do
            tries=$((tries + 1))
            sleep 0.05
        done
        left=$(temporaries "$out")
        [ -z "$left" ] || fail "a kill at $moment ($signal) left $left"
        if [ -n "$(ls -A "$out" 2>/dev/null)" ]; then
            same_set "$out" "$work/reference" || fail "a kill at $moment ($signal) left a part: $(ls -l "$out")"
            echo "killed at $moment ($signal): the whole set"
        else
            echo "killed at $moment ($signal): nothing"
        fi
    done
    # What a run that could not clean up left goes at the next run.
    mkdir "$work/stale"
    echo partial >"$work/stale/.panelhost-partial-panel.png"
    run "$@" --out "$work/stale" >"$work/said" 2>&1 || fail "the run after a stale file failed"
    [ -z "$(temporaries "$work/stale")" ] || fail "the stale file stayed: $(ls -A "$work/stale")"
    ;;
pairs)
    folder=$(dirname "$panelhost")/fixtures
    first="$folder/FixtureGauge.gau $folder/FixtureTwin.gau"
    second="--zoom 2 $folder/FixtureGauge.gau $folder/FixtureWithVar.gau"
    "$wine_run" "$panelhost" --out "$work/first" $first >"$work/said" 2>&1 || fail "the first alone failed"
    "$wine_run" "$panelhost" --out "$work/second" $second >"$work/said" 2>&1 || fail "the second alone failed"
    cmp -s "$work/first/panel.png" "$work/second/panel.png" && fail "the two runs' panels are the same picture"
    for pair in 1 2 3 4 5 6 7 8 9 10 11 12; do
        out="$work/pair-$pair"
        "$wine_run" "$panelhost" --out "$out" $first >"$work/said-first" 2>&1 &
        one=$!
        "$wine_run" "$panelhost" --out "$out" $second >"$work/said-second" 2>&1 &
        two=$!
        wait $one
        first_status=$?
        wait $two
        second_status=$?
        left=$(temporaries "$out")
        [ -z "$left" ] || fail "pair $pair left $left"
        for run in first second; do
            eval status=\$${run}_status
            [ "$status" = 0 ] || grep -q "^panelhost: cannot write" "$work/said-$run" ||
                fail "pair $pair: the $run run ended with $status without saying that it could not write"
        done
        [ "$first_status" = 0 ] || [ "$second_status" = 0 ] || fail "pair $pair: neither run wrote"
        for run in first second; do
            eval status=\$${run}_status
            [ "$status" = 0 ] && same_set "$out" "$work/$run" && continue 2
        done
        fail "pair $pair: the folder holds no one run's whole set: $(ls -A "$out")"
    done
    echo "12 pairs into one folder: each left one run's whole set"
    ;;
esac
