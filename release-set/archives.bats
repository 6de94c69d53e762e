#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The release set's tarball and source archive (release-set/make-set), against this
# build: the tarball is what installing it gives, stripped, and hello builds
# from the source archive. Every case skips where HELLO_DIST holds no set,
# or one of another commit or version than this build's.

# shellcheck source=common/helpers.bash
source "$BATS_TEST_DIRNAME/../common/helpers.bash"
# shellcheck source=release-set/remake.bash
source "$BATS_TEST_DIRNAME/remake.bash"

prerequisites() {
    [[ -s $HELLO_DIST/SHA256SUMS ]] ||
        skip "$HELLO_DIST holds no release set: make one with cmake --build --preset release --target dist"
    stale=$(stale_set "$HELLO_DIST")
    [[ -z $stale ]] || skip "$stale"
}

@test "the tarball holds what installing gives, and the linked libraries' notice: a stripped hello that works" {
    local status=0 top=$HELLO_TARBALL tarball=$HELLO_DIST/$HELLO_TARBALL.tar.gz listing installed file
    local bin=$top/bin/$hello_command page=$top/share/man/man1/$hello_command.1 license=$top/share/doc/hello/LICENSE
    [[ $HELLO_LINK == static ]] || skip "this build links hello $HELLO_LINK, and the set has tarballs of static builds alone"
    [[ -f $tarball ]] || fail_case "expected $tarball, as this build links hello static, saw:" "$(ls "$HELLO_DIST")"
    needs_emulator
    listing=$(tar -tzf "$tarball" | grep -v '/$' | c_locale sort)
    for file in "$bin" "$page" "$license"; do
        grep -qxF "$file" <<<"$listing" ||
            fail_case "expected the tarball to hold ${file#"$top"/}, saw:" "$listing"
    done
    "$CMAKE" --install "$HELLO_BUILD_DIR" --config "$HELLO_CONFIG" --prefix "$BATS_TEST_TMPDIR/installed/$top" \
        >"$out" 2>&1 || status=$?
    assert_status 0 "$status" cmake --install "$HELLO_BUILD_DIR"
    # Beside hello's license, the notice and the licenses of what it links in.
    cp -R -- "$HELLO_LINKED_DIR/." "$BATS_TEST_TMPDIR/installed/$top/share/doc/hello/"
    installed=$(cd "$BATS_TEST_TMPDIR/installed" && find "$top" ! -type d | c_locale sort)
    [[ $listing == "$installed" ]] ||
        fail_case "expected the tarball to hold what installing gives, and the files of $HELLO_LINKED_DIR:" \
            "$installed" "saw:" "$listing"
    tar -C "$BATS_TEST_TMPDIR" -xzf "$tarball"
    assert_greets "${emulator[@]}" "$BATS_TEST_TMPDIR/$bin"
    assert_stripped "$BATS_TEST_TMPDIR/$bin"
    assert_bytes "the packaged license" "$BATS_TEST_TMPDIR/$license" "$HELLO_SOURCE_DIR/LICENSES/MIT.txt" "the tarball"
}

@test "the source archive, unpacked, builds a hello that greets" {
    local unpacked=$BATS_TEST_TMPDIR/unpacked name=hello-$HELLO_VERSION
    needs xz xz-utils "the source archive cannot be read"
    needs_emulator
    mkdir -p "$unpacked"
    tar -C "$unpacked" -xJf "$HELLO_DIST/$name.tar.xz"
    { "$CMAKE" -S "$unpacked/$name" -B "$unpacked/build" -G "$HELLO_GENERATOR" -C "$HELLO_SETTINGS" &&
        "$CMAKE" --build "$unpacked/build" --config "$HELLO_CONFIG" --target hello; } >"$out" 2>&1 ||
        fail_case "building the unpacked source archive failed:" "$(cat "$out")"
    assert_greets "${emulator[@]}" "$unpacked/build/${HELLO#"$HELLO_BUILD_DIR"/}"
}
