#!/bin/sh
# Hostile input files, made here: each is refused with its message, status
# 1 and a message of a few lines, never a crash or a message as large as
# the file. Files far above a limit are sparse (truncate), so that they cost
# no disk.
#
#   hostile-files-test.sh WINE_RUN PANELHOST
wine_run=$1
panelhost=$2
work=$(mktemp -d) || exit 1
trap 'chattr -i "$work/locked" 2>/dev/null; rm -rf "$work"' EXIT
fixtures=$(dirname "$panelhost")/fixtures
cd "$work" || exit 1
mkdir -p gauges/sub outside
cp "$fixtures/FixtureGauge.gau" gauges/
cp "$fixtures/FixtureGauge.gau" gauges/sub/
cp "$fixtures/FixtureGauge.gau" outside/
failures=0

# check NAME STATUS PATTERN ARGS...: the run of ARGS ends with STATUS and
# says a line matching PATTERN (grep -E), in less than 2000 bytes.
check() {
    name=$1 status=$2 pattern=$3
    shift 3
    "$wine_run" "$panelhost" --out "out-$name" "$@" >"said-$name" 2>&1
    got=$?
    size=$(wc -c <"said-$name")
    problem=
    [ "$got" = "$status" ] || problem="status $got, expected $status"
    tr -d '\r' <"said-$name" | grep -Eq -- "$pattern" || problem="${problem:+$problem; }no line matches '$pattern'"
    [ "$size" -lt 2000 ] || problem="${problem:+$problem; }$size bytes said"
    if [ -n "$problem" ]; then
        echo "FAIL $name: $problem"
        head -c 2000 "said-$name"
        failures=$((failures + 1))
    else
        echo "ok $name"
    fi
}

# panel NAME LINES: a panel file in gauges/ of one window.
panel() { printf '[Window00]\n%b' "$2" >"gauges/$1.cfg"; }

panel ok 'gauge00=FixtureGauge, 0, 0\n'
truncate -s 3G gauges/huge.cfg
truncate -s 3G huge-steps.txt
truncate -s 3G gauges/huge.bmp
panel huge_bitmap 'file=huge.bmp\ngauge00=FixtureGauge, 0, 0\n'
# A valid header of 8192 x 8192 pixels of 8 bits, its file as long as it
# says: below the limit of bytes, above the pixels a panel holds.
printf 'BM\000\000\000\000\000\000\000\000\066\004\000\000\050\000\000\000\000\040\000\000\000\040\000\000\001\000\010\000' \
    >gauges/square.bmp
truncate -s 67109942 gauges/square.bmp
panel square_bitmap 'file=square.bmp\ngauge00=FixtureGauge, 0, 0\n'
long_name=$(head -c 10000000 /dev/zero | tr '\0' n)
panel long_name "gauge00=$long_name, 0, 0\n"
panel long_bitmap_name "file=$long_name.bmp\ngauge00=FixtureGauge, 0, 0\n"
printf '0.1 set %s 1\n' "$long_name" >long-variable.txt
printf '0.1 snapshot %s.png\n' "$long_name" >long-snapshot.txt
panel raw_bytes 'gauge00=d\0377\0376d, 0, 0\n'
panel up_and_out 'gauge00=../outside/FixtureGauge, 0, 0\n'
panel absolute "gauge00=$work/outside/FixtureGauge, 0, 0\n"
panel drive 'gauge00=Z:\\outside\\FixtureGauge, 0, 0\n'
panel bitmap_up_and_out 'file=sub\\..\\..\\outside\\back.bmp\ngauge00=FixtureGauge, 0, 0\n'
panel in_a_subfolder 'gauge00=sub/FixtureGauge, 0, 0\n'

limit_text="above the limit of 16777216 bytes \\(16 MiB\\) for a panel file or a scenario"
outside="lies outside the gauges folder \\(it is named with"
check huge_panel_file 1 "^panelhost: gauges/huge.cfg: cannot be read: it holds 3221225472 bytes, $limit_text$" \
    gauges/huge.cfg
check huge_scenario 1 "^panelhost: huge-steps.txt: cannot be read: it holds 3221225472 bytes, $limit_text$" \
    --scenario huge-steps.txt gauges/ok.cfg
check huge_bitmap 1 "^panelhost: gauges/huge_bitmap.cfg:2: file=huge.bmp: the background bitmap gauges/huge.bmp cannot be used: it holds 3221225472 bytes, above the limit of 135266304 bytes \\(129 MiB\\) for a background bitmap$" \
    gauges/huge_bitmap.cfg
check square_bitmap 1 "^panelhost: gauges/square_bitmap.cfg:2: file=square.bmp: the background bitmap gauges/square.bmp cannot be used: it is 8192 x 8192 pixels, above the limit of 8192 pixels a side and 33554432 pixels in all that a panel holds$" \
    gauges/square_bitmap.cfg
check long_name 1 "^panelhost: gauges/long_name.cfg:2: gauge00: no module n{57}\\.\\.\\.\\.gau in gauges/, and no gauge called 'n{57}\\.\\.\\.' in its modules$" \
    gauges/long_name.cfg
check long_bitmap_name 1 "^panelhost: gauges/long_bitmap_name.cfg:2: file=n{57}\\.\\.\\.: cannot read the background bitmap gauges/n{50}\\.\\.\\.: " \
    gauges/long_bitmap_name.cfg
check long_variable_name 1 "^panelhost: long-variable.txt:1: no host variable called 'n{57}\\.\\.\\.': " \
    --scenario long-variable.txt gauges/ok.cfg
check long_snapshot_name 1 "^panelhost: cannot write out-long_snapshot_name/n{57}\\.\\.\\.: " \
    --scenario long-snapshot.txt gauges/ok.cfg
check raw_bytes 1 '^panelhost: gauges/raw_bytes.cfg:2: gauge00: no module d\\xff\\xfed.gau in gauges/' gauges/raw_bytes.cfg
if LC_ALL=C grep -q "$(printf '\377')" said-raw_bytes; then
    echo "FAIL raw_bytes: a raw byte is said as it stands"
    failures=$((failures + 1))
fi
check up_and_out 1 "^panelhost: gauges/up_and_out.cfg:2: gauge00: '../outside/FixtureGauge' $outside '\\.\\.'\\)" \
    gauges/up_and_out.cfg
check absolute 1 "^panelhost: gauges/absolute.cfg:2: gauge00: '.*' $outside an absolute path\\)" gauges/absolute.cfg
check drive 1 "^panelhost: gauges/drive.cfg:2: gauge00: 'Z:\\\\outside\\\\FixtureGauge' $outside a drive\\)" \
    gauges/drive.cfg
check bitmap_up_and_out 1 "^panelhost: gauges/bitmap_up_and_out.cfg:2: file=: '.*' lies outside the panel file's folder" \
    gauges/bitmap_up_and_out.cfg
check in_a_subfolder 0 "^panelhost: wrote out-in_a_subfolder/panel.png" gauges/in_a_subfolder.cfg
# A folder the run may not write into, where the file system can make one
# (an immutable folder stops its owner too).
mkdir locked
if chattr +i locked 2>/dev/null; then
    "$wine_run" "$panelhost" --out locked gauges/ok.cfg >said-locked 2>&1
    got=$?
    if [ "$got" != 1 ] || ! tr -d '\r' <said-locked | grep -q '^panelhost: cannot write into locked/: '; then
        echo "FAIL locked: status $got"
        cat said-locked
        failures=$((failures + 1))
    else
        echo "ok locked"
    fi
    chattr -i locked
else
    echo "skipped locked: this file system makes no immutable folder"
fi
[ "$failures" = 0 ] || exit 1
