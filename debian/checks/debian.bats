#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# debian/ agrees with the build on the version and the release's time, and
# with the sources on their copyright and license.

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

# configure_released STAMP: configures, in $BATS_TEST_TMPDIR/released, a
# project of one changelog entry dated STAMP that takes its release's time
# from common/ReleaseDate.cmake and writes it to the file times in its build
# folder as "HELLO_DATE HELLO_RELEASE_EPOCH HELLO_RELEASE_TIME"; what
# configuring printed goes to $out.
configure_released() {
    local project=$BATS_TEST_TMPDIR/released
    rm -rf "$project"
    mkdir -p "$project/debian"
    printf 'hello-thrice (%s) unstable; urgency=medium\n\n  * A release.\n\n -- A B <a@example.org>  %s\n' \
        "$HELLO_VERSION" "$1" >"$project/debian/changelog"
    # shellcheck disable=SC2016 # CMake expands them
    printf '%s\n' 'cmake_minimum_required(VERSION 3.25)' 'project(released NONE)' \
        "include($HELLO_SOURCE_DIR/common/ReleaseDate.cmake)" \
        'file(WRITE ${PROJECT_BINARY_DIR}/times "${HELLO_DATE} ${HELLO_RELEASE_EPOCH} ${HELLO_RELEASE_TIME}")' \
        >"$project/CMakeLists.txt"
    c_locale "$CMAKE" -S "$project" -B "$project/build" -G "$HELLO_GENERATOR" >"$out" 2>&1
}

# The day is the entry's, in its own zone; the time is in UTC. The leading
# zero of the day is optional, as deb-changelog(5) says.
@test "the release's day and time are the changelog entry's, in any zone, with a day of one digit" {
    local stamp day epoch time seen
    while IFS='|' read -r stamp day epoch time; do
        configure_released "$stamp" || fail_case "configuring with an entry dated $stamp failed:" "$(cat "$out")"
        seen=$(cat "$BATS_TEST_TMPDIR/released/build/times")
        [[ $seen == "$day $epoch $time" ]] ||
            fail_case "expected an entry dated $stamp to give the day, seconds and time \"$day $epoch $time\"," \
                "saw \"$seen\""
    done <<'STAMPS'
Sun, 20 Dec 2026 12:00:00 +0000|2026-12-20|1797768000|2026-12-20T12:00:00Z
Mon, 1 Feb 2027 00:30:00 +0545|2027-02-01|1801421100|2027-01-31T18:45:00Z
Tue, 29 Feb 2028 23:30:00 -1000|2028-02-29|1835515800|2028-03-01T09:30:00Z
Thu, 01 Jan 1970 00:00:00 +0000|1970-01-01|0|1970-01-01T00:00:00Z
STAMPS
    ! configure_released "Sun, 20 Dec 2026 12:00:00" ||
        fail_case "expected configuring with an entry that gives no zone to fail, saw it pass:" "$(cat "$out")"
    grep -q 'the newest entry of debian/changelog has no time and zone' "$out" ||
        fail_case "expected configuring with an entry that gives no zone to say so, saw:" "$(cat "$out")"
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
