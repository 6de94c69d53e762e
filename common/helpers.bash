# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# Shared by the suites. HELLO names the program under test, and
# HELLO_EMULATOR the command that runs it here; common/Suites.cmake describes
# these and the other variables that the suites read.
# shellcheck shell=bash
: "${HELLO:?HELLO must name the program under test}"
read -ra emulator <<<"${HELLO_EMULATOR:-}"
# The command that runs the program here.
# shellcheck disable=SC2034 # the suites run it
hello=("${emulator[@]}" "$HELLO")
# The name the command is built and installed under, and its manual page:
# the program's file name, which its diagnostic gives too.
# shellcheck disable=SC2034 # the suites read it
hello_command=${HELLO##*/}

# Every run is bounded, so a program that waits fails instead of hanging:
# the seconds a run may take.
run_timeout=10

setup() {
    out=$BATS_TEST_TMPDIR/out
    err=$BATS_TEST_TMPDIR/err
    greeting=$BATS_TEST_TMPDIR/greeting
    printf 'hello\nhello\nhello\n' >"$greeting"
    : >"$BATS_TEST_TMPDIR/nothing"
    # A suite that needs a tool defines prerequisites, which skips each case
    # where the tool is missing.
    if declare -F prerequisites >/dev/null; then
        prerequisites
    fi
}

# needs COMMAND PACKAGE WHAT: skips the case, saying WHAT cannot be done,
# where COMMAND (from the Debian package PACKAGE) is not installed.
needs() {
    command -v "$1" >/dev/null || skip "$1 is not installed (Debian package $2): $3"
}

# needs_emulator: skips the case where the program is built for another
# machine and the emulator that runs it here is missing.
needs_emulator() {
    ((${#emulator[@]} == 0)) ||
        needs "${emulator[0]}" qemu-user-static "$HELLO is built for another machine and cannot run"
}

# needs_reproducible: skips the case where the build under test records its
# folders, so that the same sources built elsewhere differ from it.
needs_reproducible() {
    skip_if_instrumented "records the absolute path of each source file"
    [[ $HELLO_CONFIG == @(Release|RelWithDebInfo|MinSizeRel) ]] ||
        skip "a $HELLO_CONFIG build records its folders, so that a debugger finds the sources"
}

# needs_static_build: skips the case for a build configured shared.
needs_static_build() {
    [[ $HELLO_LINK == static ]] ||
        skip "this build is linked shared; the start-up of the static build is what is judged"
}

# skip_if_instrumented WHY: skips the case where the build is instrumented
# (sanitizers, coverage: HELLO_INSTRUMENTED, from flags/WarningsAndHardening.cmake),
# saying why the instrumentation spoils it: it WHY.
skip_if_instrumented() {
    [[ -z ${HELLO_INSTRUMENTED:-} ]] || skip "this build's instrumentation ($HELLO_INSTRUMENTED) $1"
}

# c_locale CMD...: runs CMD in the C locale, so that its output reads the
# same whatever language the user has chosen.
c_locale() {
    env -u LANGUAGE LC_ALL=C "$@"
}

# Messages go to standard error: some cases send standard output elsewhere.
fail_case() {
    printf '%s\n' "$@" >&2
    return 1
}

# A short name for the command of a case; some have thousands of arguments.
label() {
    local words="$*"
    printf '%s' "${words:0:100}"
}

# assert_status EXPECTED SEEN CASE...
assert_status() {
    local expected=$1 seen=$2
    shift 2
    [[ $seen == "$expected" ]] ||
        fail_case "$(label "$@"): expected exit status $expected, saw $seen" \
            "standard error was:" "$(cat "$err" 2>/dev/null)"
}

# assert_bytes WHAT FILE EXPECTED_FILE CASE...: FILE holds exactly the bytes of EXPECTED_FILE.
assert_bytes() {
    local what=$1 file=$2 expected=$3
    shift 3
    cmp -s "$file" "$expected" ||
        fail_case "$(label "$@"): $what differs" \
            "expected:" "$(c_locale od -An -c "$expected")" \
            "saw:" "$(c_locale od -An -c "$file")"
}

# assert_greets CMD...: CMD writes exactly the greeting to standard output,
# nothing to standard error, and exits with status 0.
assert_greets() {
    local status=0
    timeout "$run_timeout" "$@" >"$out" 2>"$err" || status=$?
    assert_status 0 "$status" "$@"
    assert_bytes "standard output" "$out" "$greeting" "$@"
    assert_bytes "standard error" "$err" "$BATS_TEST_TMPDIR/nothing" "$@"
}

# assert_write_error REASON CMD...: with standard output as the caller has
# set it up, CMD exits with status 1 after one diagnostic line giving REASON.
assert_write_error() {
    local reason=$1 status=0
    shift
    timeout "$run_timeout" "$@" 2>"$err" || status=$?
    assert_status 1 "$status" "$@"
    assert_diagnostic "$reason" "$@"
}

# diagnostic REASON: the line that reports a failed write with REASON, which
# names the command as it is built.
diagnostic() {
    printf '%s: write error: %s\n' "$hello_command" "$1"
}

# assert_diagnostic REASON CASE...: standard error, kept in $err, is the one
# diagnostic line giving REASON.
assert_diagnostic() {
    local reason=$1
    shift
    diagnostic "$reason" >"$BATS_TEST_TMPDIR/diagnostic"
    assert_bytes "standard error" "$err" "$BATS_TEST_TMPDIR/diagnostic" "$@"
}

# assert_stripped FILE: FILE has no symbol table; skips where readelf is missing.
assert_stripped() {
    local sections
    needs readelf binutils "whether $1 is stripped cannot be told"
    sections=$(c_locale readelf -SW "$1") || fail_case "readelf could not read the sections of $1:" "$sections"
    ! grep ' \.symtab ' <<<"$sections" || fail_case "expected $1 to be stripped, saw the symbol table above"
}

# Opens descriptor $gone for writing on a pipe whose reader has already gone,
# so a write to it fails every time, without a race.
open_pipe_without_reader() {
    local fifo=$BATS_TEST_TMPDIR/fifo reader
    mkfifo "$fifo"
    # Opening for reading and writing does not block; it holds the read end
    # just long enough to open the write end.
    exec {reader}<>"$fifo"
    # shellcheck disable=SC2034 # the caller writes to it
    exec {gone}>"$fifo"
    exec {reader}<&-
}

# changelog_time FORMAT: the newest changelog entry's time, in UTC.
changelog_time() {
    local stamp
    needs dpkg-parsechangelog dpkg-dev "debian/changelog cannot be read"
    stamp=$(c_locale dpkg-parsechangelog -l "$HELLO_SOURCE_DIR/debian/changelog" -S Timestamp)
    TZ=UTC0 c_locale date -d "@$stamp" "+$1"
}
