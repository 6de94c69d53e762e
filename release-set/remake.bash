# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# What the suites that make a set again share (release-set/dist-failures.bats,
# release-set/dist-kills.bats): whether make-set can, a copy of the set to make it
# again in, and whether that copy is left as it was; whether a set is of
# this build's commit and version.
# shellcheck shell=bash

# needs_remake: skips the case where make-set cannot make the set again from
# this build: its sources must be a clean git work tree.
needs_remake() {
    needs git git "the set is made of a commit"
    git -C "$HELLO_SOURCE_DIR" rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
        skip "$HELLO_SOURCE_DIR is not a git work tree, and the set is made of a commit"
    git -C "$HELLO_SOURCE_DIR" diff-index --quiet HEAD -- 2>/dev/null ||
        skip "$HELLO_SOURCE_DIR has changes that are not committed, and make-set refuses it"
    previous=$BATS_TEST_TMPDIR/previous
    cp -R "$HELLO_DIST" "$previous"
    contents "$previous" >"$BATS_TEST_TMPDIR/before"
}

# contents FOLDER: the checksum of each file in FOLDER, a line each.
contents() {
    (cd "$1" && find . -type f -print0 | c_locale sort -z | xargs -0 sha256sum)
}

# assert_previous_whole: the set that was in place is there as it was, and
# no work folder is left.
assert_previous_whole() {
    local now
    now=$(contents "$previous")
    [[ $now == "$(cat "$BATS_TEST_TMPDIR/before")" ]] ||
        fail_case "expected the previous set left whole:" "$(cat "$BATS_TEST_TMPDIR/before")" "saw:" "$now"
    [[ ! -e $previous.work ]] || fail_case "expected no work folder left, saw:" "$(ls -la "$previous.work")"
}

# stale_set DIST: nothing where DIST holds a set of this build's version and
# commit (or where the build's commit cannot be told); else one line that
# says whose set it is, and how to make this build's.
stale_set() {
    local bill=$1/hello-$HELLO_VERSION.spdx.json commit own again="make it again with cmake --build --preset release --target dist"
    if [[ ! -e $bill ]]; then
        echo "$1 holds a set of another version than this build's $HELLO_VERSION: $again"
        return
    fi
    commit=$(grep -o 'the git commit [0-9a-f]\{40\}' "$bill" | head -n 1)
    if [[ -e $HELLO_SOURCE_DIR/.git ]]; then
        own=$(git -C "$HELLO_SOURCE_DIR" rev-parse HEAD 2>/dev/null) || return 0
    else
        own=$(grep -xE '[0-9a-f]{40}' "$HELLO_SOURCE_DIR/release-set/commit") || return 0
    fi
    [[ ${commit##* } == "$own" ]] || echo "$1 holds a set of the commit ${commit##* }, not this build's $own: $again"
}
