#!/bin/sh
# Runs a program once with each of several last arguments and checks that
# every run ends alike: the same exit status and the same output.
#
#   same-answers.sh "WORD WORD ..." PROGRAM [ARGS...]
#
# Each WORD is added after ARGS for one run; "-" adds none.
if [ $# -lt 2 ]; then
    echo "usage: same-answers.sh \"WORD WORD ...\" PROGRAM [ARGS...]" >&2
    exit 2
fi
words=$1
shift
first=
for word in $words; do
    if [ "$word" = - ]; then
        output=$("$@" 2>&1)
    else
        output=$("$@" "$word" 2>&1)
    fi
    answer=$(printf 'exit status %s\n%s\n' "$?" "$output" | tr -d '\r')
    if [ -z "$first" ]; then
        first=$answer
        first_word=$word
    elif [ "$answer" != "$first" ]; then
        printf 'with %s:\n%s\n--- but with %s:\n%s\n' "$first_word" "$first" "$word" "$answer"
        exit 1
    fi
done
printf 'the same answer with each of %s:\n%s\n' "$words" "$first"
