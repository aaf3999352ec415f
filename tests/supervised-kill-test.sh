#!/bin/sh
# Ends panelhost's supervisor while its child hangs in a module's call and
# checks that the child ends with it. Run in the folder of the programs:
#
#   supervised-kill-test.sh WINE_RUN term|kill
#
# term: SIGTERM to wine-run, as a user's Ctrl-C or a script's kill reaches
# it; kill: SIGKILL to the supervisor's own process, which can catch
# nothing. Each process is found by a folder name of this run's own in its
# command line (Wine shows the child's as Windows gives it, with the
# hidden argument).
wine_run=$1
mode=$2
marker=supervised-kill-$mode-$$
out=$(mktemp -d) || exit 1
trap 'rm -rf "$out"' EXIT

processes() { ps -eo pid=,args= | grep -F -- "$marker" | grep -v grep; }
child() { processes | grep -- '--run-of-supervisor=' | awk '{ print $1 }'; }
supervisor() { processes | grep -v -- '--run-of-supervisor=' | grep -v 'wine-run' | awk '{ print $1 }'; }
poll() {
    tries=$1
    shift
    while ! "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}
fail() {
    echo "FAIL: $*"
    processes
    kill -KILL $(processes | awk '{ print $1 }') 2>/dev/null
    exit 1
}

# A call that sleeps for ever, under a limit it never reaches.
"$wine_run" panelhost.exe --call-limit 3600 --frames 3 --out "$out/$marker" --set 503=8 \
    fixtures/FixtureHostile.gau >"$out/said" 2>&1 &
runner=$!
started() { [ -n "$(child)" ] && [ -n "$(supervisor)" ]; }
poll 600 started || fail "the supervised child never started"
case "$mode" in
term) kill -TERM "$runner" ;;
kill) kill -KILL $(supervisor) ;;
*) fail "no mode $mode" ;;
esac
gone() { [ -z "$(processes)" ]; }
poll 300 gone || fail "the child outlived its supervisor ($mode)"
wait "$runner" 2>/dev/null
echo "the child ended with its supervisor ($mode)"
