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
# shellcheck source=dist/remake.bash
source "$BATS_TEST_DIRNAME/remake.bash"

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
    for archive in $(listed | grep -e '^hello-[^/]*-Linux-[^/]*\.tar\.gz$'); do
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

# readme_check: the commands of README.md's check of a download, a line
# each: the block that imports KEYS.
readme_check() {
    awk '/^```sh$/ { block = ""; inside = 1; next }
        /^```$/ { if (inside && block ~ /gpg --import KEYS/) printf "%s", block; inside = 0; next }
        inside { block = block $0 "\n" }' "$HELLO_SOURCE_DIR/README.md"
}

# follow_readme FOLDER: runs README.md's check in FOLDER as a user would,
# with a keyring of their own, output in $out.
follow_readme() {
    local commands
    commands=$(readme_check)
    [[ -n $commands ]] || fail_case "expected README.md to show a check that runs gpg --import KEYS, saw none"
    (cd "$1" && GNUPGHOME=$user_keyring c_locale bash -euo pipefail -c "$commands") >"$out" 2>&1
}

@test "README's check, with a throwaway key placed in KEYS as the release procedure says, passes, and fails on a changed byte" {
    local folder=$BATS_TEST_TMPDIR/download fingerprint file what
    needs gpg gpg "SHA256SUMS cannot be signed"
    keyring=$(mktemp -d)
    user_keyring=$keyring/user
    mkdir -m 0700 "$keyring/releaser" "$user_keyring"
    mkdir "$folder"
    cp -R "$HELLO_DIST"/. "$folder/"
    rm -f "$folder/SHA256SUMS.asc"
    GNUPGHOME=$keyring/releaser gpg --batch --passphrase '' --quick-generate-key 'hello tests <tests@example.org>' \
        future-default sign never >"$out" 2>&1 || fail_case "gpg could not make a throwaway key:" "$(cat "$out")"
    fingerprint=$(GNUPGHOME=$keyring/releaser gpg --batch --with-colons --list-keys | awk -F: '$1 == "fpr" { print $10; exit }')
    # KEYS as the tree has it, the key added as the release procedure adds it
    # (dist/README.md, "Releasing").
    cp "$HELLO_SOURCE_DIR/KEYS" "$folder/KEYS"
    GNUPGHOME=$keyring/releaser gpg --armor --export "$fingerprint" >>"$folder/KEYS"
    GNUPGHOME=$keyring/releaser gpg --batch --armor --detach-sign "$folder/SHA256SUMS" >"$out" 2>&1 ||
        fail_case "gpg could not sign SHA256SUMS:" "$(cat "$out")"
    follow_readme "$folder" || fail_case "expected README's check to pass, saw:" "$(cat "$out")"
    # gpg --fingerprint prints it in groups of four.
    tr -d ' ' <"$out" | grep -q "$fingerprint" ||
        fail_case "expected README's check to print the fingerprint $fingerprint to compare, saw:" "$(cat "$out")"
    grep -q '^gpg: Good signature' "$out" || fail_case "expected gpg to say Good signature, saw:" "$(cat "$out")"
    # A changed byte, in the checksums that the key signed, then in a file
    # that they list.
    for what in SHA256SUMS "$name.tar.xz"; do
        file=$folder/$what
        cp "$file" "$file.good"
        printf 'x' | dd of="$file" bs=1 seek=10 conv=notrunc status=none
        ! follow_readme "$folder" || fail_case "expected README's check to fail on a changed byte of $what, saw it pass:" "$(cat "$out")"
        if [[ $what == SHA256SUMS ]]; then
            grep -q 'BAD signature' "$out" || fail_case "expected gpg to say BAD signature, saw:" "$(cat "$out")"
        else
            grep -q "$what: FAILED" "$out" || fail_case "expected sha256sum to say $what: FAILED, saw:" "$(cat "$out")"
        fi
        mv "$file.good" "$file"
    done
}

@test "KEYS holds the releaser's public key, or says that no release has been signed yet" {
    local keys=$HELLO_SOURCE_DIR/KEYS
    [[ -f $keys ]] || fail_case "expected $keys, the releaser's key, saw none"
    grep -q -- '-----BEGIN PGP PUBLIC KEY BLOCK-----' "$keys" || grep -q 'No release has been signed yet' "$keys" ||
        fail_case "expected $keys to hold a public key, or to say that no release has been signed yet, saw:" "$(cat "$keys")"
    ! grep -q -- '-----BEGIN PGP PRIVATE KEY BLOCK-----' "$keys" || fail_case "expected no private key in $keys, saw one"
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

# relinked_packages: the Debian packages of every file that the linker puts
# into this build's hello, as lld's --trace names them when hello is linked
# again as the build links it, a line each (PACKAGE, less any :ARCH).
relinked_packages() {
    local link path found
    link=$(cd "$HELLO_BUILD_DIR" && ninja -t commands "$hello_command" | tail -n 1)
    link=${link%&& :}
    (cd "$HELLO_BUILD_DIR" && bash -c "$link -Wl,--trace -o $(printf '%q' "$BATS_TEST_TMPDIR/relinked")") \
        >"$BATS_TEST_TMPDIR/trace" 2>&1 || fail_case "linking hello again failed:" "$(cat "$BATS_TEST_TMPDIR/trace")"
    sed 's/(.*)$//' "$BATS_TEST_TMPDIR/trace" | grep '^/' | c_locale sort -u | while IFS= read -r path; do
        [[ $path != "$HELLO_BUILD_DIR"/* ]] || continue
        path=$(realpath -- "$path")
        found=$(dpkg-query -S "$path" 2>/dev/null || dpkg-query -S "${path#/usr}" 2>/dev/null) ||
            fail_case "no Debian package holds $path, which is linked into hello"
        found=${found%%: *}
        echo "${found%%:*}"
    done | c_locale sort -u
}

# bill_lacks BILL FILE PACKAGES...: the PACKAGES that BILL does not name as
# linked into, or building, the set's FILE, a line each.
bill_lacks() {
    local bill=$1 file=$2
    shift 2
    jq -r --arg name "./$file" '$ARGS.positional[] as $package | . as $bill |
        (.files[] | select(.fileName == $name) | .SPDXID) as $file |
        [$bill.packages[] | select(.name == $package) | .SPDXID] as $ids |
        select([$bill.relationships[] | select(
            (.relationshipType == "STATIC_LINK" and .spdxElementId == $file and (.relatedSpdxElement | IN($ids[]))) or
            (.relationshipType == "BUILD_TOOL_OF" and .relatedSpdxElement == $file and (.spdxElementId | IN($ids[]))))] |
            length == 0) | $package' --args "$@" <"$bill"
}

# without PACKAGE: a copy of the bill that does not name PACKAGE, as one
# made by a method that missed it would be.
without() {
    jq --arg package "$1" '([.packages[] | select(.name == $package) | .SPDXID]) as $ids |
        .packages |= map(select(.name != $package)) |
        .relationships |= map(select((.spdxElementId | IN($ids[]) | not) and (.relatedSpdxElement | IN($ids[]) | not)))' \
        "$bom" >"$BATS_TEST_TMPDIR/without-$1.spdx.json"
    echo "$BATS_TEST_TMPDIR/without-$1.spdx.json"
}

# needs_link_trace: skips the case where this build's link cannot be run
# again here, to see what it takes in.
needs_link_trace() {
    [[ $HELLO_LINK == static && -f $HELLO_DIST/$HELLO_TARBALL.tar.gz ]] ||
        skip "the set holds no tarball of this build, which links $HELLO_LINK"
    [[ $HELLO_GENERATOR == Ninja ]] || skip "the link command is read from ninja, and this build is made by $HELLO_GENERATOR"
    needs ninja ninja-build "the link command cannot be read"
    needs dpkg-query dpkg "the files' packages cannot be found"
    needs jq jq "the bill of materials cannot be read"
}

@test "the bill names every Debian package whose file the linker puts into this build's hello" {
    local -a packages
    local missing
    needs_link_trace
    mapfile -t packages < <(relinked_packages)
    [[ " ${packages[*]} " == *" libc6-dev"* && " ${packages[*]} " == *" libgcc-"* ]] ||
        fail_case "expected the link to take in the C library and libgcc, saw the packages:" "${packages[@]}"
    missing=$(bill_lacks "$bom" "$HELLO_TARBALL.tar.gz" "${packages[@]}")
    [[ -z $missing ]] ||
        fail_case "expected the bill to name each package linked into $HELLO_TARBALL.tar.gz's hello, saw it lack:" "$missing"
}

@test "a copy of the bill without one of the packages linked into hello fails that check" {
    local package copy missing packages
    needs_link_trace
    packages=$(relinked_packages)
    [[ $packages == *libgcc-* ]] || fail_case "expected libgcc among the packages linked in, saw:" "$packages"
    # Each package in turn, libgcc's among them.
    while read -r package; do
        copy=$(without "$package")
        missing=$(bill_lacks "$copy" "$HELLO_TARBALL.tar.gz" "$package")
        [[ $missing == "$package" ]] ||
            fail_case "expected the check to find $package missing from a bill without it, saw: '$missing'"
    done <<<"$packages"
}

@test "the bill names libgcc, the binutils of each tarball's machine, cmake and ninja, each once with its version" {
    local tarball machine triplet package missing native gcc
    needs jq jq "the bill of materials cannot be read"
    needs gcc gcc "this machine's triplet cannot be told"
    # shellcheck source=targets/targets.bash
    source "$HELLO_SOURCE_DIR/targets/targets.bash"
    native=$(gcc -dumpmachine)
    gcc=$(jq -r '[.packages[].name | capture("^libgcc-(?<n>[0-9]+)-dev$").n][0] // "N"' "$bom")
    for tarball in $(listed | grep -e '^hello-[^/]*-Linux-[^/]*\.tar\.gz$'); do
        machine=${tarball%.tar.gz}
        machine=${machine##*-Linux-}
        target processor "$machine"
        triplet=$target_triplet
        # libgcc of this machine, or of the cross compiler.
        package=libgcc-$gcc-dev
        [[ $triplet == "$native" ]] || package+=-$target_debian-cross
        missing=$(bill_lacks "$bom" "$tarball" "$package" "binutils-${triplet//_/-}" cmake ninja-build)
        [[ -z $missing ]] || fail_case "expected the bill to name as building $tarball:" "$missing" "saw them missing"
    done
    # A binary package once for each architecture; a source package once
    # for each version.
    missing=$(jq -r '.packages | group_by(.externalRefs[0].referenceLocator // "" |
        if endswith("?arch=source") then . else sub("@[^?]*"; "") end) |
        map(select(length > 1 or (.[0].versionInfo // "") == ""))[] | .[0].name' "$bom")
    [[ -z $missing ]] || fail_case "expected each package once, with its version, saw twice or without a version:" "$missing"
}

@test "the bill names no package for another architecture beside this machine's copy of it" {
    local native twice
    needs jq jq "the bill of materials cannot be read"
    needs dpkg dpkg "this machine's architecture cannot be told"
    native=$(dpkg --print-architecture)
    # The copies of a Multi-Arch: same package share their common files, so
    # a file that this machine's copy holds names it alone, however many
    # other architectures' copies are installed beside it (as a cross build
    # of the Debian package installs them).
    twice=$(jq -r --arg native "$native" '[.packages[].externalRefs[]?.referenceLocator |
        capture("^pkg:deb/debian/(?<name>[^@]+)@[^?]+\\?arch=(?<arch>.+)$") | select(.arch != "source" and .arch != "all")] |
        group_by(.name)[] | select(any(.arch == $native) and length > 1) | map("\(.name):\(.arch)") | join(" ")' "$bom")
    [[ -z $twice ]] || fail_case "expected one copy of each package where one is $native's, saw:" "$twice"
}

# archive_files ARCHIVE FOLDER: unpacks in FOLDER what ARCHIVE holds of the
# program's files: a tarball's folder share/doc/hello, or an image's layers.
archive_files() {
    local layer
    mkdir -p "$2"
    if [[ $1 == *-oci.tar ]]; then
        mkdir -p "$2.oci"
        tar -C "$2.oci" -xf "$1"
        for layer in $(jq -r '.manifests[0].digest' "$2.oci/index.json" | sed 's|:|/|' |
            xargs -I{} jq -r '.layers[].digest' "$2.oci/blobs/{}" | sed 's|:|/|'); do
            tar -C "$2" -xzf "$2.oci/blobs/$layer"
        done
    else
        tar -C "$2" --strip-components=4 -xzf "$1" --wildcards '*/share/doc/hello/*'
    fi
}

@test "each tarball and image holds the notice and the license texts of what hello links in, which the bill concludes" {
    local archive folder license expression notice source version file
    local -a licenses
    needs jq jq "the bill of materials cannot be read"
    for archive in $(listed | grep -e '^hello-[^/]*-Linux-[^/]*\.tar'); do
        folder=$BATS_TEST_TMPDIR/${archive%%.tar*}
        archive_files "$HELLO_DIST/$archive" "$folder"
        expression=$(jq -r --arg name "./$archive" '.files[] | select(.fileName == $name) | .licenseConcluded' "$bom")
        [[ $expression == MIT\ AND\ * ]] ||
            fail_case "expected the bill to conclude MIT and the libraries' licenses for $archive, saw: $expression"
        assert_bytes "the license" "$folder/LICENSE" "$HELLO_SOURCE_DIR/LICENSES/MIT.txt" "$archive"
        read -ra licenses <<<"$(sed 's/ AND / /g; s/ WITH / /g; s/[()]//g' <<<"${expression#MIT AND }")"
        for license in "${licenses[@]}"; do
            [[ -s $folder/LICENSES/$license.txt ]] ||
                fail_case "expected $archive to hold the text of $license, LICENSES/$license.txt, saw:" "$(ls -R "$folder")"
        done
        # This build's own, as it wrote them.
        if [[ $archive == "$HELLO_TARBALL"?(-oci).tar* && -n ${HELLO_LINKED_DIR:-} ]]; then
            while read -r file; do
                assert_bytes "$file" "$folder/$file" "$HELLO_LINKED_DIR/$file" "$archive"
            done < <(cd "$HELLO_LINKED_DIR" && find . -type f -printf '%P\n')
        fi
        notice=$folder/NOTICE
        [[ -f $notice ]] || fail_case "expected $archive to hold a NOTICE, saw none"
        grep -qxF "SPDX-License-Identifier: $expression" "$notice" ||
            fail_case "expected the NOTICE of $archive to give the bill's $expression, saw:" "$(cat "$notice")"
        grep -q 'snapshot\.debian\.org' "$notice" ||
            fail_case "expected the NOTICE of $archive to say where Debian keeps every source, saw:" "$(cat "$notice")"
        # Each source package that the bill says the libraries came from.
        while read -r source version; do
            grep -qF "source package $source $version" "$notice" ||
                fail_case "expected the NOTICE of $archive to name the source package $source $version, saw:" "$(cat "$notice")"
        done < <(jq -r --arg name "./$archive" '. as $bill | (.files[] | select(.fileName == $name) | .SPDXID) as $file |
            .relationships[] | select(.spdxElementId == $file and .relationshipType == "GENERATED_FROM") |
            .relatedSpdxElement as $id | $bill.packages[] | select(.SPDXID == $id and .name != "hello") |
            "\(.name) \(.versionInfo)"' "$bom")
    done
}

@test "the bill's namespace is a URN of the set's checksums, under no domain" {
    local namespace
    needs jq jq "the bill of materials cannot be read"
    namespace=$(jq -r .documentNamespace "$bom")
    [[ $namespace =~ ^urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-8[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$ ]] ||
        fail_case "expected the namespace to be a URN of a UUID of the checksums, saw: $namespace"
}

@test "with a tool that a build runs missing from PATH (an emulator, ninja, a strip), make-set says so in one line and leaves the previous set whole" {
    local cross="" triplet="" bin folder tool hidden command package status
    needs_remake
    # shellcheck source=targets/targets.bash
    source "$HELLO_SOURCE_DIR/targets/targets.bash"
    for preset in $(targets_static_here); do
        target preset "$preset"
        if [[ $target_emulator != - ]]; then
            cross=$target_emulator triplet=$target_triplet
            break
        fi
    done
    [[ -n $cross ]] || skip "no architecture that links static here is built across"
    # What is hidden (a pattern of names), the command named, its package.
    for hidden in "qemu-* $cross qemu-user" "ninja ninja ninja-build" \
        "$triplet-strip $triplet-strip binutils-${triplet//_/-}"; do
        read -r hidden command package <<<"$hidden"
        # Every command of PATH but those.
        bin=$BATS_TEST_TMPDIR/without-$command
        mkdir "$bin"
        IFS=: read -ra folders <<<"$PATH"
        for folder in "${folders[@]}"; do
            for tool in "$folder"/*; do
                # shellcheck disable=SC2053 # a pattern
                [[ -x $tool && ! -e $bin/${tool##*/} && ${tool##*/} != $hidden ]] && ln -s "$tool" "$bin/${tool##*/}"
            done
        done
        status=0
        PATH=$bin c_locale "$HELLO_SOURCE_DIR/dist/make-set" "$HELLO_BUILD_DIR" "$previous" >"$out" 2>"$err" || status=$?
        assert_status 1 "$status" make-set with no "$command"
        [[ $(cat "$err") == "hello: dist: $command is missing: install the Debian package $package" ]] ||
            fail_case "expected one line naming $command and $package, saw:" "$(cat "$err")"
        assert_previous_whole
    done
}

@test "an interrupt once make-set has begun leaves the previous set whole and no work folder" {
    local fifo=$BATS_TEST_TMPDIR/said line pid status=0 begun=""
    needs_remake
    needs setsid util-linux "make-set cannot be run in a process group of its own"
    mkfifo "$fifo"
    # Its own process group, which the interrupt goes to, as a terminal's
    # Ctrl-C does; and SIGINT handled, which a command that a script puts in
    # the background otherwise ignores.
    setsid env --default-signal=INT "$HELLO_SOURCE_DIR/dist/make-set" "$HELLO_BUILD_DIR" "$previous" >"$fifo" 2>&1 &
    pid=$!
    exec {said}<"$fifo"
    # Waits for the first build, which begins once the work folder is made
    # and the source archive is in it, for two minutes at most.
    while IFS= read -r -t 120 line <&"$said"; do
        echo "$line" >>"$out"
        if [[ $line == "hello: dist: building the "* ]]; then
            begun=yes
            break
        fi
    done
    [[ -n $begun && -d $previous.work ]] || {
        kill -KILL -- "-$pid" 2>/dev/null || true
        fail_case "expected make-set to begin a build in $previous.work, saw:" "$(cat "$out")"
    }
    kill -INT -- "-$pid"
    # Its output ends when every process of the group has ended.
    while IFS= read -r -t 120 line <&"$said"; do
        echo "$line" >>"$out"
    done
    exec {said}<&-
    wait "$pid" || status=$?
    # 128 + SIGINT's 2, as its trap of the interrupt exits.
    ((status == 130)) || fail_case "expected make-set to exit with status 130 on the interrupt, saw $status:" "$(cat "$out")"
    assert_previous_whole
}
