# What the live window's tests share, sourced by each after it has set
# test_name, log (panelhost's output) and wine_run. live holds the id of
# the running panelhost while there is one.

fail() {
    echo "$test_name: $*"
    echo "--- panelhost's output ---"
    cat "$log"
    [ -z "$live" ] || kill "$live" 2>/dev/null
    exit 1
}

# poll TRIES COMMAND...: runs COMMAND until it succeeds, TRIES times at most.
poll() {
    tries=$1
    shift
    while [ "$tries" -gt 0 ]; do
        "$@" && return 0
        tries=$((tries - 1))
        sleep 0.2
    done
    return 1
}

# start_live ARGS...: starts panelhost --live ARGS in the background (live
# its id), its output in log, emptied first: the waits on it must not read
# the log of a run before (the program's own redirection comes later).
start_live() {
    : >"$log"
    "$wine_run" panelhost.exe --live "$@" >"$log" 2>&1 &
    live=$!
}

# panel_shown: whether panelhost (live) has said where its panel is, the
# whole line (its output may reach the log in pieces); fails the test when
# panelhost has ended instead.
panel_shown() {
    grep -q '^live: panel at screen [0-9-]*,[0-9-]*, [0-9]* x [0-9]*, [0-9]* frames a second' "$log" ||
        { kill -0 "$live" 2>/dev/null || fail "panelhost ended before its panel showed"; false; }
}

# The prefix's Wine server is started afresh under this display, and
# stopped again at the end, unless the test sets keep_server: wine-run
# starts it afresh for a program on another display, but a display of the
# same name may be another X server than the one the server knew. The tests
# run alone (RUN_SERIAL), so no other program uses it.
if [ -z "${keep_server-}" ]; then
    "$wine_run" --stop
    trap '"$wine_run" --stop' EXIT
fi
live=
