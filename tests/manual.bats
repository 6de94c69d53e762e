#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The manual page is clean roff, has the sections a reader looks for, and
# names the version being built. The variables that the suites read are
# described in tests/CMakeLists.txt.

# shellcheck source=helpers.bash
source "$BATS_TEST_DIRNAME/helpers.bash"

: "${HELLO_MANUAL:?HELLO_MANUAL must name the manual page}"

prerequisites() {
    needs groff groff-base "the manual page cannot be checked"
}

@test "groff finds nothing to warn of" {
    local status=0 page=$BATS_TEST_TMPDIR/page
    # An installed page may be compressed.
    zcat -f "$HELLO_MANUAL" >"$page"
    c_locale groff -man -ww -z "$page" >"$out" 2>&1 || status=$?
    assert_status 0 "$status" groff -man -ww -z "$HELLO_MANUAL"
    assert_bytes "what groff printed" "$out" "$BATS_TEST_TMPDIR/nothing" groff -man -ww -z "$HELLO_MANUAL"
}

@test "man shows it with the usual sections and this version" {
    local page section
    needs man man-db "the page cannot be shown as man shows it"
    page=$(MANPAGER=cat MANWIDTH=80 c_locale man -l "$HELLO_MANUAL")
    for section in NAME SYNOPSIS DESCRIPTION 'EXIT STATUS' EXAMPLES; do
        grep -qx "$section" <<<"$page" ||
            fail_case "expected a section $section in $HELLO_MANUAL, saw:" "$page"
    done
    grep -Eq "^hello $HELLO_VERSION " <<<"$page" ||
        fail_case "expected the page to name version $HELLO_VERSION in its footer, saw:" "$(tail -n 1 <<<"$page")"
}
