#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The pages of code that a run executes, which hold the start-up's order
# (startup.order, which lld follows). The variables that the suites read are
# described in common/Suites.cmake.

# shellcheck source=common/helpers.bash
source "$BATS_TEST_DIRNAME/../common/helpers.bash"

# Laid out in the order a run touches it, the code run at start lies on about
# 40 pages; linked in no order, on twice as many. A list gone stale lets new
# code fall on pages of its own.
@test "the code that a run executes lies on at most 45 pages" {
    local log=$BATS_TEST_TMPDIR/lackey.log pages
    needs_static_build
    [[ $HELLO_ORDERED == 1 ]] || skip "lld did not lay out this build's start-up, for the reason that configuring gave"
    needs valgrind valgrind "the instructions run cannot be traced"
    ((${#emulator[@]} == 0)) || skip "$HELLO is built for another machine, whose code valgrind cannot run"
    timeout 120 env -i PATH=/usr/bin:/bin LC_ALL=C \
        valgrind --tool=lackey --trace-mem=yes --log-file="$log" "$HELLO" >/dev/null ||
        fail_case "lackey could not trace $HELLO:" "$(cat "$log")"
    # Each line "I  ADDRESS,SIZE" is an instruction run; a page is 4 KiB.
    pages=$(sed -n 's/^I  *\([0-9a-f]*\)[0-9a-f]\{3\},.*/\1/p' "$log" | sort -u | wc -l)
    echo "# pages of code run: $pages" >&3
    ((pages > 0)) || fail_case "expected lackey to trace the instructions of $HELLO, saw none in:" "$(head "$log")"
    ((pages <= 45)) ||
        fail_case "expected the code that $HELLO runs to lie on at most 45 pages, saw $pages;" \
            "startup/startup.order may be stale: startup/startup-order writes it anew"
}
