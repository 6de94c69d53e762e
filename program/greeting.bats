#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The greeting is the same however the program is started.

# shellcheck source=common/helpers.bash
source "$BATS_TEST_DIRNAME/../common/helpers.bash"

prerequisites() {
    needs_emulator
}

@test "a plain run writes exactly the greeting and nothing else" {
    assert_greets "${hello[@]}"
}

@test "a pipe receives the same bytes as a file" {
    local statuses
    timeout "$run_timeout" "${hello[@]}" 2>"$err" | cat >"$out"
    statuses="${PIPESTATUS[*]}"
    assert_status "0 0" "$statuses" "$HELLO | cat"
    assert_bytes "what the pipe carried" "$out" "$greeting" "$HELLO | cat"
}

@test "arguments change nothing" {
    local many
    mapfile -t many < <(seq 5000)
    assert_greets "${hello[@]}" --help
    assert_greets "${hello[@]}" --version
    assert_greets "${hello[@]}" ''
    assert_greets "${hello[@]}" $'\xff\xfe' $'caf\xe9'
    assert_greets "${hello[@]}" "${many[@]}"
    # A caller may pass an empty program name. qemu-user hands the program
    # QEMU_ARGV0 as its name, not its own; run natively, that is one more
    # variable.
    assert_greets env QEMU_ARGV0= bash -c 'exec -a "" "$@"' bash "${hello[@]}"
}

@test "standard input is never read" {
    local silent
    assert_greets "${hello[@]}" <&-
    assert_greets "${hello[@]}" </dev/null
    assert_greets "${hello[@]}" </dev/zero
    # A pipe that stays open and never sends: reading it would wait forever.
    mkfifo "$BATS_TEST_TMPDIR/silent"
    exec {silent}<>"$BATS_TEST_TMPDIR/silent"
    assert_greets "${hello[@]}" <&"$silent"
    exec {silent}<&-
}

@test "the environment changes nothing" {
    assert_greets env -i "${hello[@]}"
    assert_greets env LC_ALL=C.UTF-8 LANG=C.UTF-8 "${hello[@]}"
    assert_greets env LC_ALL=xx_XX.NOWHERE LANG=xx_XX.NOWHERE LC_CTYPE=xx_XX "${hello[@]}"
}
