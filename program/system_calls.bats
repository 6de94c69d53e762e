#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The system calls a run makes, traced with strace: each line is handed to
# standard output in a write of its own, whatever standard output is, which
# is then closed and left alone; standard input is never touched; and a
# diagnostic leaves in one write, so that it cannot interleave with another
# process's output on a shared standard error.

# shellcheck source=common/helpers.bash
source "$BATS_TEST_DIRNAME/../common/helpers.bash"

prerequisites() {
    needs strace strace "system calls cannot be traced"
    needs_emulator
}

# traced SINK: the command that runs the program under strace, with input on
# offer, tracing its system calls to $BATS_TEST_TMPDIR/trace.SINK.
# LeakSanitizer cannot work under ptrace, so a sanitized build is traced
# without it; the other suites check for leaks.
traced() {
    printf '%q ' timeout "$run_timeout" env "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        strace -qq -s 256 -o "$BATS_TEST_TMPDIR/trace.$1" "${hello[@]}"
    printf '</dev/zero'
}

# writes_to FD SINK: the writes to descriptor FD in the trace of SINK.
writes_to() {
    grep -E "^(write|writev|pwrite64|pwritev2?|sendfile|splice)\\($1," "$BATS_TEST_TMPDIR/trace.$2" | tr -s ' ' || true
}

# check_writes SINK EXPECTED_FILE: the trace shows three writes of one line
# each to descriptor 1, then its close and no other call on it, and no read of
# descriptor 0, and the sink received the bytes of EXPECTED_FILE.
check_writes() {
    local sink=$1 trace=$BATS_TEST_TMPDIR/trace.$1 writes reads closed
    local expected=$'write(1, "hello\\n", 6) = 6\nwrite(1, "hello\\n", 6) = 6\nwrite(1, "hello\\n", 6) = 6'
    skip_if_instrumented "makes calls of its own at exit, on files that take descriptor 1 once the program has closed it"
    writes=$(writes_to 1 "$sink")
    reads=$(grep -E '^(read|readv|pread64|preadv2?)\(0,' "$trace") || true
    # The calls on descriptor 1, from its last write on.
    closed=$(tac "$trace" | sed '/^write(1, /q' | tac | grep -E '^[a-z0-9_]+\(1[,)]' | tr -s ' ')
    [[ $writes == "$expected" ]] ||
        fail_case "to a $sink: expected three writes of one line each to descriptor 1:" "$expected" \
            "saw:" "$writes"
    [[ $closed == "${expected##*$'\n'}"$'\nclose(1) = 0' ]] ||
        fail_case "to a $sink: expected the last write to descriptor 1 to be followed by its close alone:" \
            "${expected##*$'\n'}" "close(1) = 0" "saw:" "$closed"
    [[ -z $reads ]] ||
        fail_case "to a $sink: expected no read of descriptor 0, saw:" "$reads"
    assert_bytes "what the $sink received" "$out" "$2" "$HELLO to a $sink"
}

@test "to a file and to a pipe, each line is written on its own and standard input is not read" {
    local statuses status=0
    bash -c "$(traced file)" >"$out" || status=$?
    assert_status 0 "$status" "$HELLO to a file, traced"
    check_writes file "$greeting"

    bash -c "$(traced pipe)" | cat >"$out"
    statuses="${PIPESTATUS[*]}"
    assert_status "0 0" "$statuses" "$HELLO to a pipe, traced"
    check_writes pipe "$greeting"
}

@test "to a terminal, too, each line is written on its own" {
    local status=0
    needs script bsdutils "no terminal can be made for the program"
    # The terminal turns each line feed into a carriage return and line feed.
    script -qec "$(traced terminal)" /dev/null </dev/null >"$out" || status=$?
    assert_status 0 "$status" "$HELLO to a terminal, traced"
    printf 'hello\r\nhello\r\nhello\r\n' >"$BATS_TEST_TMPDIR/on-terminal"
    check_writes terminal "$BATS_TEST_TMPDIR/on-terminal"
}

@test "a failed write is reported in one write of the whole line to descriptor 2" {
    local status=0 writes line expected
    line=$(diagnostic "No space left on device")
    # strace shows the line feed escaped; the count is of bytes written.
    expected="write(2, \"$line\\n\", $((${#line} + 1))) = $((${#line} + 1))"
    bash -c "$(traced full) >/dev/full" 2>"$err" || status=$?
    assert_status 1 "$status" "$HELLO >/dev/full, traced"
    writes=$(writes_to 2 full)
    [[ $writes == "$expected" ]] ||
        fail_case "expected one write of the whole diagnostic to descriptor 2:" "$expected" "saw:" "$writes"
}
