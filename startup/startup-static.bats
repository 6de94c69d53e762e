#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# What a static build is, read from its file: no loader and no shared
# library run first, and its relative relocations are packed. The variables
# that the suites read are described in common/Suites.cmake.

# shellcheck source=common/helpers.bash
source "$BATS_TEST_DIRNAME/../common/helpers.bash"

@test "a static build needs no loader and no shared library" {
    local listing
    needs_static_build
    needs readelf binutils "the binary cannot be read"
    listing=$(c_locale readelf -ldW "$HELLO") || fail_case "readelf could not read $HELLO:" "$listing"
    ! grep -E 'INTERP|\(NEEDED\)' <<<"$listing" ||
        fail_case "expected $HELLO to need no loader and no library, saw the lines above"
}

# Unpacked, they cost about a sixth more instructions at start: not enough on
# its own to cross the floor's line (startup-instructions.bats).
@test "a static build packs its relative relocations" {
    local sections
    needs_static_build
    [[ $HELLO_PACKS_RELOCS == 1 ]] || skip "this linker cannot pack relative relocations"
    needs readelf binutils "the binary cannot be read"
    sections=$(c_locale readelf -SW "$HELLO")
    grep -q ' \.relr\.dyn ' <<<"$sections" ||
        fail_case "expected $HELLO to hold its relative relocations packed, in .relr.dyn, saw:" "$sections"
}
