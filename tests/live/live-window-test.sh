#!/bin/sh
# The live window under a display of its own: started, driven with
# synthetic mouse input through the X server, and checked by screenshot.
# Run under xvfb-run, in the folder of the programs and modules:
#
#   live-window-test.sh WINE_RUN PANEL.cfg OUT_DIR ALSA_CONFIG CAPTURE_FILE
#
# ALSA_CONFIG makes the default sound device write what it plays to
# CAPTURE_FILE, so that the switch's click can be heard.
#
# No step is timed: each wait polls for what it waits for, a bounded
# number of times, and fails when it never comes.
wine_run=$1
panel=$2
out=$3
alsa_config=$4
capture=$5
mkdir -p "$out"
log=$out/live.log
rm -f "$log"

test_name=live-window-test
. "$(dirname "$0")/live-support.sh"

rm -f "$capture"
WINE_RUN_ALSA_CONFIG=$alsa_config start_live --verbose --stats --preset cruise --gauges . "$panel"

poll 300 panel_shown || fail "the window never came up"
origin=$(sed -n 's/^live: panel at screen \([0-9-]*\),\([0-9-]*\),.*/\1 \2/p' "$log" | tr -d '\r')
set -- $("$wine_run" live_check.exe "$panel" --points $origin | tr -d '\r')
[ $# -eq 8 ] || fail "live_check gave no points"

# The switch panel clicks once as it starts (its pitot heat switch takes the
# host's state), and once more for the click on a switch.
capture_windows=$(printf 'Z:%s' "$capture" | tr / '\\')
sounded() { "$wine_run" live_check.exe --sounds "$capture_windows" 2; }

# A press in the throttle column, a drag up it and a release; a click on
# the first switch.
xdotool mousemove "$1" "$2" mousedown 1 mousemove "$3" "$4" mouseup 1 mousemove "$5" "$6" click 1

screenshot_matches() {
    xwd -root -silent >"$out/screen.xwd" && "$wine_run" live_check.exe "$panel" "$out/screen.xwd" $origin "$out/live-window.png"
}
poll 100 screenshot_matches || fail "the window never showed the panel after the input"
grep -q '^live: press LeverBank.gau at panel 86,66 (gauge 70,50)' "$log" ||
    fail "the press did not reach the quadrant where it was made"
grep -q '^live: drag LeverBank.gau to panel 86,28 (gauge 70,12)' "$log" || fail "the drag did not reach the quadrant"
grep -q '^live: press DeiceSwitches.gau at panel 236,40 (gauge 14,24)' "$log" || fail "the click did not reach the switches"
grep -q '^live: cursor hand' "$log" || fail "no hand cursor over the areas"
poll 100 sounded || fail "the switch's click was not heard on the default sound device"

# Resting over the mixture levers shows their tooltip.
xdotool mousemove "$7" "$8"
tooltip() { grep -q '^live: tooltip "Mixture levers"' "$log"; }
poll 100 tooltip || fail "no tooltip over the mixture levers"
tooltip_shown() {
    xwd -root -silent >"$out/screen.xwd" && "$wine_run" live_check.exe "$panel" --tooltip "$out/screen.xwd" $origin "$out/tooltip.png"
}
poll 100 tooltip_shown || fail "the tooltip's window never showed"

xdotool key Escape
wait "$live"
status=$?
[ "$status" -eq 0 ] || fail "panelhost ended with status $status after Escape"
grep -q '^live: [0-9]* frames at 18 a second' "$log" || fail "no frame times after the window closed"
grep -q '^live: the timer ran [0-9]* frames in' "$log" || fail "no frame rate after the window closed"
echo "live-window-test: the window showed the input's effect; its picture is $out/live-window.png"
