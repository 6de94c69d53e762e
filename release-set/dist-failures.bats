#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# Where make-set stops: sources it refuses, a tool missing, an interrupt.
# Two of its cases make the set again (remake.bash), which takes minutes
# under an emulator.

# shellcheck source=release-set/dist.bash
source "$BATS_TEST_DIRNAME/dist.bash"

# make_set_refuses SOURCE: make-set, given a build folder whose sources are
# SOURCE, stops with one line and makes no set.
make_set_refuses() {
    local status=0 build=$BATS_TEST_TMPDIR/build
    mkdir -p "$build"
    printf 'version %s\nsource %s\nepoch 0\n' "$HELLO_VERSION" "$1" >"$build/dist.facts"
    "$HELLO_SOURCE_DIR/release-set/make-set" "$build" "$build/set" >"$out" 2>"$err" || status=$?
    assert_status 1 "$status" release-set/make-set
    [[ $(wc -l <"$err") == 1 && ! -s $out && ! -e $build/set ]] ||
        fail_case "expected one line on standard error and no set, saw:" "$(cat "$out" "$err")" "$(ls -A "$build")"
}

@test "make-set refuses sources that are neither a clean git work tree nor an unpacked source archive" {
    local tree=$BATS_TEST_TMPDIR/tree case expected
    for tool in podman:podman jq:jq ld.lld:lld xz:xz-utils git:git; do
        needs "${tool%%:*}" "${tool#*:}" "make-set would stop at it first"
    done
    for case in "a tree with no commit named" "a git work tree with a change not committed"; do
        rm -rf "$tree"
        mkdir -p "$tree/release-set"
        cp "$HELLO_SOURCE_DIR/release-set/commit" "$tree/release-set/commit"
        # As git holds it, before git archive writes the commit in it.
        # shellcheck disable=SC2016 # the line is written as it is
        sed -i 's/^[0-9a-f]\{40\}$/$Format:%H$/' "$tree/release-set/commit"
        expected="is neither a git work tree nor an unpacked source archive"
        if [[ $case == *git* ]]; then
            git -C "$tree" init -q && git -C "$tree" add -A &&
                git -C "$tree" -c user.name=tests -c user.email=tests@example.org commit -qm tree
            echo changed >>"$tree/release-set/commit"
            expected="has changes that are not committed"
        fi
        make_set_refuses "$tree"
        grep -q "^hello: dist: $tree $expected" "$err" ||
            fail_case "$case: expected make-set to say that $tree $expected, saw:" "$(cat "$err")"
    done
}

@test "with a tool that a build runs missing from PATH (an emulator, ninja, a strip), make-set says so in one line and leaves the previous set whole" {
    local cross="" triplet="" bin folder tool hidden command package status
    needs_remake
    # shellcheck source=targets/targets.bash
    source "$HELLO_SOURCE_DIR/targets/targets.bash"
    for preset in $(targets_static_here); do
        target preset "$preset"
        if [[ $target_emulator != - ]]; then
            cross=$target_emulator triplet=$target_triplet
            break
        fi
    done
    [[ -n $cross ]] || skip "no architecture that links static here is built across"
    # What is hidden (a pattern of names), the command named, its package.
    for hidden in "qemu-* $cross qemu-user" "ninja ninja ninja-build" \
        "$triplet-strip $triplet-strip binutils-${triplet//_/-}"; do
        read -r hidden command package <<<"$hidden"
        # Every command of PATH but those.
        bin=$BATS_TEST_TMPDIR/without-$command
        mkdir "$bin"
        IFS=: read -ra folders <<<"$PATH"
        for folder in "${folders[@]}"; do
            for tool in "$folder"/*; do
                # shellcheck disable=SC2053 # a pattern
                [[ -x $tool && ! -e $bin/${tool##*/} && ${tool##*/} != $hidden ]] && ln -s "$tool" "$bin/${tool##*/}"
            done
        done
        status=0
        PATH=$bin c_locale "$HELLO_SOURCE_DIR/release-set/make-set" "$HELLO_BUILD_DIR" "$previous" >"$out" 2>"$err" || status=$?
        assert_status 1 "$status" make-set with no "$command"
        [[ $(cat "$err") == "hello: dist: $command is missing: install the Debian package $package" ]] ||
            fail_case "expected one line naming $command and $package, saw:" "$(cat "$err")"
        assert_previous_whole
    done
}

@test "an interrupt once make-set has begun leaves the previous set whole and no work folder" {
    local fifo=$BATS_TEST_TMPDIR/said line pid status=0 begun=""
    needs_remake
    needs setsid util-linux "make-set cannot be run in a process group of its own"
    mkfifo "$fifo"
    # Its own process group, which the interrupt goes to, as a terminal's
    # Ctrl-C does; and SIGINT handled, which a command that a script puts in
    # the background otherwise ignores.
    setsid env --default-signal=INT "$HELLO_SOURCE_DIR/release-set/make-set" "$HELLO_BUILD_DIR" "$previous" >"$fifo" 2>&1 &
    pid=$!
    exec {said}<"$fifo"
    # Waits for the first build, which begins once the work folder is made
    # and the source archive is in it, for two minutes at most.
    while IFS= read -r -t 120 line <&"$said"; do
        echo "$line" >>"$out"
        if [[ $line == "hello: dist: building the "* ]]; then
            begun=yes
            break
        fi
    done
    [[ -n $begun && -d $previous.work ]] || {
        kill -KILL -- "-$pid" 2>/dev/null || true
        fail_case "expected make-set to begin a build in $previous.work, saw:" "$(cat "$out")"
    }
    kill -INT -- "-$pid"
    # Its output ends when every process of the group has ended.
    while IFS= read -r -t 120 line <&"$said"; do
        echo "$line" >>"$out"
    done
    exec {said}<&-
    wait "$pid" || status=$?
    # 128 + SIGINT's 2, as its trap of the interrupt exits.
    ((status == 130)) || fail_case "expected make-set to exit with status 130 on the interrupt, saw $status:" "$(cat "$out")"
    assert_previous_whole
}
