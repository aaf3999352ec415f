#!/bin/sh
# The distribution's readme as a panel author reads it: plain text (printable
# ASCII), every line ending in CR LF, and every file of the folder named.
#
#   dist-readme-test.sh README.txt FILE...
readme=$1
shift
[ -f "$readme" ] || { echo "no readme at $readme"; exit 1; }
if LC_ALL=C tr -d '\r\n' <"$readme" | LC_ALL=C grep -q '[^ -~]'; then
    echo "$readme: a character that is not plain text"
    exit 1
fi
lines=$(wc -l <"$readme")
crlf=$(LC_ALL=C grep -c "$(printf '\r')\$" "$readme")
[ "$lines" -eq "$crlf" ] || { echo "$readme: $crlf of $lines lines end in CR LF"; exit 1; }
for file in "$@"; do
    grep -q "$file" "$readme" || { echo "$readme: says nothing of $file"; exit 1; }
done
echo "dist-readme-test: $lines lines in CR LF name all $# files"
