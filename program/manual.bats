#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The manual page is clean roff, has the sections a reader looks for, and
# names the version being built. The variables that the suites read are
# described in common/Suites.cmake.

# shellcheck source=common/helpers.bash
source "$BATS_TEST_DIRNAME/../common/helpers.bash"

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

# The page shows the program's own diagnostic and status, from which a change
# of wording in the program alone would part it.
@test "the page names the command as installed, and shows the diagnostic and status as the program gives them" {
    local page name synopsis shown status=0 prefix paragraph
    needs man man-db "the page cannot be shown as man shows it"
    needs_emulator
    # Wide enough that no paragraph wraps, and so no word is hyphenated.
    page=$(MANPAGER=cat MANWIDTH=1000 c_locale man -l "$HELLO_MANUAL" | sed 's/^ *//')
    name=$(awk 'seen { print; exit } $0 == "NAME" { seen = 1 }' <<<"$page")
    [[ $name == "$hello_command - "* ]] ||
        fail_case "expected NAME to begin with the command as installed, $hello_command, saw: $name"
    synopsis=$(awk 'seen { print; exit } $0 == "SYNOPSIS" { seen = 1 }' <<<"$page")
    [[ $synopsis == "$hello_command "* ]] ||
        fail_case "expected SYNOPSIS to begin with the command as installed, $hello_command, saw: $synopsis"
    # The example of a failed write shows the line that the program writes,
    # which names the command as installed, and its status.
    timeout "$run_timeout" "${hello[@]}" >/dev/full 2>"$err" || status=$?
    assert_status 1 "$status" "$HELLO >/dev/full"
    shown=$(awk -v run="\$ $hello_command >/dev/full; echo \$?" 'seen { print; if (++lines == 2) exit }
        $0 == run { seen = 1 }' <<<"$page")
    [[ $shown == "$(cat "$err")"$'\n'"$status" ]] ||
        fail_case "expected the page's example \$ $hello_command >/dev/full to show what it writes and its status:" \
            "$(cat "$err")" "$status" "saw:" "$shown"
    # EXIT STATUS gives that status with the line, less its reason.
    prefix=$(cat "$err")
    prefix=${prefix%: *}
    paragraph=$(awk -v status="$status" '$0 == "EXIT STATUS" { section = 1; next }
        section && /^[A-Z]+( [A-Z]+)*$/ { exit }
        section && $1 == status { found = 1 } found && !NF { exit } found' <<<"$page")
    [[ $paragraph == *"$prefix: reason "* ]] ||
        fail_case "expected EXIT STATUS to give status $status with the line \"$prefix: reason\", saw:" \
            "$(awk '/^EXIT STATUS$/, /^EXAMPLES$/' <<<"$page")"
    [[ $prefix == "$hello_command: write error" ]] ||
        fail_case "expected the line that the page shows to name the command as installed, $hello_command, saw:" \
            "$(cat "$err")"
}
