#!/bin/sh
# Runs a program and checks how it ends: its exit status and what it wrote.
#
#   expect-run.sh [--runs N] [--exact] STATUS REGEX PROGRAM [ARGS...]
#
# REGEX (extended, as grep -E reads it) must match a line of the program's
# standard output or standard error (a Windows line end reads as a plain
# one); with --exact it is no pattern but the whole line, as it stands, or
# lines, one below the other, which must all come in that order. With
# --runs the program runs N times and every run must end so; the first that
# does not fails with its output.
runs=1
match=-Eq
if [ "$1" = --runs ]; then
    runs=$2
    shift 2
fi
if [ "$1" = --exact ]; then
    match=-Fxq
    shift
fi
if [ $# -lt 3 ]; then
    echo "usage: expect-run.sh [--runs N] [--exact] STATUS REGEX PROGRAM [ARGS...]" >&2
    exit 2
fi
expected_status=$1
expected_output=$2
shift 2

run=1
while [ "$run" -le "$runs" ]; do
    output=$("$@" 2>&1)
    status=$?
    output=$(printf '%s\n' "$output" | tr -d '\r')
    problems=
    [ "$status" = "$expected_status" ] || problems="exit status $status, expected $expected_status"
    if [ "$match" = -Fxq ]; then
        # Each expected line found below the one before it.
        found=$(printf '%s\n' "$output" | awk -v expected="$expected_output" '
            BEGIN { count = split(expected, want, "\n"); next_line = 1 }
            next_line <= count && $0 == want[next_line] { next_line++ }
            END { print (next_line > count) ? "yes" : "no" }')
    else
        found=no
        printf '%s\n' "$output" | grep $match -- "$expected_output" && found=yes
    fi
    if [ "$found" != yes ]; then
        problems="${problems:+$problems; }no line matches '$expected_output'"
    fi
    if [ -n "$problems" ]; then
        printf 'run %d of %d: %s\n--- output ---\n%s\n--- end ---\n' "$run" "$runs" "$problems" "$output"
        exit 1
    fi
    run=$((run + 1))
done
printf '%d run(s): exit status %s, output matching %s\n--- output of the last ---\n%s\n' \
    "$runs" "$expected_status" "$expected_output" "$output"
