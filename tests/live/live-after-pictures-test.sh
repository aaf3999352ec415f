#!/bin/sh
# The live window opens whole whatever ran before it: after a picture run
# (which keeps the Wine server warm without a display), after a window on
# another display, and on a screen smaller than the panel, where it shows
# as much as the screen has room for and scrolls. Run under xvfb-run with a
# screen of 1024 x 768, in the folder of the programs and modules:
#
#   live-after-pictures-test.sh WINE_RUN OUT_DIR
#
# Its screenshots are OUT_DIR/after-pictures.png, other-display.png and
# smaller-screen.png. No step is timed: each wait polls for what it waits
# for, a bounded number of times, and fails when it never comes.
wine_run=$1
out=$2
mkdir -p "$out"
test_name=live-after-pictures-test

# live_whole NAME ARGS...: a live window of ARGS on this display; its inside
# must be what the program says it shows (the whole panel unless it says it
# scrolls), as the window system measures it. Leaves the program's output
# in OUT_DIR/NAME.log and a screenshot in OUT_DIR/NAME.png.
live_whole() {
    name=$1
    shift
    log=$out/$name.log
    start_live "$@"
    poll 300 panel_shown || fail "$name: the window never came up"
    inside=$(sed -n 's/^live: panel at screen [0-9-]*,[0-9-]*, \([0-9]*\) x \([0-9]*\),.*/\1 \2/p' "$log" | tr -d '\r')
    scrolls=$(sed -n 's/^live: .*the window shows \([0-9]*\) x \([0-9]*\) of it at a time and scrolls/\1 \2/p' "$log" | tr -d '\r')
    [ -z "$scrolls" ] || inside=$scrolls
    "$wine_run" live_check.exe --inside $inside >>"$log" || fail "$name: the window's inside is not $inside"
    xwd -root -silent >"$out/$name.xwd" && "$wine_run" live_check.exe --screen "$out/$name.xwd" "$out/$name.png"
    # A click where no gauge stands gives the window the keyboard.
    set -- $(sed -n 's/^live: panel at screen \([0-9-]*\),\([0-9-]*\),.*/\1 \2/p' "$log" | tr -d '\r')
    xdotool mousemove $(($1 + 2)) $(($2 + 2)) click 1 key Escape
    wait "$live" || fail "$name: panelhost ended with status $?"
    live=
}

if [ "${3-}" = --other-display ]; then
    log=$out/other-display.log
    keep_server=yes  # the server the run before left warm on the other display
    . "$(dirname "$0")/live-support.sh"
    live_whole other-display default.cfg
    exit 0
fi

log=$out/after-pictures.log
. "$(dirname "$0")/live-support.sh"

# A picture run, without a display, starts the server.
env -u DISPLAY "$wine_run" panelhost.exe --frames 2 --out "$out/pictures" default.cfg >"$log" 2>&1 ||
    fail "the picture run failed"
live_whole after-pictures default.cfg
grep -q 'scrolls' "$out/after-pictures.log" && fail "after-pictures: the default panel fits the screen, yet it scrolls"

# A window on another display, larger, and then on this one again.
xvfb-run -a -s "-screen 0 1280x1024x24" sh "$0" "$wine_run" "$out" --other-display ||
    fail "the window on another display was not whole"
live_whole back-again default.cfg

# The eight modules side by side are wider than this screen.
live_whole smaller-screen --preset cruise BoostDial.gau BurnDial2.gau DeiceSwitches.gau EngineReadout.gau \
    LeverBank.gau LubeDual1.gau LubeDual2.gau TachDial.gau
grep -q '^live: the panel (1310 x 652) is larger than the screen' "$out/smaller-screen.log" ||
    fail "smaller-screen: the window did not say that it scrolls over the panel"
echo "live-after-pictures-test: the window was whole after a picture run and another display, and scrolled on a smaller screen"
