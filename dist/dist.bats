#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The release set that the target dist makes (dist/make-set), checked as a user
# checks a download: the checksums, a signature, the bill of materials, the
# archives' entries; and against this build: its tarball's hello and its
# image. Every case skips where HELLO_DIST holds no set. The variables that
# the suites read are described in common/Suites.cmake; podman keeps what a
# case loads in a store of its own.

# shellcheck source=common/helpers.bash
source "$BATS_TEST_DIRNAME/../common/helpers.bash"
# shellcheck source=image/podman.bash
source "$BATS_TEST_DIRNAME/../image/podman.bash"

prerequisites() {
    [[ -s $HELLO_DIST/SHA256SUMS ]] ||
        skip "$HELLO_DIST holds no release set: make one with cmake --build --preset release --target dist"
    sums=$HELLO_DIST/SHA256SUMS
    name=hello-$HELLO_VERSION
    bom=$HELLO_DIST/$name.spdx.json
}

teardown() {
    # Only the keyring that a case made is removed: a GNUPGHOME that the
    # caller set, a releaser's own, is left alone.
    if [[ -n ${keyring:-} ]]; then
        GNUPGHOME=$keyring gpgconf --kill all || true
        rm -rf "$keyring"
    fi
    end_stores "$BATS_TEST_TMPDIR"
}

# The files that SHA256SUMS lists, a line each.
listed() {
    sed 's/^[0-9a-f]*  //' "$sums"
}

@test "sha256sum -c passes in the set's folder, and SHA256SUMS lists every other file of it" {
    local files
    (cd "$HELLO_DIST" && c_locale sha256sum --strict -c SHA256SUMS) >"$out" 2>&1 ||
        fail_case "expected sha256sum -c SHA256SUMS to pass, saw:" "$(cat "$out")"
    files=$(cd "$HELLO_DIST" && find . -type f ! -name SHA256SUMS ! -name SHA256SUMS.asc -printf '%P\n' | c_locale sort)
    [[ $(listed | c_locale sort) == "$files" ]] ||
        fail_case "expected SHA256SUMS to list the files of $HELLO_DIST:" "$files" "saw:" "$(listed)"
}

@test "each archive's entries are sorted by name, owned by 0:0, and dated by the changelog" {
    local archive listing names released
    needs xz xz-utils "the source archive cannot be read"
    released=$(changelog_time '%F %T')
    for archive in "$HELLO_DIST"/*.tar*; do
        listing=$(c_locale tar --numeric-owner --full-time -tvf "$archive")
        ! grep -v " 0/0 .* $released " <<<"$listing" ||
            fail_case "expected every entry of $archive owned by 0/0 and dated $released, saw those above"
        # tar --sort=name: the entries of each folder in byte order, each
        # folder's followed by what it holds.
        names=$(c_locale tar -tf "$archive" | sed 's|/$||')
        [[ $names == "$(tr / '\001' <<<"$names" | c_locale sort | tr '\001' /)" ]] ||
            fail_case "expected the entries of $archive sorted by name, saw:" "$names"
    done
}

@test "the source archive holds the commit's files alone, under hello-VERSION/" {
    local commit tracked listing
    needs git git "the commit's files cannot be listed"
    needs xz xz-utils "the source archive cannot be read"
    commit=$(jq -r '.packages[] | select(.name == "hello") | .sourceInfo | split(" ") | last' "$bom")
    git -C "$HELLO_SOURCE_DIR" cat-file -e "$commit^{commit}" 2>/dev/null ||
        skip "$HELLO_SOURCE_DIR does not hold the commit $commit that the set was made of"
    tracked=$(git -C "$HELLO_SOURCE_DIR" ls-tree -r --name-only "$commit" | awk -v top="$name/" '{ print top $0 }' |
        c_locale sort)
    listing=$(tar -tJf "$HELLO_DIST/$name.tar.xz" | grep -v '/$' | c_locale sort)
    [[ $listing == "$tracked" ]] ||
        fail_case "expected $name.tar.xz to hold the files of $commit under $name/:" "$tracked" "saw:" "$listing"
}

@test "the source archive names in dist/commit the commit that the bill of materials names" {
    local commit named
    needs xz xz-utils "the source archive cannot be read"
    commit=$(jq -r '.packages[] | select(.name == "hello") | .sourceInfo | split(" ") | last' "$bom")
    named=$(tar -xJOf "$HELLO_DIST/$name.tar.xz" "$name/dist/commit" | grep -v '^#')
    [[ $named =~ ^[0-9a-f]{40}$ && $named == "$commit" ]] ||
        fail_case "expected $name.tar.xz's dist/commit to name the commit $commit, saw:" "$named"
}

# make_set_refuses SOURCE: make-set, given a build folder whose sources are
# SOURCE, stops with one line and makes no set.
make_set_refuses() {
    local status=0 build=$BATS_TEST_TMPDIR/build
    mkdir -p "$build"
    printf 'version %s\nsource %s\nepoch 0\n' "$HELLO_VERSION" "$1" >"$build/dist.facts"
    "$HELLO_SOURCE_DIR/dist/make-set" "$build" "$build/set" >"$out" 2>"$err" || status=$?
    assert_status 1 "$status" dist/make-set
    [[ $(wc -l <"$err") == 1 && ! -s $out && ! -e $build/set ]] ||
        fail_case "expected one line on standard error and no set, saw:" "$(cat "$out" "$err")" "$(ls -A "$build")"
}

@test "make-set refuses sources that are neither a clean git work tree nor an unpacked source archive" {
    local tree=$BATS_TEST_TMPDIR/tree case expected
    for tool in podman:podman jq:jq ld.lld:lld xz:xz-utils git:git; do
        needs "${tool%%:*}" "${tool#*:}" "make-set would stop at it first"
    done
    for case in "a tree with no commit named" "a git work tree with a change not committed"; do
        rm -rf "$tree"
        mkdir -p "$tree/dist"
        cp "$HELLO_SOURCE_DIR/dist/commit" "$tree/dist/commit"
        # As git holds it, before git archive writes the commit in it.
        # shellcheck disable=SC2016 # the line is written as it is
        sed -i 's/^[0-9a-f]\{40\}$/$Format:%H$/' "$tree/dist/commit"
        expected="is neither a git work tree nor an unpacked source archive"
        if [[ $case == *git* ]]; then
            git -C "$tree" init -q && git -C "$tree" add -A &&
                git -C "$tree" -c user.name=tests -c user.email=tests@example.org commit -qm tree
            echo changed >>"$tree/dist/commit"
            expected="has changes that are not committed"
        fi
        make_set_refuses "$tree"
        grep -q "^hello: dist: $tree $expected" "$err" ||
            fail_case "$case: expected make-set to say that $tree $expected, saw:" "$(cat "$err")"
    done
}

@test "the bill of materials is SPDX 2.3 JSON, with each file's SHA-256 as SHA256SUMS gives it and its toolchain" {
    local python version checksums expected tools
    needs jq jq "the bill of materials cannot be read"
    python=$(PATH=/usr/bin:$PATH command -v python3) || skip "python3 is not installed (Debian package python3)"
    "$python" -m json.tool "$bom" >/dev/null 2>"$err" ||
        fail_case "expected $bom to parse as JSON, saw:" "$(cat "$err")"
    version=$(jq -r .spdxVersion "$bom")
    [[ $version == SPDX-2.3 ]] || fail_case "expected $bom to say SPDX-2.3, saw $version"
    # Each file of the set but the bill of materials itself, with SHA256SUMS's
    # checksum, in SHA256SUMS's format.
    checksums=$(jq -r '.files[] | "\(.checksums[] | select(.algorithm == "SHA256") | .checksumValue)  \(.fileName | ltrimstr("./"))"' "$bom" |
        c_locale sort)
    expected=$(grep -v "  $name.spdx.json\$" "$sums" | c_locale sort)
    [[ $checksums == "$expected" ]] ||
        fail_case "expected the bill of materials to give the checksums of SHA256SUMS:" "$expected" "saw:" "$checksums"
    # Each tarball built with a compiler, C and C++ libraries and a linker,
    # named by Debian package and version.
    for archive in $(listed | grep '\.tar\.gz$'); do
        tools=$(jq -r --arg name "./$archive" '. as $bom | (.files[] | select(.fileName == $name) | .SPDXID) as $file |
            .relationships[] | select(.relationshipType == "BUILD_TOOL_OF" and .relatedSpdxElement == $file) |
            .spdxElementId as $id | .comment + ": " +
            ($bom.packages[] | select(.SPDXID == $id) | "\(.name) \(.versionInfo)")' "$bom")
        for role in compiler "C library" "C++ library" linker; do
            grep -q "build's $role: [^ ]* [^ ]" <<<"$tools" ||
                fail_case "expected the bill of materials to name the $role of $archive, saw:" "$tools"
        done
    done
    [[ $(jq -r '.packages[] | select(.name == "hello") | .licenseDeclared' "$bom") == MIT ]] ||
        fail_case "expected the bill of materials to declare hello's license MIT, saw:" "$(jq .packages "$bom")"
}

@test "SHA256SUMS signed with a key verifies with it, and fails on a changed byte" {
    needs gpg gpg "SHA256SUMS cannot be signed"
    keyring=$(mktemp -d)
    export GNUPGHOME=$keyring
    cp "$sums" "$BATS_TEST_TMPDIR/SHA256SUMS"
    gpg --batch --passphrase '' --quick-generate-key 'hello tests <tests@example.org>' future-default sign never \
        >"$out" 2>&1 || fail_case "gpg could not make a throwaway key:" "$(cat "$out")"
    gpg --batch --armor --detach-sign "$BATS_TEST_TMPDIR/SHA256SUMS" >"$out" 2>&1 ||
        fail_case "gpg could not sign SHA256SUMS:" "$(cat "$out")"
    c_locale gpg --batch --verify "$BATS_TEST_TMPDIR/SHA256SUMS.asc" "$BATS_TEST_TMPDIR/SHA256SUMS" >"$out" 2>&1 ||
        fail_case "expected the signature of SHA256SUMS to verify, saw:" "$(cat "$out")"
    # The first checksum's first digit, changed.
    sed -i '1s/^./x/' "$BATS_TEST_TMPDIR/SHA256SUMS"
    ! c_locale gpg --batch --verify "$BATS_TEST_TMPDIR/SHA256SUMS.asc" "$BATS_TEST_TMPDIR/SHA256SUMS" >"$out" 2>&1 ||
        fail_case "expected the signature to fail on a changed SHA256SUMS, saw it verify:" "$(cat "$out")"
    grep -q 'BAD signature' "$out" || fail_case "expected gpg to say BAD signature, saw:" "$(cat "$out")"
}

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
