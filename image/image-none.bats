#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The image target of a build that makes no image (a shared link, a machine
# without an image, no podman): it fails, saying why. It builds no image, so
# it runs beside the suites that do.

# shellcheck source=common/helpers.bash
source "$BATS_TEST_DIRNAME/../common/helpers.bash"

@test "the image target of a build that makes no image fails, saying why in one line" {
    local status=0 said
    [[ -n ${HELLO_NO_IMAGE:-} ]] || skip "this build makes an image; the other cases judge it"
    "$CMAKE" --build "$HELLO_BUILD_DIR" --config "$HELLO_CONFIG" --target image >"$out" 2>&1 || status=$?
    [[ $status != 0 ]] || fail_case "expected the image target to fail, saw it succeed:" "$(cat "$out")"
    said=$(grep '^hello: ' "$out" || true)
    [[ $said == "hello: no image: $HELLO_NO_IMAGE" ]] ||
        fail_case "expected one line: hello: no image: $HELLO_NO_IMAGE" "saw:" "$(cat "$out")"
    # A build without the static link names it as the reason.
    [[ $HELLO_LINK == static || $said == *"links hello $HELLO_LINK"*static* ]] ||
        fail_case "expected the reason to be that the $HELLO_LINK build is not static, saw: $said"
}
