#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The same sources build the same binary, byte for byte, wherever they are.
# HELLO_SOURCE_DIR, HELLO_SETTINGS (the settings of the build under test, as a
# CMake cache script), HELLO_GENERATOR and CMAKE come from CTest.

# shellcheck source=helpers.bash
source "$BATS_TEST_DIRNAME/helpers.bash"

prerequisites() {
    [[ -z ${HELLO_SANITIZE:-} ]] ||
        skip "the sanitizers record the absolute path of each source file"
}

# build_copy DIR: copies the sources to DIR and builds them there as the
# build under test was built.
build_copy() {
    local dir=$1
    mkdir -p "$dir"
    tar -C "$HELLO_SOURCE_DIR" --exclude=./build --exclude=./.git -cf - . | tar -C "$dir" -xf -
    { "$CMAKE" -S "$dir" -B "$dir/build" -G "$HELLO_GENERATOR" -C "$HELLO_SETTINGS" &&
        "$CMAKE" --build "$dir/build" --target hello; } >"$dir.log" 2>&1 ||
        fail_case "building the copy in $dir failed:" "$(cat "$dir.log")"
}

@test "two copies in different folders build a byte-identical hello" {
    local one=$BATS_TEST_TMPDIR/one two=$BATS_TEST_TMPDIR/somewhere/else/two
    build_copy "$one"
    build_copy "$two"
    cmp -s "$one/build/hello" "$two/build/hello" ||
        fail_case "expected the same bytes from $one and $two, saw these differ (offset, octal bytes):" \
            "$(c_locale cmp -l "$one/build/hello" "$two/build/hello" | head -n 20)"
}
