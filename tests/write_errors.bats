#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# A greeting that cannot be written is reported, and the run fails.

# shellcheck source=helpers.bash
source "$BATS_TEST_DIRNAME/helpers.bash"

prerequisites() {
    needs_emulator
}

@test "a failed write is reported with its reason and exits 1" {
    assert_write_error "Bad file descriptor" "${hello[@]}" >&-
    assert_write_error "No space left on device" "${hello[@]}" >/dev/full
    assert_write_error "Bad file descriptor" "${hello[@]}" 1</dev/null
}

@test "a reader that has gone, with SIGPIPE ignored, is reported as a broken pipe" {
    open_pipe_without_reader
    assert_write_error "Broken pipe" env --ignore-signal=PIPE "${hello[@]}" 1>&"$gone"
}

@test "a reader that has gone, with SIGPIPE at its default, ends the run by SIGPIPE" {
    local status=0
    open_pipe_without_reader
    timeout "$limit" env --default-signal=PIPE "${hello[@]}" 1>&"$gone" 2>"$err" || status=$?
    assert_status $((128 + $(kill -l PIPE))) "$status" "$HELLO to a pipe without a reader"
    assert_bytes "standard error" "$err" "$BATS_TEST_TMPDIR/nothing" "$HELLO to a pipe without a reader"
}

@test "with standard output and standard error both closed it still exits 1" {
    local status=0
    timeout "$limit" "${hello[@]}" >&- 2>&- || status=$?
    assert_status 1 "$status" "$HELLO >&- 2>&-"
}

@test "a write that fails after earlier lines went out still fails the run" {
    local statuses
    # The file may grow to 12 bytes: the first two lines fit, the third does
    # not. The limit holds for every file the program writes, so its standard
    # error goes to a pipe.
    timeout "$limit" env --ignore-signal=XFSZ prlimit --fsize=12 "${hello[@]}" 2>&1 >"$out" | cat >"$err"
    statuses="${PIPESTATUS[*]}"
    assert_status "1 0" "$statuses" "$HELLO with a 12-byte file limit"
    assert_diagnostic "File too large" "$HELLO with a 12-byte file limit"
    printf 'hello\nhello\n' >"$BATS_TEST_TMPDIR/two-lines"
    assert_bytes "what reached the file" "$out" "$BATS_TEST_TMPDIR/two-lines" "$HELLO with a 12-byte file limit"
}
