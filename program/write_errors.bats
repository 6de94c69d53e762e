#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# A greeting that cannot be written is reported, and the run fails.

# shellcheck source=common/helpers.bash
source "$BATS_TEST_DIRNAME/../common/helpers.bash"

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
    timeout "$run_timeout" env --default-signal=PIPE "${hello[@]}" 1>&"$gone" 2>"$err" || status=$?
    assert_status $((128 + $(kill -l PIPE))) "$status" "$HELLO to a pipe without a reader"
    assert_bytes "standard error" "$err" "$BATS_TEST_TMPDIR/nothing" "$HELLO to a pipe without a reader"
}

@test "with standard output and standard error both closed it still exits 1" {
    local status=0
    timeout "$run_timeout" "${hello[@]}" >&- 2>&- || status=$?
    assert_status 1 "$status" "$HELLO >&- 2>&-"
}

# Writes that fail or fall short after some of the greeting went out, a row
# each: how they are made to, then the exit status, the diagnostic's reason
# (none for a run that succeeds) and what reaches standard output, as printf
# writes it. strace's injection counts every write, and one whose result it
# sets in place of an error is never made: a short first write of 3 bytes
# loses those, and the program must write the rest of the line, then the
# others.
inject='strace -f -qq -o /dev/null -e trace=write -e inject=write'
partial_writes=(
    # The file may grow to 12 bytes: the first two lines fit, the third
    # does not.
    "env --ignore-signal=XFSZ prlimit --fsize=12|1|File too large|hello\nhello\n"
    "$inject:error=ENOSPC:when=2|1|No space left on device|hello\n"
    "$inject:error=ENOSPC:when=3|1|No space left on device|hello\nhello\n"
    "$inject:retval=3:when=1|0||lo\nhello\nhello\n"
)

@test "a write that fails after earlier lines went out fails the run, and a short one is completed" {
    local row runner expected_status reason written statuses what
    skip_if_instrumented "makes writes of its own, which the limit or the injection would fail or count"
    for row in "${partial_writes[@]}"; do
        IFS='|' read -r runner expected_status reason written <<<"$row"
        read -ra runner <<<"$runner"
        what="${runner[-1]}: $HELLO"
        if [[ ${runner[0]} == strace ]]; then
            needs strace strace "a failed or short write cannot be injected"
            ((${#emulator[@]} == 0)) || skip "the injection would fail the emulator's own writes"
        fi
        # A limit on the file's size holds for every file the program
        # writes, so its standard error goes to a pipe.
        timeout "$run_timeout" "${runner[@]}" "${hello[@]}" 2>&1 >"$out" | cat >"$err"
        statuses="${PIPESTATUS[*]}"
        assert_status "$expected_status 0" "$statuses" "$what"
        if [[ -n $reason ]]; then
            assert_diagnostic "$reason" "$what"
        else
            assert_bytes "standard error" "$err" "$BATS_TEST_TMPDIR/nothing" "$what"
        fi
        # shellcheck disable=SC2059 # the row gives the format
        printf "$written" >"$BATS_TEST_TMPDIR/written"
        assert_bytes "what reached standard output" "$out" "$BATS_TEST_TMPDIR/written" "$what"
    done
}

# mount_failing_fs: serves failing_fs.py's file system on $fs, keeping what
# its files receive in $store; skips where FUSE cannot be mounted here.
mount_failing_fs() {
    local served ready=
    fs=$BATS_TEST_TMPDIR/fs store=$BATS_TEST_TMPDIR/store
    needs python3 python3 "the FUSE file system cannot be served"
    [[ -r /dev/fuse && -w /dev/fuse ]] || skip "/dev/fuse cannot be opened here, so no FUSE file system can be served"
    mkdir "$fs" "$store"
    # The server holds no descriptor of bats', which waits for them to close.
    exec {served}< <(exec python3 "$BATS_TEST_DIRNAME/failing_fs.py" "$fs" "$store" 2>"$BATS_TEST_TMPDIR/fs.log" 3>&-)
    read -r -t "$run_timeout" -u "$served" ready || true
    exec {served}<&-
    [[ $ready == mounted ]] || {
        grep -q '^failing_fs: mount ' "$BATS_TEST_TMPDIR/fs.log" &&
            skip "FUSE cannot be mounted here: $(cat "$BATS_TEST_TMPDIR/fs.log")"
        fail_case "expected the FUSE server to mount $fs, saw:" "$(cat "$BATS_TEST_TMPDIR/fs.log")"
    }
}

# Whatever the outcome, nothing stays mounted.
teardown() {
    if [[ -d $BATS_TEST_TMPDIR/fs ]]; then
        python3 "$BATS_TEST_DIRNAME/failing_fs.py" --unmount "$BATS_TEST_TMPDIR/fs"
    fi
}

# "${to_file[@]}" FILE CMD...: runs CMD with standard output on FILE, held
# by CMD alone: timeout, in front of CMD, would close it too and report the
# same error.
# shellcheck disable=SC2016 # the inner shell expands them
to_file=(bash -c 'exec "$@" >"$0"')

@test "an error that the file system reports only when the file is closed fails the run" {
    local case name reason status=0
    mount_failing_fs
    for case in 'quota:Disk quota exceeded' 'eio:Input/output error'; do
        name=${case%%:*} reason=${case#*:}
        assert_write_error "$reason" "${to_file[@]}" "$fs/$name" "${hello[@]}"
        assert_bytes "what reached $name" "$store/$name" "$greeting" "$HELLO >$name"
    done
    # A write that fails is reported once, not again by the close.
    assert_write_error "No space left on device" "${to_file[@]}" "$fs/full" "${hello[@]}"
    timeout "$run_timeout" "${to_file[@]}" "$fs/fine" "${hello[@]}" 2>"$err" || status=$?
    assert_status 0 "$status" "$HELLO >fine"
    assert_bytes "standard error" "$err" "$BATS_TEST_TMPDIR/nothing" "$HELLO >fine"
    assert_bytes "what reached fine" "$store/fine" "$greeting" "$HELLO >fine"
}

@test "a failed close of standard output is reported with its reason" {
    needs strace strace "a failed close cannot be injected"
    [[ ${HELLO_LINK:-shared} == static ]] ||
        skip "the dynamic loader closes files before main, which the injection would fail"
    ((${#emulator[@]} == 0)) || skip "the injection would fail the emulator's own closes"
    assert_write_error "Input/output error" strace -qq -o /dev/null -e trace=close -e inject=close:error=EIO \
        "$HELLO" >"$out"
    assert_bytes "standard output" "$out" "$greeting" "$HELLO, its close failed"
}

@test "a failed write is reported when memory is short" {
    local tunable=GLIBC_TUNABLES=glibc.malloc.top_pad=0x100000000000 kib status started=0
    [[ ${HELLO_LINK:-shared} == shared ]] ||
        skip "a static build's C library cannot start without a heap, so only the shared build is judged"
    skip_if_instrumented "needs memory of its own (an allocator, or the counters' buffers at exit), which the shortage would fail"
    # The C library's allocator asks for more than any heap can grow by. Under
    # qemu-user the setting is the guest's alone, and a 32-bit guest's heap
    # can always grow by as much as its allocator can ask for.
    if ((${#emulator[@]})); then
        [[ $(od -An -tu1 -j4 -N1 "$HELLO") == *2 ]] ||
            skip "under qemu-user, a 32-bit program's allocator cannot be made to ask for too much"
        tunable=QEMU_SET_ENV=$tunable
    fi
    assert_write_error "No space left on device" env "$tunable" "${hello[@]}" >/dev/full
    ((${#emulator[@]} == 0)) || return 0
    # A limit on the data segment; under the lowest the loader cannot start
    # the program and exits 127.
    for kib in $(seq 160 8 328); do
        status=0
        timeout "$run_timeout" prlimit --data=$((kib * 1024)) "$HELLO" >/dev/full 2>"$err" || status=$?
        ((status == 127)) && continue
        started=1
        assert_status 1 "$status" "$HELLO >/dev/full with $kib KiB of data"
        assert_diagnostic "No space left on device" "$HELLO >/dev/full with $kib KiB of data"
    done
    ((started)) || fail_case "expected $HELLO to start under some data limit from 160 to 328 KiB; it never did"
}
