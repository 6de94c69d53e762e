#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# Installing puts the program, its manual page and its license where GNU tools
# go, and --strip leaves a binary without its symbol table. The variables
# that the suites read are described in common/Suites.cmake.

# shellcheck source=common/helpers.bash
source "$BATS_TEST_DIRNAME/../common/helpers.bash"

prerequisites() {
    needs_emulator
}

@test "install puts the command in bin, its manual page and its license under the prefix" {
    local prefix=$BATS_TEST_TMPDIR/prefix status=0 files expected
    local bin=bin/$hello_command page=share/man/man1/$hello_command.1
    "$CMAKE" --install "$HELLO_BUILD_DIR" --config "$HELLO_CONFIG" --prefix "$prefix" --strip >"$out" 2>"$err" ||
        status=$?
    assert_status 0 "$status" cmake --install "$HELLO_BUILD_DIR" --config "$HELLO_CONFIG" --prefix "$prefix" --strip
    files=$(cd "$prefix" && find . -type f | c_locale sort)
    expected=$(printf './%s\n' "$bin" share/doc/hello/LICENSE "$page" | c_locale sort)
    [[ $files == "$expected" ]] ||
        fail_case "expected $bin, share/doc/hello/LICENSE and $page under the prefix, saw:" "$files"
    assert_bytes "the installed manual page" "$prefix/$page" "$HELLO_MANUAL" "$prefix/$page"
    assert_greets "${emulator[@]}" "$prefix/$bin"
    assert_stripped "$prefix/$bin"
}
