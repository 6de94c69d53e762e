#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# releases/release-chroot makes chroots of releases/table's releases alone.

# shellcheck source=releases/suites.bash
source "$BATS_TEST_DIRNAME/suites.bash"

@test "releases/release-chroot refuses a release that releases/table does not list" {
    local status=0
    "$top/releases/release-chroot" --make "$BATS_TEST_TMPDIR/chroot" no-such-release >"$out" 2>"$err" || status=$?
    [[ $status == 1 && ! -e $BATS_TEST_TMPDIR/chroot ]] &&
        grep -qx 'hello: releases/table has no release no-such-release' "$err" ||
        fail_case "expected releases/release-chroot to refuse no-such-release, status 1, with no chroot made;" \
            "saw status $status and:" "$(cat "$out" "$err")"
}
