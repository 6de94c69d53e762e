#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# documents/block, the one reader of a document's fenced block, which CI and
# the suites run the documents' commands through.

# shellcheck source=documents/documents.bash
source "$BATS_TEST_DIRNAME/documents.bash"

# block FIXTURE FIRST: documents/block's output of FIXTURE, a file of the
# case's, and FIRST in $out, its messages in $err, its status in $status.
block() {
    status=0
    "$HELLO_SOURCE_DIR/documents/block" "$BATS_TEST_TMPDIR/$1" "$2" >"$out" 2>"$err" || status=$?
}

@test "documents/block prints the first fenced block that begins with the line given, and fails where none does" {
    printf '%s\n' 'Text' '' '```sh' 'first' 'second line' '```' '' '```' 'other' 'inside' '```' \
        '1. An item:' '' '   ```sh' '   indented' '     deeper' '   ```' '' '```console' 'twice' 'one' '```' \
        '```' 'twice' 'two' '```' >"$BATS_TEST_TMPDIR/doc.md"
    for case in "first|first
second line" "indented|indented
  deeper" "twice|twice
one"; do
        block doc.md "${case%%|*}"
        [[ $status == 0 && $(cat "$out") == "${case#*|}" && ! -s $err ]] ||
            fail_case "expected block doc.md ${case%%|*} to print, and pass:" "${case#*|}" \
                "saw status $status and:" "$(cat "$out")" "$(cat "$err")"
    done
    # A line inside a block, a line outside any, a fence's own line.
    for first in inside Text '```sh'; do
        block doc.md "$first"
        [[ $status == 1 && ! -s $out && $(wc -l <"$err") == 1 && $(cat "$err") == "block: "* ]] ||
            fail_case "expected block doc.md $first to fail with one line block: ..., saw status $status and:" \
                "$(cat "$out")" "$(cat "$err")"
    done
}
