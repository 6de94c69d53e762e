#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# What the set holds of this build: its hello, stripped, its image, and the
# manifest list; podman keeps what a case loads in a store of its own.

# shellcheck source=release-set/dist.bash
source "$BATS_TEST_DIRNAME/dist.bash"

@test "the set holds this build's hello, stripped, where it links static, and no tarball of it where shared" {
    local tarball=$HELLO_DIST/$HELLO_TARBALL.tar.gz
    if [[ $HELLO_LINK != static ]]; then
        [[ ! -e $tarball ]] || fail_case "expected no $tarball, as this build links hello $HELLO_LINK, saw one"
        return
    fi
    [[ -f $tarball ]] || fail_case "expected $tarball, as this build links hello static, saw:" "$(listed)"
    tar -C "$BATS_TEST_TMPDIR" -xzf "$tarball"
    "$HELLO_STRIP" -o "$BATS_TEST_TMPDIR/stripped" "$HELLO"
    cmp -s "$BATS_TEST_TMPDIR/stripped" "$BATS_TEST_TMPDIR/$HELLO_TARBALL/bin/hello" ||
        fail_case "expected $HELLO_TARBALL.tar.gz's bin/hello to be $HELLO, stripped; saw these differ (offset, octal bytes):" \
            "$(c_locale cmp -l "$BATS_TEST_TMPDIR/stripped" "$BATS_TEST_TMPDIR/$HELLO_TARBALL/bin/hello" | head -n 20)"
}

# load_in_own_store ARCHIVE NAME: loads ARCHIVE in a store of the case's
# own, and keeps in $loaded the ID of the image that it names NAME.
load_in_own_store() {
    use_store "$BATS_TEST_TMPDIR/store"
    "$HELLO_PODMAN" load --quiet -i "$1" >"$out" 2>&1 || fail_case "podman load -i $1 failed:" "$(cat "$out")"
    loaded=$("$HELLO_PODMAN" image inspect --format '{{.Id}}' "$2" 2>"$err") ||
        fail_case "expected podman load -i $1 to give $2, saw:" "$(cat "$out" "$err")"
}

@test "podman load of this build's OCI archive gives the image that the build tagged" {
    local archive tagged loaded
    [[ -n $HELLO_IMAGE ]] || skip "this build makes no image: $HELLO_NO_IMAGE"
    needs "$HELLO_PODMAN" podman "the archive cannot be loaded"
    archive=$HELLO_DIST/$(basename "$HELLO_IMAGE_ARCHIVE")
    tagged=$("$HELLO_PODMAN" image inspect --format '{{.Id}}' "$HELLO_IMAGE" 2>/dev/null) ||
        skip "podman's store holds no $HELLO_IMAGE that the build tagged"
    load_in_own_store "$archive" "$HELLO_IMAGE"
    [[ $loaded == "$tagged" ]] ||
        fail_case "expected podman load -i $archive to give $HELLO_IMAGE as tagged, $tagged, saw $loaded"
}

@test "the manifest list names each image of the set, and podman load of it gives this machine's" {
    local listed expected tagged loaded list=$HELLO_DIST/$name-multiarch-oci.tar
    [[ -n $HELLO_IMAGE && -z $HELLO_EMULATOR ]] || skip "this build makes no image for this machine"
    needs "$HELLO_PODMAN" podman "the archive cannot be loaded"
    needs skopeo skopeo "the manifest list cannot be read"
    # The digests of the images' manifests, as each archive names them.
    expected=$(for archive in "$HELLO_DIST"/*-Linux-*-oci.tar; do
        tar -xOf "$archive" index.json | jq -r '.manifests[].digest'
    done | c_locale sort)
    listed=$(skopeo inspect --raw "oci-archive:$list" | jq -r '.manifests[].digest' | c_locale sort)
    [[ $listed == "$expected" ]] ||
        fail_case "expected $list to list the images of the set:" "$expected" "saw:" "$listed"
    tagged=$("$HELLO_PODMAN" image inspect --format '{{.Id}}' "$HELLO_IMAGE" 2>/dev/null) ||
        skip "podman's store holds no $HELLO_IMAGE that the build tagged"
    load_in_own_store "$list" "$HELLO_IMAGE_LIST"
    [[ $loaded == "$tagged" ]] ||
        fail_case "expected podman load -i $list to give this machine's image, $tagged, saw $loaded"
}
