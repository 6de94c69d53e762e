#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# What a kill of make-set leaves, at each of its moments: a suite of its
# own, whose runs of make-set take minutes. Its case skips where HELLO_DIST
# holds no set of the commit checked out. The variables that the suites
# read are described in common/Suites.cmake.

# shellcheck source=common/helpers.bash
source "$BATS_TEST_DIRNAME/../common/helpers.bash"
# shellcheck source=image/podman.bash
source "$BATS_TEST_DIRNAME/../image/podman.bash"
# shellcheck source=release-set/remake.bash
source "$BATS_TEST_DIRNAME/remake.bash"

prerequisites() {
    [[ -s $HELLO_DIST/SHA256SUMS ]] ||
        skip "$HELLO_DIST holds no release set: make one with cmake --build --preset release --target dist"
    bom=$HELLO_DIST/hello-$HELLO_VERSION.spdx.json
}

teardown() {
    end_stores "$BATS_TEST_TMPDIR"
}

# reached MOMENT LINE: whether LINE of make-set's output, or of the mv that
# the case puts on its PATH, shows that the run has come to MOMENT.
reached() {
    case $1 in
    building) [[ $2 == "hello: dist: building the "* ]] ;;
    image) [[ $2 == "hello: built "*", saved as "* ]] ;;
    complete) [[ $2 == "test mv "*": before -T -- $previous $previous.work/old" ]] ;;
    between) [[ $2 == "test mv "*": after -T -- $previous $previous.work/old" ]] ;;
    replaced) [[ $2 == "test mv "*": after -T -- $previous.work/set $previous" ]] ;;
    *) return 1 ;;
    esac
}

# run_until MOMENT: runs make-set on $previous in a process group of its
# own, the case's mv first on PATH, and kills the group with SIGKILL once
# the run has come to MOMENT (reached); the mvs before it go on. Its output,
# and the status it ended with, are kept in $out and $status.
run_until() {
    local fifo=$BATS_TEST_TMPDIR/said line pid said killed=""
    rm -f "$fifo"
    mkfifo "$fifo"
    : >"$out"
    setsid env PATH="$BATS_TEST_TMPDIR/bin:$PATH" "$HELLO_SOURCE_DIR/release-set/make-set" "$HELLO_BUILD_DIR" "$previous" \
        >"$fifo" 2>&1 &
    pid=$!
    exec {said}<"$fifo"
    # Its output ends when every process of the group has ended; a run
    # takes minutes, a line of it not five.
    while IFS= read -r -t 300 line <&"$said"; do
        echo "$line" >>"$out"
        if [[ -z $killed ]] && reached "$1" "$line"; then
            kill -KILL -- "-$pid"
            killed=yes
        elif [[ $line == "test mv "* ]]; then
            echo go >"$BATS_TEST_TMPDIR/go"
        fi
    done
    exec {said}<&-
    kill -KILL -- "-$pid" 2>/dev/null || true
    status=0
    wait "$pid" || status=$?
}

@test "SIGKILL at five moments, between the renames too, leaves the previous set whole with its signature, which the next run puts back" {
    local commit moment expected said now status
    needs_remake
    needs setsid util-linux "make-set cannot be run in a process group of its own"
    commit=$(jq -r '.packages[] | select(.name == "hello") | .sourceInfo | split(" ") | last' "$bom")
    [[ $commit == "$(git -C "$HELLO_SOURCE_DIR" rev-parse HEAD)" ]] ||
        skip "$HELLO_DIST is of $commit, not of the commit checked out, so a set made again would differ from it"
    # A set that was signed: a set made again with its SHA256SUMS keeps it.
    [[ -e $previous/SHA256SUMS.asc ]] || echo "a signature" >"$previous/SHA256SUMS.asc"
    contents "$previous" >"$BATS_TEST_TMPDIR/before"
    # An mv that says what it is about to do and what it has done, and waits
    # for a word from the case after each.
    mkdir "$BATS_TEST_TMPDIR/bin"
    mkfifo "$BATS_TEST_TMPDIR/go"
    printf '#!/bin/bash\necho "test mv $$: before $*" >&2\nread -r _ <%q\n%q "$@"\necho "test mv $$: after $*" >&2\nread -r _ <%q\n' \
        "$BATS_TEST_TMPDIR/go" "$(command -v mv)" "$BATS_TEST_TMPDIR/go" >"$BATS_TEST_TMPDIR/bin/mv"
    chmod +x "$BATS_TEST_TMPDIR/bin/mv"
    said=""
    # Each run, killed at its moment, then the next one, which finds what it
    # left, and a last run to the end.
    for moment in building image complete between replaced end; do
        run_until "$moment"
        if [[ -n $said ]]; then
            grep -qxF "$said" "$out" ||
                fail_case "after the kill, expected the next run to say: $said" "saw:" "$(cat "$out")"
        fi
        [[ $moment != end ]] || break
        ((status == 137)) || fail_case "expected make-set to be killed once $moment, saw status $status:" "$(cat "$out")"
        said="hello: dist: a run that was killed left $previous.work: removed it"
        if [[ $moment == between ]]; then
            [[ ! -e $previous ]] || fail_case "expected no set in $previous between the renames, saw:" "$(ls -la "$previous")"
            now=$(contents "$previous.work/old")
            said="hello: dist: a run that was killed left $previous.work: put back the set that it had moved to $previous.work/old in $previous, and removed the rest"
        else
            now=$(contents "$previous")
        fi
        [[ $now == "$(cat "$BATS_TEST_TMPDIR/before")" ]] ||
            fail_case "killed once $moment: expected the previous set whole, signature too:" "$(cat "$BATS_TEST_TMPDIR/before")" \
                "saw:" "$now"
    done
    ((status == 0)) || fail_case "expected the last run to make the set, saw status $status:" "$(cat "$out")"
    assert_previous_whole
}
