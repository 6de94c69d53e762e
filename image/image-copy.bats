#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The image is the same wherever it is built: a copy of the sources, built in
# another folder with another umask, gives the image of the build under test.

# shellcheck source=image/image.bash
source "$BATS_TEST_DIRNAME/../image/image.bash"

@test "a copy of the sources built in another folder, with another umask, gives the same image" {
    local copy=$BATS_TEST_TMPDIR/some/where/else built copied
    needs_image
    # Stripped, such a build still carries an ID of its debug information.
    needs_reproducible
    image_digest "$HELLO_IMAGE_ARCHIVE"
    built="$("$HELLO_PODMAN" image inspect --format '{{.Id}} {{.Digest}}' "$HELLO_IMAGE") $digest"
    mkdir -p "$copy"
    "$HELLO_SOURCE_DIR/common/copy-sources" "$copy"
    chmod -R g+w "$copy"
    touch "$copy/LICENSES/MIT.txt" "$copy/Containerfile"
    use_store "$BATS_TEST_TMPDIR/store"
    (umask 002 && "$CMAKE" -S "$copy" -B "$copy/build" -G "$HELLO_GENERATOR" -C "$HELLO_SETTINGS" &&
        "$CMAKE" --build "$copy/build" --config "$HELLO_CONFIG" --target image) >"$out" 2>&1 ||
        fail_case "building the copy's image in $copy failed:" "$(cat "$out")"
    image_digest "$copy/build/${HELLO_IMAGE_ARCHIVE#"$HELLO_BUILD_DIR"/}"
    copied="$("$HELLO_PODMAN" image inspect --format '{{.Id}} {{.Digest}}' "$HELLO_IMAGE") $digest"
    [[ $copied == "$built" ]] ||
        fail_case "expected the copy's image to have the ID, digest and archived digest of the image under test:" \
            "$built" "saw:" "$copied"
}
