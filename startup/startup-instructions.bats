#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# What a run costs at start, in instructions counted by callgrind
# (startup/count-instructions): each build is held to two floors linked the
# same way:
# - the floor, three bare writes in C: a ratio to it holds the start-up as a
#   whole, the C library's, the C++ runtime's and the program's;
# - the streams floor, which makes the standard streams ready and writes the
#   greeting at once: what hello takes beyond it is the program's own work,
#   held to an absolute margin, which a ratio could not see beside the
#   runtime's far larger set-up.
# The variables that the suites read are described in common/Suites.cmake.

# shellcheck source=common/helpers.bash
source "$BATS_TEST_DIRNAME/../common/helpers.bash"

# needs_counted_build: skips the case where callgrind cannot count this
# build's instructions, or where what it would count is not the program's.
needs_counted_build() {
    needs valgrind valgrind "instructions cannot be counted"
    ((${#emulator[@]} == 0)) || skip "$HELLO is built for another machine, whose code valgrind cannot run"
    skip_if_instrumented "has a start-up of its own, which is not the program's"
}

# instructions PROGRAM: how many instructions one run of PROGRAM executes, as
# startup/count-instructions counts them for the benchmark too. It runs in a
# command substitution, where set -e does not hold, so a failure returns.
instructions() {
    local log=$BATS_TEST_TMPDIR/count.log
    "$BATS_TEST_DIRNAME/count-instructions" "$1" 2>"$log" ||
        { fail_case "expected startup/count-instructions to count a run of $1, saw:" "$(cat "$log")"; return 1; }
}

# The lines hold the start-up as a whole, with a margin: start-up grown by
# half (60,000 instructions more before main in the static build, 1,000,000
# in the shared one) is past them. startup/README.md gives the counts on each
# release.
@test "a run takes at most 4 times the floor's instructions when static, 21 times when shared" {
    local hello floor ratio most_percent
    needs_counted_build
    # The most that hello may take, in hundredths of the floor's count.
    most_percent=$([[ $HELLO_LINK == static ]] && echo 400 || echo 2100)
    hello=$(instructions "$HELLO")
    floor=$(instructions "$HELLO_FLOOR")
    ratio=$((hello * 100 / floor))
    ratio=$((ratio / 100)).$(printf '%02d' $((ratio % 100)))
    echo "# instructions, $HELLO_LINK link: hello $hello, floor $floor, $ratio times" >&3
    ((hello * 100 <= floor * most_percent)) ||
        fail_case "expected hello, linked $HELLO_LINK, to take at most $((most_percent / 100)) times the instructions" \
            "of the floor linked the same way, saw $hello against the floor's $floor: $ratio times"
}

# The program's own work, beyond the streams floor; the shared build's
# includes binding the runtime's functions that hello calls and the floor
# does not. Grown by 10,000 instructions (a std::string or a locale built on
# each call, say), it is past the margin. startup/README.md gives the counts on
# each release.
@test "a run takes at most 7,000 instructions beyond the streams floor when static, 19,000 when shared" {
    local hello floor own margin
    needs_counted_build
    : "${HELLO_STREAMS_FLOOR:?HELLO_STREAMS_FLOOR must name the streams floor built as hello is}"
    margin=$([[ $HELLO_LINK == static ]] && echo 7000 || echo 19000)
    hello=$(instructions "$HELLO")
    floor=$(instructions "$HELLO_STREAMS_FLOOR")
    own=$((hello - floor))
    echo "# instructions, $HELLO_LINK link: hello $hello, streams floor $floor, $own beyond it" >&3
    ((own <= margin)) ||
        fail_case "expected hello, linked $HELLO_LINK, to take at most $margin instructions more than the" \
            "streams floor linked the same way, saw $hello against the floor's $floor: $own more"
}

