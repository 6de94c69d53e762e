# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# What the dist suites (release-set/dist-*.bats, but dist-kills) share:
# every case skips where HELLO_DIST holds no set, or one of another commit
# or version than this build's. The variables that the suites read are
# described in common/Suites.cmake.
# shellcheck shell=bash disable=SC2034 # the files that source this one use the variables

# shellcheck source=common/helpers.bash
source "$BATS_TEST_DIRNAME/../common/helpers.bash"
# shellcheck source=image/podman.bash
source "$BATS_TEST_DIRNAME/../image/podman.bash"
# shellcheck source=release-set/remake.bash
source "$BATS_TEST_DIRNAME/remake.bash"

prerequisites() {
    # The case of stale sets (dist-sums.bats) makes its own.
    [[ $BATS_TEST_DESCRIPTION != "a set of another commit or version"* ]] || return 0
    [[ -s $HELLO_DIST/SHA256SUMS ]] ||
        skip "$HELLO_DIST holds no release set: make one with cmake --build --preset release --target dist"
    stale=$(stale_set "$HELLO_DIST")
    [[ -z $stale ]] || skip "$stale"
    sums=$HELLO_DIST/SHA256SUMS
    name=hello-$HELLO_VERSION
    bom=$HELLO_DIST/$name.spdx.json
}

teardown() {
    # Only the keyring that a case made (dist-signature.bats) is removed: a
    # GNUPGHOME that the caller set, a releaser's own, is left alone.
    if [[ -n ${keyring:-} ]]; then
        for home in "$keyring" "$keyring"/*/; do
            GNUPGHOME=$home gpgconf --kill all 2>/dev/null || true
        done
        rm -rf "$keyring"
    fi
    end_stores "$BATS_TEST_TMPDIR"
}

# The files that SHA256SUMS lists, a line each.
listed() {
    sed 's/^[0-9a-f]*  //' "$sums"
}
