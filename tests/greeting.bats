#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The greeting is the same however the program is started.

# shellcheck source=helpers.bash
source "$BATS_TEST_DIRNAME/helpers.bash"

@test "a plain run writes exactly the greeting and nothing else" {
    assert_greets "$HELLO"
}

@test "a pipe receives the same bytes as a file" {
    local statuses
    timeout "$limit" "$HELLO" 2>"$err" | cat >"$out"
    statuses="${PIPESTATUS[*]}"
    assert_status "0 0" "$statuses" "$HELLO | cat"
    assert_bytes "what the pipe carried" "$out" "$greeting" "$HELLO | cat"
}

@test "arguments change nothing" {
    local many
    mapfile -t many < <(seq 5000)
    assert_greets "$HELLO" --help
    assert_greets "$HELLO" --version
    assert_greets "$HELLO" ''
    assert_greets "$HELLO" $'\xff\xfe' $'caf\xe9'
    assert_greets "$HELLO" "${many[@]}"
    # A caller may pass an empty program name.
    # shellcheck disable=SC2016 # $0 is the inner shell's
    assert_greets bash -c 'exec -a "" "$0"' "$HELLO"
}

@test "standard input is never read" {
    local silent
    assert_greets "$HELLO" <&-
    assert_greets "$HELLO" </dev/null
    assert_greets "$HELLO" </dev/zero
    # A pipe that stays open and never sends: reading it would wait forever.
    mkfifo "$BATS_TEST_TMPDIR/silent"
    exec {silent}<>"$BATS_TEST_TMPDIR/silent"
    assert_greets "$HELLO" <&"$silent"
    exec {silent}<&-
}

@test "the environment changes nothing" {
    assert_greets env -i "$HELLO"
    assert_greets env LC_ALL=C.UTF-8 LANG=C.UTF-8 "$HELLO"
    assert_greets env LC_ALL=xx_XX.NOWHERE LANG=xx_XX.NOWHERE LC_CTYPE=xx_XX "$HELLO"
}
