#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The manifest target, which joins every static preset's image in one list:
# where images are missing, it names each with the command that builds it.

# shellcheck source=image/image.bash
source "$BATS_TEST_DIRNAME/../image/image.bash"

# missing_named: runs the manifest target, which must fail in a store that
# lacks an image; $named holds the images that its message names as not
# built, a line each, and $commands the commands it gives, a line each.
missing_named() {
    local status=0
    "$CMAKE" --build "$HELLO_BUILD_DIR" --config "$HELLO_CONFIG" --target manifest >"$out" 2>&1 || status=$?
    [[ $status != 0 ]] || fail_case "expected the manifest target to fail, saw it succeed:" "$(cat "$out")"
    grep -q 'hello: not built: ' "$out" ||
        fail_case "expected the message: hello: not built: IMAGES; build them with: COMMANDS, saw:" "$(cat "$out")"
    # What the target writes for a program to read: IMAGE<tab>COMMAND a line.
    named=$(cut -f 1 "$HELLO_BUILD_DIR/manifest.missing")
    commands=$(cut -f 2 "$HELLO_BUILD_DIR/manifest.missing")
}

@test "the manifest target names every image that is missing, each with the command that builds it" {
    local named commands all command
    needs_image
    use_store "$BATS_TEST_TMPDIR/store"
    missing_named
    all=$named
    grep -qxF "$HELLO_IMAGE" <<<"$named" ||
        fail_case "expected an empty store to lack $HELLO_IMAGE among others, saw it name:" "$named"
    (($(wc -l <<<"$named") > 1 && $(wc -l <<<"$named") == $(wc -l <<<"$commands"))) ||
        fail_case "expected an empty store to lack every image, each named with its command, saw:" "$named" \
            "and:" "$commands"
    while read -r command; do
        [[ $command =~ ^cmake\ --preset\ ([a-z0-9]+)\ \&\&\ cmake\ --build\ --preset\ ([a-z0-9]+)\ --target\ image$ &&
            ${BASH_REMATCH[1]} == "${BASH_REMATCH[2]}" ]] ||
            fail_case "expected each command to build a preset's image, saw: $command"
    done <<<"$commands"
    # With this build's image there, the others are named alone.
    "$HELLO_PODMAN" load --quiet --input "$HELLO_IMAGE_ARCHIVE" >"$out" 2>&1 ||
        fail_case "expected podman load to read $HELLO_IMAGE_ARCHIVE, saw:" "$(cat "$out")"
    missing_named
    [[ $named == "$(grep -vxF "$HELLO_IMAGE" <<<"$all")" && $(wc -l <<<"$commands") == $(wc -l <<<"$named") ]] ||
        fail_case "expected the images other than $HELLO_IMAGE to be named, each with its command:" \
            "$(grep -vxF "$HELLO_IMAGE" <<<"$all")" "saw:" "$named" "and:" "$commands"
}
