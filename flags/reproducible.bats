#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The same sources build the same binary, byte for byte, wherever they are:
# a copy built elsewhere, with the settings of the build under test, is the
# binary under test. The variables that the suites read are described in
# common/Suites.cmake.

# shellcheck source=common/helpers.bash
source "$BATS_TEST_DIRNAME/../common/helpers.bash"

prerequisites() {
    needs_reproducible
}

@test "a copy of the sources built in another folder gives the binary under test" {
    local copy=$BATS_TEST_TMPDIR/some/where/else
    "$HELLO_SOURCE_DIR/common/copy-sources" "$copy"
    { "$CMAKE" -S "$copy" -B "$copy/build" -G "$HELLO_GENERATOR" -C "$HELLO_SETTINGS" &&
        "$CMAKE" --build "$copy/build" --config "$HELLO_CONFIG" --target hello; } >"$out" 2>&1 ||
        fail_case "building the copy in $copy failed:" "$(cat "$out")"
    # Where the build folder puts hello, which a multi-config generator puts
    # in a folder of its configuration.
    copy=$copy/build/${HELLO#"$HELLO_BUILD_DIR"/}
    cmp -s "$HELLO" "$copy" ||
        fail_case "expected the same bytes in $copy as in $HELLO, saw these differ (offset, octal bytes):" \
            "$(c_locale cmp -l "$HELLO" "$copy" | head -n 20)"
}
