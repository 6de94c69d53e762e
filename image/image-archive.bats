#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The image that the build's image target makes with podman, as saved in its
# OCI archive: the stripped static hello and its license alone, timed by
# debian/changelog, marked with hello's architecture, and loaded back as the
# image built. The variables that the suites read are described in
# common/Suites.cmake.

# shellcheck source=image/image.bash
source "$BATS_TEST_DIRNAME/../image/image.bash"

# unpack: the saved archive, unpacked in $archive; $config and $layers are
# its image's configuration and layers.
unpack() {
    local manifest
    needs jq jq "the archive's index cannot be read"
    archive=$BATS_TEST_TMPDIR/archive
    mkdir -p "$archive"
    tar -C "$archive" -xf "$HELLO_IMAGE_ARCHIVE"
    image_digest "$HELLO_IMAGE_ARCHIVE"
    manifest=$archive/blobs/sha256/${digest#sha256:}
    config=$archive/blobs/sha256/$(jq -r '.config.digest | ltrimstr("sha256:")' "$manifest")
    mapfile -t layers < <(jq -r '.layers[].digest | ltrimstr("sha256:")' "$manifest")
    layers=("${layers[@]/#/$archive/blobs/sha256/}")
}

# image_variant: the OCI variant of that platform, where it names one (arm's
# v7); nothing where it names none.
image_variant() {
    target processor "$HELLO_PROCESSOR" ||
        fail_case "expected targets/table to have a row for $HELLO_PROCESSOR, which has an image"
    local platform=${target_image#*/}
    [[ $platform != */* ]] || echo "${platform#*/}"
}

@test "the image holds the stripped hello, the license, and the notice and licenses of what it links in alone, timed by debian/changelog, near hello's size" {
    local layer listing expected time size stripped file
    needs_image
    unpack
    time=$(changelog_time '%F %T')
    listing=$(for layer in "${layers[@]}"; do
        TZ=UTC0 c_locale tar --numeric-owner --full-time -tvzf "$layer"
    done | awk '{ print $1, $2, $4, $5, $6 }' | c_locale sort -k 5)
    # The notice and license texts, as the build wrote them.
    expected=$({
        echo "-rw-r--r-- 0/0 $time LICENSE"
        (cd "$HELLO_LINKED_DIR" && find . -mindepth 1 -printf '%y %P\n') | while read -r type file; do
            if [[ $type == d ]]; then echo "drwxr-xr-x 0/0 $time $file/"; else echo "-rw-r--r-- 0/0 $time $file"; fi
        done
        echo "-rwxr-xr-x 0/0 $time hello"
    } | c_locale sort -k 5)
    [[ $listing == "$expected" ]] ||
        fail_case "expected the image's layers to hold (mode, owner, time, name):" "$expected" "saw:" "$listing"
    for layer in "${layers[@]}"; do
        tar -C "$BATS_TEST_TMPDIR" -xzf "$layer"
    done
    "$HELLO_STRIP" -o "$BATS_TEST_TMPDIR/stripped" "$HELLO"
    assert_bytes "the image's hello" "$BATS_TEST_TMPDIR/hello" "$BATS_TEST_TMPDIR/stripped" "the image"
    assert_bytes "the image's license" "$BATS_TEST_TMPDIR/LICENSE" "$HELLO_SOURCE_DIR/LICENSES/MIT.txt" "the image"
    while read -r file; do
        assert_bytes "the image's $file" "$BATS_TEST_TMPDIR/$file" "$HELLO_LINKED_DIR/$file" "the image"
    done < <(cd "$HELLO_LINKED_DIR" && find . -type f -printf '%P\n')
    size=$("$HELLO_PODMAN" image inspect --format '{{.Size}}' "$HELLO_IMAGE")
    stripped=$(stat -c %s "$BATS_TEST_TMPDIR/stripped")
    ((size * 10 <= stripped * 11)) ||
        fail_case "expected the image to be within 10% of the stripped hello's $stripped bytes, saw $size bytes"
}

@test "the image is marked with hello's architecture, runs hello, and carries its labels" {
    local arch variant created case key expected seen
    needs_image
    unpack
    arch=$(image_arch)
    variant=$(image_variant)
    created=$(changelog_time '%FT%TZ')
    # jq reads a variant that the image does not carry as null.
    for case in "os linux" "architecture $arch" "variant ${variant:-null}" "created $created" 'config.Entrypoint ["/hello"]' \
        "config.Labels.\"org.opencontainers.image.title\" hello" \
        "config.Labels.\"org.opencontainers.image.version\" $HELLO_VERSION" \
        "config.Labels.\"org.opencontainers.image.licenses\" $HELLO_LINKED_LICENSES" \
        "config.Labels.\"org.opencontainers.image.created\" $created"; do
        key=${case%% *} expected=${case#* }
        seen=$(jq -c -r ".$key" "$config")
        [[ $seen == "$expected" ]] || fail_case "expected the image's $key to be $expected, saw $seen"
    done
    seen=$(jq -r '.config.Labels."org.opencontainers.image.description" // ""' "$config")
    [[ -n $seen ]] || fail_case "expected the image to carry a description, saw none in:" "$(jq . "$config")"
}

@test "podman load reads back the archive as the image built" {
    local built loaded
    needs_image
    built=$("$HELLO_PODMAN" image inspect --format '{{.Id}}' "$HELLO_IMAGE")
    use_store "$BATS_TEST_TMPDIR/store"
    "$HELLO_PODMAN" load --quiet --input "$HELLO_IMAGE_ARCHIVE" >"$out" 2>&1 ||
        fail_case "expected podman load to read $HELLO_IMAGE_ARCHIVE, saw:" "$(cat "$out")"
    # podman's notices go to standard error, kept apart from the ID.
    loaded=$("$HELLO_PODMAN" image inspect --format '{{.Id}}' "$HELLO_IMAGE" 2>"$err") || loaded+=$(cat "$err")
    [[ $loaded == "$built" ]] ||
        fail_case "expected the archive to load as $HELLO_IMAGE with the built image's ID, $built, saw: $loaded"
}
