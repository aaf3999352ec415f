#!/bin/sh
# The live window's processor time a frame against the floor: panelhost's
# live window of the default panel, flying the default flight, and a minimal
# program that paints a whole frame of the same size at the same rate
# (minimal_window.exe), alone and with a sound device open as the gauges
# that click open theirs, each run in turn under the same Wine server and
# the same X server (an Xvfb of its own). For each run, the processor time
# (every thread's time on a processor, in nanoseconds, from
# /proc/PID/task/*/schedstat) of the program, of the Wine server and of the
# X server over the same stretch, after the first second, divided by the
# frames the program ran in it; and the program's page faults a frame. Run
# in the folder of the programs and modules:
#
#   live_bench.sh WINE_RUN WINESERVER WINE_PREFIX [REPEATS [SECONDS]]
#
# REPEATS: runs of each (3); SECONDS: the stretch measured (8). The paths
# may be relative to the current folder.
fail() {
    echo "live_bench: $*" >&2
    exit 1
}

[ $# -ge 3 ] || fail "usage: live_bench.sh WINE_RUN WINESERVER WINE_PREFIX [REPEATS [SECONDS]]"
# absolute PATH: PATH from the root (Wine takes no other prefix); a name
# without a folder is looked for as a command.
absolute() {
    case "$1" in
    /*) echo "$1" ;;
    */*) echo "$(pwd)/$1" ;;
    *) command -v "$1" || echo "$1" ;;
    esac
}
wine_run=$(absolute "$1")
wineserver=$(absolute "$2")
prefix=$(absolute "$3")
repeats=${4:-3}
stretch=${5:-8}
rate=18
run_seconds=$((stretch + 3))
[ -x "$wine_run" ] || fail "$1: no wine-run there"
[ -x "$wineserver" ] || fail "$2: no Wine server there"
[ -f "$prefix/system.reg" ] || fail "$3: no Wine prefix there"

work=$(mktemp -d "${TMPDIR:-/tmp}/live-bench.XXXXXX") || exit 1
xvfb=
server=

finish() {
    "$wine_run" --stop
    [ -z "$server" ] || kill "$server" 2>/dev/null
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT
trap 'exit 130' INT TERM

# poll TRIES COMMAND...: runs COMMAND until it succeeds, TRIES times at most.
poll() {
    tries=$1
    shift
    while [ "$tries" -gt 0 ]; do
        "$@" && return 0
        tries=$((tries - 1))
        sleep 0.1
    done
    return 1
}

# An X server of our own, on the first free display.
Xvfb -displayfd 7 -screen 0 1280x1024x24 -nolisten tcp 7>"$work/display" >/dev/null 2>&1 &
xvfb=$!
has_display() { [ -s "$work/display" ]; }
poll 100 has_display || fail "Xvfb did not start"
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY

# The prefix's Wine server started afresh under this display, by us, so
# that its process is known.
"$wine_run" --stop
(
    unset TMPDIR  # as wine-run does: the server's folder is found under the default
    WINEPREFIX=$prefix exec "$wineserver" -f -p
) &
server=$!
# wine-run starts a server afresh for a program on another display than the
# one its server was started under: this server is under ours.
printf '%s\n' "$DISPLAY" >"$prefix/.server-display"

# processor_ns PID: the time its threads have run so far, in nanoseconds.
processor_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ total += $1 } END { printf "%.0f\n", total }'; }
page_faults() { sed 's/.*) //' "/proc/$1/stat" | awk '{ print $8 }'; }

# The Windows program that the wine-run of pid $1 started: its child that
# runs the program $2 (not one of the shells that pass its output on, whose
# command line is wine-run's own).
program_of() {
    for stat in /proc/[0-9]*/stat; do
        pid=${stat#/proc/}
        pid=${pid%/stat}
        [ "$(sed 's/.*) //' "$stat" 2>/dev/null | awk '{ print $2 }')" = "$1" ] || continue
        case "$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)" in
        "/bin/sh "*) continue ;;
        *"$2"*) echo "$pid"; return 0 ;;
        esac
    done
    return 1
}

# alive: the three processes measured still run; one that has ended would
# read as no time at all.
running() { [ -r "/proc/$1/stat" ] && [ "$(sed 's/.*) //' "/proc/$1/stat" | awk '{ print $1 }')" != Z ]; }
alive() {
    running "$program" || fail "$name ended before it was measured"
    running "$server" || fail "the Wine server that this script started has ended"
    running "$xvfb" || fail "Xvfb ended"
}

# measure NAME UP_PATTERN COMMAND...: runs COMMAND through wine-run, waits
# for UP_PATTERN in its output and the first second after it, samples the
# three processes over the stretch, waits for the end; prints
# "NAME program_ms server_ms x_ms faults_a_frame frames" on fd 8.
measure() {
    name=$1
    up=$2
    shift 2
    log=$work/$name.log
    "$wine_run" "$@" >"$log" 2>&1 &
    runner=$!
    is_up() { grep -q "$up" "$log" || { kill -0 "$runner" 2>/dev/null || fail "$name ended: $(cat "$log")"; false; }; }
    poll 600 is_up || fail "$name never showed its window"
    program=$(program_of "$runner" "$1") || fail "no process of $1"
    sleep 1
    start_time=$(date +%s.%N)
    alive
    p0=$(processor_ns "$program") s0=$(processor_ns "$server") x0=$(processor_ns "$xvfb")
    f0=$(page_faults "$program")
    sleep "$stretch"
    end_time=$(date +%s.%N)
    alive
    p1=$(processor_ns "$program") s1=$(processor_ns "$server") x1=$(processor_ns "$xvfb")
    f1=$(page_faults "$program")
    wait "$runner" || fail "$name ended with status $?: $(cat "$log")"
    # The frames of the stretch at the rate the program's timer kept.
    measured_rate=$(sed -n 's/.*the timer ran [0-9]* frames in [0-9.]* s: \([0-9.]*\) a second.*/\1/p' "$log")
    [ -n "$measured_rate" ] || fail "$name gave no frame rate: $(cat "$log")"
    awk -v name="$name" -v t0="$start_time" -v t1="$end_time" -v rate="$measured_rate" \
        -v p="$((p1 - p0))" -v s="$((s1 - s0))" -v x="$((x1 - x0))" -v f="$((f1 - f0))" 'BEGIN {
            frames = (t1 - t0) * rate
            ms = 1e-6 / frames
            printf "%s %.3f %.3f %.3f %.3f %.0f\n", name, p * ms, s * ms, x * ms, f / frames, frames
        }' >&8
}

echo "Live window of default.cfg against a minimal program painting a frame of the same size, $rate a second,"
echo "alone and with a sound device open; processor time a frame over $stretch s after the first second"
echo "(program + Wine server + X server, ms):"
exec 8>"$work/figures"
for r in $(seq "$repeats"); do
    measure live '^live: panel at screen' panelhost.exe --live --stats --seconds "$run_seconds" default.cfg
    size=$(sed -n 's/^live: panel at screen [0-9-]*,[0-9-]*, \([0-9]*\) x \([0-9]*\),.*/\1 \2/p' "$work/live.log" | tr -d '\r')
    [ -n "$size" ] || fail "panelhost gave no panel size"
    # shellcheck disable=SC2086
    measure minimal '^minimal: window up' minimal_window.exe $size "$rate" "$run_seconds"
    # shellcheck disable=SC2086
    measure sound '^minimal: window up' minimal_window.exe $size "$rate" "$run_seconds" sound
done
exec 8>&-
awk '
    function parts(what) { return sprintf("%.2f (%.2f + %.2f + %.2f, %.3f page faults a frame)", total[what], program[what], server[what], x[what], faults[what]) }
    function spread(list, n,    i, j, t) {
        for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (list[j] < list[i]) { t = list[i]; list[i] = list[j]; list[j] = t }
        return sprintf("min %.2f   median %.2f   max %.2f", list[1], list[int((n + 1) / 2)], list[n])
    }
    {
        total[$1] = $2 + $3 + $4; program[$1] = $2; server[$1] = $3; x[$1] = $4; faults[$1] = $5
        if ($1 == "live") frames = $6
    }
    $1 == "sound" {
        ++runs
        alone[runs] = total["live"] / total["minimal"]
        with_sound[runs] = total["live"] / total["sound"]
        printf "  run %d (%d frames): live %s\n", runs, frames, parts("live")
        printf "      minimal %s   ratio %.2f\n", parts("minimal"), alone[runs]
        printf "      minimal with a sound device %s   ratio %.2f\n", parts("sound"), with_sound[runs]
    }
    END {
        if (!runs) exit 1
        printf "  live window / minimal program: %s\n", spread(alone, runs)
        printf "  live window / minimal program with a sound device: %s\n", spread(with_sound, runs)
    }' "$work/figures"
