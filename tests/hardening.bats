#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The binary carries the hardening that the build asks the compiler and the
# linker for, read off the ELF file itself.

# shellcheck source=helpers.bash
source "$BATS_TEST_DIRNAME/helpers.bash"

prerequisites() {
    needs readelf binutils "the binary cannot be read"
}

# elf_shows WHAT OPTION PATTERN: readelf OPTION prints a line of the binary
# matching the extended regular expression PATTERN.
elf_shows() {
    local what=$1 option=$2 pattern=$3 listing
    listing=$(readelf "$option" -W "$HELLO")
    grep -Eq "$pattern" <<<"$listing" ||
        fail_case "expected $HELLO to be $what: no line of readelf $option matches '$pattern', saw:" \
            "$listing"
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

@test "its own code checks the stack canary and marks its entry for control-flow protection" {
    local code
    needs objdump binutils "the binary cannot be disassembled"
    readelf -SW "$HELLO" | grep -q ' \.symtab ' || skip "$HELLO is stripped, so main cannot be found in it"
    code=$(objdump -d --no-show-raw-insn --disassemble=main "$HELLO" | sed -n '/<main>:$/,$p')
    # The first instruction of main, after its label.
    sed -n 2p <<<"$code" | grep -q 'endbr64' ||
        fail_case "expected main to begin with endbr64, as -fcf-protection makes it, saw:" "$code"
    grep -q '%fs:0x28' <<<"$code" ||
        fail_case "expected main to load the stack canary from %fs:0x28, as the stack protector makes it, saw:" \
            "$code"
}
