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

# The prefix's Wine server and its desktop program are started afresh under
# this display, and stopped again at the end: a server that started without
# one opens no window, and one whose display has gone serves no later
# program. The tests run alone (RUN_SERIAL), so no other program uses it.
"$wine_run" --stop
trap '"$wine_run" --stop' EXIT
live=
