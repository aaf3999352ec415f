# Reads "objdump -d -C --no-show-raw-insn" of one module (variable module:
# its name) and prints a line for each instruction the original Pentium
# does not have; exits 1 if there was one. What is allowed is listed, not
# what is refused: the integer instructions of the 8086 to the Pentium, the
# x87 instructions of the 387, and nothing else. An instruction named in
# AT&T syntax may carry its operand size as a suffix.
function allow(list, table,    names, i, n) {
    n = split(list, names, " ")
    for (i = 1; i <= n; ++i) table[names[i]] = 1
}
BEGIN {
    # Exactly as written.
    allow("aaa aad aam aas arpl bound bsf bsr bswap bt btc btr bts cbtw cwtl cwtd cltd clc cld cli clts cmc " \
          "cmpxchg8b cpuid daa das enter hlt int int3 into invd invlpg iret iretw lahf lar lds les lfs lgs lss " \
          "lea leave lgdt lidt lldt lmsw lsl ltr sgdt sidt sldt smsw str verr verw wbinvd rdmsr wrmsr rdtsc rsm " \
          "call calll ljmp lcall lret ret retw jmp loop loope loopne loopz loopnz jcxz jecxz " \
          "ja jae jb jbe jc je jg jge jl jle jna jnae jnb jnbe jnc jne jng jnge jnl jnle jno jnp jns jnz jo jp jpe jpo js jz " \
          "seta setae setb setbe setc sete setg setge setl setle setna setnae setnb setnbe setnc setne setng setnge " \
          "setnl setnle setno setnp setns setnz seto setp setpe setpo sets setz " \
          "movzbl movzbw movzwl movsbl movsbw movswl nop pause popa popal popaw pusha pushal pushaw popf popfl popfw " \
          "pushf pushfl pushfw sahf stc std sti wait fwait xlat xlatb " \
          "f2xm1 fabs fchs fclex fnclex fcompp fcos fdecstp fincstp finit fninit fld1 fldl2e fldl2t fldlg2 fldln2 " \
          "fldpi fldz fnop fpatan fprem fprem1 fptan frndint fscale fsin fsincos fsqrt ftst fucom fucomp fucompp " \
          "fxam fxch fxtract fyl2x fyl2xp1 faddp fsubp fsubrp fmulp fdivp fdivrp ffree fstsw fnstsw fstcw fnstcw " \
          "fldcw fstenv fnstenv fldenv fsave fnsave frstor fbld fbstp", exact)
    # With or without b, w or l.
    allow("adc add and cmp cmps cmpxchg dec div idiv imul in inc ins lods mov movs mul neg not or out outs pop push " \
          "rcl rcr rol ror sal sar sbb scas shl shld shr shrd stos sub test xadd xchg xor", sized)
    # x87 operations on memory, with or without s, l, t or ll.
    allow("fadd fsub fsubr fmul fdiv fdivr fcom fcomp fld fst fstp fiadd fisub fisubr fimul fidiv fidivr ficom " \
          "ficomp fild fist fistp", x87)
    # Prefixes printed before the instruction they change.
    allow("rep repz repnz repe repne lock data16 addr16 cs ds es fs gs ss", prefix)
}
function allowed(op,    base, suffix) {
    if (op in exact) return 1
    if (op in sized || op in x87) return 1
    suffix = substr(op, length(op))
    base = substr(op, 1, length(op) - 1)
    if ((suffix == "b" || suffix == "w" || suffix == "l") && base in sized) return 1
    if ((suffix == "s" || suffix == "l" || suffix == "t") && base in x87) return 1
    if (substr(op, length(op) - 1) == "ll" && substr(op, 1, length(op) - 2) in x87) return 1
    return 0
}
/^Disassembly of section / { section = $4; sub(/:$/, "", section); next }
/^[0-9a-f]+ <.*>:$/ {
    symbol = $0
    sub(/^[0-9a-f]+ </, "", symbol)
    sub(/>:$/, "", symbol)
    # The linker's constructor and destructor lists are data that the linker
    # script places in .text: -1, the routines (none in a module), 0.
    in_data = symbol ~ /^_*(CTOR|DTOR)_LIST__$/
    next
}
/^ *[0-9a-f]+:\t/ {
    if (in_data) next
    address = $1
    sub(/:$/, "", address)
    text = $0
    sub(/^ *[0-9a-f]+:\t/, "", text)
    gsub(/[ \t]+/, " ", text)
    sub(/ $/, "", text)
    n = split(text, word, " ")
    i = 1
    while (i < n && word[i] in prefix) ++i
    op = word[i]
    problem = ""
    if (!allowed(op)) problem = "not a Pentium instruction"
    else if (text ~ /%(mm|xmm|ymm|zmm)[0-9]/) problem = "an MMX or SSE register"
    if (problem != "") {
        printf "%s: %s 0x%s <%s>: %s: %s\n", module, section, address, symbol, text, problem
        refused = 1
    }
}
END { exit refused }
