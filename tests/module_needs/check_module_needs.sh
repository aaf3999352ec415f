#!/bin/sh
# Checks gauge modules as they ship against the machines they are for: an
# original Pentium under Windows 95 with DirectX 5.
#
#   check_module_needs.sh OBJDUMP ALLOWED_IMPORTS MODULE.gau...
#
# OBJDUMP is the cross toolchain's objdump; ALLOWED_IMPORTS lists the
# functions a module may import ("LIBRARY function" a line, # comments).
# It disassembles every code section of each module and refuses each
# instruction the Pentium lacks (everything outside its instruction set:
# the P6's cmov, fcmov, fcomi, fucomi, ud2 and long nop, MMX, SSE and all
# that came after), and refuses each import that the list does not hold.
# Every refusal is one line: module, what, where. Exit status 1 when
# anything was refused.
if [ $# -lt 3 ]; then
    echo "usage: check_module_needs.sh OBJDUMP ALLOWED_IMPORTS MODULE.gau..." >&2
    exit 2
fi
objdump=$1
allowed_imports=$2
shift 2

status=0
checked=
for module in "$@"; do
    name=$(basename "$module")
    checked="$checked $name"
    if ! disassembly=$("$objdump" -d -C --no-show-raw-insn "$module") ||
        ! headers=$("$objdump" -p "$module"); then
        echo "$name: $objdump cannot read it"
        status=1
        continue
    fi
    printf '%s\n' "$disassembly" | awk -v module="$name" -f "$(dirname "$0")/pentium_instructions.awk" || status=1
    printf '%s\n' "$headers" | awk -v module="$name" -v allowed="$allowed_imports" '
        BEGIN {
            while ((getline line < allowed) > 0) {
                if (line ~ /^#/ || line !~ /[^ ]/) continue
                split(line, field, " ")
                ok[tolower(field[1]) " " field[2]] = 1
            }
        }
        /^\tDLL Name: / { library = $3; next }
        /^\tvma: / { next }
        library != "" && /^\t[0-9a-f]+\t/ {
            # "\tVMA\t HINT  NAME", or an ordinal with no name
            if (NF < 3 || $3 == "<none>") {
                printf "%s: import table entry at RVA 0x%s: ordinal %s of %s: not a named function\n", module, $1, $2, library
                refused = 1
            } else if (!(tolower(library) " " $3 in ok)) {
                printf "%s: import table entry at RVA 0x%s: %s of %s: not a Windows 95 or DirectSound function\n", module, $1, $3, library
                refused = 1
            }
            next
        }
        /^$/ { library = "" }
        END { exit refused }
    ' || status=1
done
if [ $status -eq 0 ]; then
    echo "checked$checked: Pentium instructions only, Windows 95 and DirectSound imports only"
fi
exit $status
