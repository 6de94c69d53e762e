#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# debian/ agrees with the build on the version, and with the sources on
# their copyright and license.

# shellcheck source=common/helpers.bash
source "$BATS_TEST_DIRNAME/../../common/helpers.bash"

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
    [[ $dated == ".TH ${hello_command^^} 1 $date "* ]] ||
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
