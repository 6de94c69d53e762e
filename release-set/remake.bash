# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# What the suites that make a set again share (release-set/dist.bats,
# release-set/dist-kills.bats): whether make-set can, a copy of the set to make it
# again in, and whether that copy is left as it was.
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
