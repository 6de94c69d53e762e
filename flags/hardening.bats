#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The binary carries the hardening that the build asks the compiler and the
# linker for, read off the ELF file itself. The variables that the suites
# read are described in common/Suites.cmake.

# shellcheck source=common/helpers.bash
source "$BATS_TEST_DIRNAME/../common/helpers.bash"

prerequisites() {
    needs readelf binutils "the binary cannot be read"
}

# elf_shows WHAT OPTION PATTERN: readelf OPTION prints a line of the binary
# matching the extended regular expression PATTERN.
elf_shows() {
    local what=$1 option=$2 pattern=$3 listing
    listing=$(c_locale readelf "$option" -W "$HELLO")
    grep -Eq "$pattern" <<<"$listing" ||
        fail_case "expected $HELLO to be $what: no line of readelf $option matches '$pattern', saw:" \
            "$listing"
}

# main_code: sets code to the disassembly of main, from its label on, and
# machine to the architecture that readelf names; skips where main cannot be
# found.
main_code() {
    local objdump=${HELLO_OBJDUMP:-objdump}
    needs "$objdump" binutils "the binary cannot be disassembled"
    c_locale readelf -SW "$HELLO" | grep -q ' \.symtab ' || skip "$HELLO is stripped, so main cannot be found in it"
    machine=$(c_locale readelf -hW "$HELLO" | sed -n 's/^ *Machine: *//p')
    code=$(c_locale "$objdump" -d --no-show-raw-insn --disassemble=main "$HELLO" | sed -n '/<main>:$/,$p')
}

# code_shows WHAT PATTERN [LINES]: main's code, or the first LINES of it,
# matches the extended regular expression PATTERN.
code_shows() {
    local what=$1 pattern=$2 lines=${3:-\$}
    sed -n "1,${lines}p" <<<"$code" | grep -Eq "$pattern" ||
        fail_case "expected main, built for $machine, to $what ('$pattern'), saw:" "$code"
}

@test "it is a position-independent executable" {
    elf_shows "position-independent" -h '^ *Type: +DYN '
    elf_shows "an executable, not a library" -d '\(FLAGS_1\) +Flags:.* PIE'
}

@test "symbols are bound at start" {
    elf_shows "bound immediately" -d '\(FLAGS\) .*BIND_NOW|\(FLAGS_1\) +Flags:.* NOW'
}

@test "relocated data is made read-only" {
    elf_shows "given RELRO" -l '^ *GNU_RELRO '
}

@test "the stack is not executable" {
    # The flags of GNU_STACK are RW, or RWE for an executable stack; without
    # the header the kernel may make the stack executable.
    elf_shows "given a stack that is readable and writable only" -l '^ *GNU_STACK( +0x[0-9a-f]+){5} +RW +'
}

@test "its own code checks the stack canary" {
    local code machine call='<__stack_chk_fail(@plt)?>' canary=''
    main_code
    # How each machine calls __stack_chk_fail, where it differs, and where it
    # keeps the canary, in the thread's own block, where the C library puts
    # it there. POWER calls through a stub of the linker's, named
    # NNNNNNNN.plt_call.__stack_chk_fail@@GLIBC_2.17, or, linked static, at
    # the function's local entry, past its TOC set-up; its canary is 0x7010
    # below the thread pointer, r13.
    case $machine in
    'Advanced Micro Devices X86-64') canary='%fs:0x28' ;;
    'Intel 80386') canary='%gs:0x14' ;;
    PowerPC64)
        call='<([0-9a-f]+\.plt_call\.)?__stack_chk_fail(@@GLIBC_[0-9.]+)?(\+0x8)?>'
        canary='ld[[:space:]]+r[0-9]+,-28688\(r13\)'
        ;;
    esac
    code_shows "call __stack_chk_fail when the canary has changed, as the stack protector makes it" "$call"
    [[ -z $canary ]] || code_shows "load the canary" "$canary"
}

@test "its own code marks its entry for control-flow protection" {
    local code machine
    main_code
    # The first line is main's label, the second its first instruction.
    case $machine in
    'Advanced Micro Devices X86-64') code_shows "begin with endbr64, as -fcf-protection makes it" endbr64 2 ;;
    'Intel 80386') code_shows "begin with endbr32, as -fcf-protection makes it" endbr32 2 ;;
    AArch64)
        # A newer GCC begins a function that signs its return address with
        # the signing instruction alone, which is a landing pad itself.
        code_shows "begin with a landing pad, bti c or paciasp, as -mbranch-protection makes it" \
            '(bti[[:space:]]+c|pacia?sp|pacibsp)$' 2
        code_shows "sign its return address with paciasp, as -mbranch-protection makes it" 'paci[ab]sp'
        ;;
    *) skip "there is no check of control-flow protection for $machine" ;;
    esac
}

# The kernel enforces arm64's landing pads only in a binary marked for them,
# which the linker marks only when every object it links is. The toolchain's
# start-up objects tell whether it can, as some toolchains' carry no mark.
@test "on arm64, the binary is marked for the kernel to enforce its landing pads" {
    local machine start=Scrt1.o object path objects=() notes options
    machine=$(c_locale readelf -hW "$HELLO" | sed -n 's/^ *Machine: *//p')
    [[ $machine == AArch64 ]] || skip "the landing pads of $machine are not checked"
    [[ -n ${HELLO_CXX:-} ]] || skip "the compiler that built $HELLO is not known, so neither are its start-up objects"
    if [[ ${HELLO_LINK:-} == static ]]; then
        start=rcrt1.o
    fi
    read -ra options <<<"${HELLO_CXX_OPTIONS:-}"
    for object in crti.o crtn.o "$start"; do
        path=$("$HELLO_CXX" "${options[@]}" -print-file-name="$object")
        [[ -f $path ]] || fail_case "expected $HELLO_CXX to have $object, saw $path"
        objects+=("$path")
    done
    for object in "${objects[@]}"; do
        c_locale readelf -nW "$object" | grep -q 'AArch64 feature: .*BTI' ||
            skip "the toolchain's $object carries no BTI mark, so no binary linked with it can"
    done
    notes=$(c_locale readelf -nW "$HELLO")
    grep -q 'AArch64 feature: .*BTI' <<<"$notes" ||
        fail_case "expected $HELLO to be marked 'AArch64 feature: BTI', as its start-up objects are; saw:" "$notes"
}
