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

# shown SECTION: the lines of SECTION of the page as man shows it in the C
# locale, less the indent.
shown() {
    MANPAGER=cat MANWIDTH=80 c_locale man -l "$HELLO_MANUAL" |
        sed -n "/^$1\$/,/^[A-Z]/{/^$1\$/d; /^[A-Z]/d; s/^ *//; p}"
}

# The page shows the program's own diagnostic and status, which a change of
# wording in the program alone would part from it.
@test "the page shows the line and the status that the program gives on a full disk" {
    local status=0 examples shown line prefix paragraph
    needs man man-db "the page cannot be shown as man shows it"
    needs_emulator
    timeout "$run_timeout" "${hello[@]}" >/dev/full 2>"$err" || status=$?
    # The example, after its command as the page writes it.
    examples=$(shown EXAMPLES)
    shown=$(sed -n '/^\$ [^ ]* >\/dev\/full; echo \$?$/{n;p;n;p;q}' <<<"$examples")
    [[ $shown == "$(cat "$err")"$'\n'"$status" ]] ||
        fail_case "expected the page's example of >/dev/full to show what the program gives:" "$(cat "$err")" \
            "$status" "saw:" "$shown"
    # The status's paragraph of EXIT STATUS gives the line, less its reason.
    line=${shown%%$'\n'*} prefix=${line%: *}
    paragraph=$(shown 'EXIT STATUS' | awk -v status="$status" '$1 == status { found = 1 } found && !NF { exit }
        found' | tr -s ' \n' '  ')
    [[ $paragraph == *"$prefix: reason "* ]] ||
        fail_case "expected EXIT STATUS to give status $status with the line \"$prefix: reason\", saw:" \
            "$(shown 'EXIT STATUS')"
}
