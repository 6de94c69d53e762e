#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# CPack makes a relocatable tarball of what installing gives, and debian/
# agrees with the build on the version and with the sources on the license.
# CPACK, HELLO_BUILD_DIR, HELLO_CONFIG, HELLO_MANUAL, HELLO_TARBALL (the
# tarball's name, less its suffix), HELLO_SOURCE_DIR and HELLO_VERSION come
# from CTest.

# shellcheck source=helpers.bash
source "$BATS_TEST_DIRNAME/helpers.bash"

@test "the tarball holds a stripped hello that works, its manual page and the license" {
    local status=0 top=$HELLO_TARBALL listing
    needs_emulator
    (cd "$BATS_TEST_TMPDIR" &&
        "$CPACK" --config "$HELLO_BUILD_DIR/CPackConfig.cmake" -C "$HELLO_CONFIG" -G TGZ -B packages) >"$err" 2>&1 ||
        status=$?
    assert_status 0 "$status" cpack -C "$HELLO_CONFIG" -G TGZ
    listing=$(tar -tzf "$BATS_TEST_TMPDIR/packages/$top.tar.gz" | grep -v '/$' | c_locale sort)
    [[ $listing == "$top/bin/hello"$'\n'"$top/share/doc/hello/LICENSE"$'\n'"$top/share/man/man1/hello.1" ]] ||
        fail_case "expected the tarball to hold bin/hello, share/doc/hello/LICENSE and share/man/man1/hello.1, saw:" \
            "$listing"
    tar -C "$BATS_TEST_TMPDIR" -xzf "$BATS_TEST_TMPDIR/packages/$top.tar.gz"
    assert_greets "${emulator[@]}" "$BATS_TEST_TMPDIR/$top/bin/hello"
    assert_stripped "$BATS_TEST_TMPDIR/$top/bin/hello"
    assert_bytes "the packaged license" "$BATS_TEST_TMPDIR/$top/share/doc/hello/LICENSE" \
        "$HELLO_SOURCE_DIR/LICENSES/MIT.txt" "the tarball"
}

@test "debian/changelog releases the version being built, on the date of the manual page" {
    local version date dated
    needs dpkg-parsechangelog dpkg-dev "debian/changelog cannot be read"
    version=$(c_locale dpkg-parsechangelog -l "$HELLO_SOURCE_DIR/debian/changelog" -S Version)
    [[ $version == "$HELLO_VERSION" ]] ||
        fail_case "expected debian/changelog to release $HELLO_VERSION, as project(VERSION) says, saw $version"
    # The day as the entry writes it, whatever its time zone.
    date=$(c_locale dpkg-parsechangelog -l "$HELLO_SOURCE_DIR/debian/changelog" -S Date | cut -d ' ' -f 2-4)
    date=$(c_locale date -d "$date" +%F)
    dated=$(grep '^\.TH ' "$HELLO_MANUAL")
    [[ $dated == ".TH HELLO 1 $date "* ]] ||
        fail_case "expected the manual page to be dated $date, as debian/changelog is, saw:" "$dated"
}

@test "debian/copyright states the copyright and license that the files do" {
    # Spelt in pieces, so that these lines are not taken for this file's own.
    local copyright=SPDX-FileCopyrightText license=SPDX-License-Identifier stated expected
    stated=$(cd "$HELLO_SOURCE_DIR" &&
        grep -rhE --exclude-dir=build --exclude-dir=.git --exclude-dir='obj-*' \
            "^[^[:alnum:]]*($copyright|$license): " . |
        sed 's/^[^[:alnum:]]*//' | c_locale sort -u)
    expected=$(sed -n "s/^Copyright: /$copyright: /p; s/^License: /$license: /p" \
        "$HELLO_SOURCE_DIR/debian/copyright" | c_locale sort -u)
    [[ $stated == "$expected" ]] ||
        fail_case "expected the files' SPDX lines to be what debian/copyright states:" "$expected" \
            "saw:" "$stated"
}
