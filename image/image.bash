# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# What the image suites that judge a built image share: the image, built by
# each such suite in its own podman store, and the checks of it. They build
# in the one build folder, so they take ctest's lock image (Image.cmake).
# podman runs with the machine's settings, or those that CONTAINERS_CONF
# names; the cases keep what they build in stores of their own.
# shellcheck shell=bash

# shellcheck source=common/helpers.bash
source "$BATS_TEST_DIRNAME/../common/helpers.bash"
# shellcheck source=image/podman.bash
source "$BATS_TEST_DIRNAME/../image/podman.bash"
# shellcheck source=targets/targets.bash
source "$BATS_TEST_DIRNAME/../targets/targets.bash"

# The image is built once for the suite, by the target that users run.
setup_file() {
    local status=0
    use_store "$BATS_FILE_TMPDIR/store"
    if [[ -n ${HELLO_NO_IMAGE:-} ]] || ! command -v "$HELLO_PODMAN" >/dev/null; then
        return 0
    fi
    "$CMAKE" --build "$HELLO_BUILD_DIR" --config "$HELLO_CONFIG" --target image \
        >"$BATS_FILE_TMPDIR/build.log" 2>&1 || status=$?
    echo "$status" >"$BATS_FILE_TMPDIR/build.status"
}

# The suite's stores are ended, and left removable, after each case.
teardown() {
    end_stores "$BATS_RUN_TMPDIR"
}

teardown_file() {
    end_stores "$BATS_RUN_TMPDIR"
}

# Where the build makes no image, the cases of the image skip; the case of
# the reason (image-none.bats) runs there instead.
needs_image() {
    [[ -z ${HELLO_NO_IMAGE:-} ]] || skip "this build makes no image: $HELLO_NO_IMAGE"
    needs "$HELLO_PODMAN" podman "the image cannot be built"
    [[ $(cat "$BATS_FILE_TMPDIR/build.status") == 0 ]] ||
        fail_case "expected the image target to build $HELLO_IMAGE, saw it fail:" "$(cat "$BATS_FILE_TMPDIR/build.log")"
}

# image_digest ARCHIVE: $digest is the digest of the manifest of
# $HELLO_IMAGE in ARCHIVE.
image_digest() {
    needs jq jq "the archive's index cannot be read"
    digest=$(archive_digest "$1" "$HELLO_IMAGE")
    [[ $digest == sha256:* ]] ||
        fail_case "expected $1 to name $HELLO_IMAGE in its index, saw:" "$(tar -xOf "$1" index.json)"
}

# image_arch: the OCI name of the architecture that hello is built for: that
# of the platform of the build's row of targets/table.
image_arch() {
    target processor "$HELLO_PROCESSOR" ||
        fail_case "expected targets/table to have a row for $HELLO_PROCESSOR, which has an image"
    local platform=${target_image#*/}
    echo "${platform%%/*}"
}
