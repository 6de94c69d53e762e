#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# CPack makes a relocatable tarball of what installing gives, and a source
# archive of the tracked files, from which hello builds.

# shellcheck source=common/helpers.bash
source "$BATS_TEST_DIRNAME/../common/helpers.bash"

@test "the tarball holds a stripped hello that works, its manual page and the license" {
    local status=0 top=$HELLO_TARBALL listing expected
    local bin=$top/bin/$hello_command page=$top/share/man/man1/$hello_command.1
    needs_emulator
    (cd "$BATS_TEST_TMPDIR" &&
        "$CPACK" --config "$HELLO_BUILD_DIR/CPackConfig.cmake" -C "$HELLO_CONFIG" -G TGZ -B packages) >"$err" 2>&1 ||
        status=$?
    assert_status 0 "$status" cpack -C "$HELLO_CONFIG" -G TGZ
    listing=$(tar -tzf "$BATS_TEST_TMPDIR/packages/$top.tar.gz" | grep -v '/$' | c_locale sort)
    expected=$(printf '%s\n' "$bin" "$top/share/doc/hello/LICENSE" "$page" | c_locale sort)
    [[ $listing == "$expected" ]] ||
        fail_case "expected the tarball to hold ${bin#"$top"/}, share/doc/hello/LICENSE and ${page#"$top"/}, saw:" \
            "$listing"
    tar -C "$BATS_TEST_TMPDIR" -xzf "$BATS_TEST_TMPDIR/packages/$top.tar.gz"
    assert_greets "${emulator[@]}" "$BATS_TEST_TMPDIR/$bin"
    assert_stripped "$BATS_TEST_TMPDIR/$bin"
    assert_bytes "the packaged license" "$BATS_TEST_TMPDIR/$top/share/doc/hello/LICENSE" \
        "$HELLO_SOURCE_DIR/LICENSES/MIT.txt" "the tarball"
}

@test "the source archive holds the tracked files alone, and builds a hello that greets" {
    local tree=$BATS_TEST_TMPDIR/tree unpacked=$BATS_TEST_TMPDIR/unpacked name=hello-$HELLO_VERSION-Source
    local tracked listing
    needs git git "the tracked files cannot be listed"
    needs xz xz-utils "the source archive cannot be read"
    needs_emulator
    git -C "$HELLO_SOURCE_DIR" rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
        skip "$HELLO_SOURCE_DIR is not a git work tree, so it has no tracked files to pack"
    # A copy of the tracked files, tracked again, beside files that git does
    # not track: a build folder of another name and a stray file.
    mkdir -p "$tree/build-other" "$unpacked"
    git -C "$HELLO_SOURCE_DIR" ls-files -z | (cd "$HELLO_SOURCE_DIR" && tar --null -T - -cf -) | tar -C "$tree" -xf -
    git -C "$tree" init -q && git -C "$tree" add -A
    touch "$tree/stray" "$tree/build-other/left-over"
    { "$CMAKE" -S "$tree" -B "$tree/build-other" -G "$HELLO_GENERATOR" -C "$HELLO_SETTINGS" &&
        (cd "$tree/build-other" && "$CPACK" --config CPackSourceConfig.cmake); } >"$out" 2>&1 ||
        fail_case "making the source archive failed:" "$(cat "$out")"
    tracked=$(git -C "$tree" ls-files | c_locale sort)
    listing=$(tar -tJf "$tree/build-other/$name.tar.xz" | grep -v '/$' | sed "s|^$name/||" | c_locale sort)
    [[ $listing == "$tracked" ]] ||
        fail_case "expected the source archive to hold the tracked files alone:" "$tracked" "saw:" "$listing"
    tar -C "$unpacked" -xJf "$tree/build-other/$name.tar.xz"
    { "$CMAKE" -S "$unpacked/$name" -B "$unpacked/build" -G "$HELLO_GENERATOR" -C "$HELLO_SETTINGS" &&
        "$CMAKE" --build "$unpacked/build" --config "$HELLO_CONFIG" --target hello; } >"$out" 2>&1 ||
        fail_case "building the unpacked source archive failed:" "$(cat "$out")"
    assert_greets "${emulator[@]}" "$unpacked/build/${HELLO#"$HELLO_BUILD_DIR"/}"
}
