#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The release set that the target dist makes (release-set/make-set), checked as a user
# checks a download: the checksums, a signature, the bill of materials, the
# archives' entries; and against this build: its tarball's hello and its
# image. Every case skips where HELLO_DIST holds no set, or one of another
# commit or version than this build's. The variables that
# the suites read are described in common/Suites.cmake; podman keeps what a
# case loads in a store of its own.

# shellcheck source=common/helpers.bash
source "$BATS_TEST_DIRNAME/../common/helpers.bash"
# shellcheck source=image/podman.bash
source "$BATS_TEST_DIRNAME/../image/podman.bash"
# shellcheck source=release-set/remake.bash
source "$BATS_TEST_DIRNAME/remake.bash"

prerequisites() {
    # The case of stale sets makes its own.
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

@test "a set of another commit or version than this build's is said so in one line, and this build's is not" {
    local stale_folder=$BATS_TEST_TMPDIR/stale commit said
    needs git git "this build's commit cannot be told"
    commit=$(git -C "$HELLO_SOURCE_DIR" rev-parse HEAD 2>/dev/null) || skip "$HELLO_SOURCE_DIR is not a git work tree"
    mkdir "$stale_folder"
    # A set left by another commit, then by another version, then this build's.
    echo '{"sourceInfo": "the git commit 0123456789012345678901234567890123456789"}' >"$stale_folder/hello-$HELLO_VERSION.spdx.json"
    said=$(stale_set "$stale_folder")
    [[ $said == "$stale_folder holds a set of the commit 0123456789012345678901234567890123456789, not this build's $commit: "* &&
        $(wc -l <<<"$said") == 1 ]] || fail_case "expected one line naming the set's commit and this build's, saw:" "$said"
    mv "$stale_folder/hello-$HELLO_VERSION.spdx.json" "$stale_folder/hello-0.0.0.spdx.json"
    said=$(stale_set "$stale_folder")
    [[ $said == "$stale_folder holds a set of another version than this build's $HELLO_VERSION: "* ]] ||
        fail_case "expected one line naming this build's version, saw:" "$said"
    echo "{\"sourceInfo\": \"the git commit $commit\"}" >"$stale_folder/hello-$HELLO_VERSION.spdx.json"
    said=$(stale_set "$stale_folder")
    [[ -z $said ]] || fail_case "expected nothing said of a set of this build's commit and version, saw:" "$said"
}

@test "sha256sum -c passes in the set's folder, and SHA256SUMS lists every other file of it but its sources'" {
    local files
    (cd "$HELLO_DIST" && c_locale sha256sum --strict -c SHA256SUMS) >"$out" 2>&1 ||
        fail_case "expected sha256sum -c SHA256SUMS to pass, saw:" "$(cat "$out")"
    # sources/ has its own, as its files depend on what a mirror serves.
    files=$(cd "$HELLO_DIST" && find . -path ./sources -prune -o -type f ! -name SHA256SUMS ! -name SHA256SUMS.asc \
        -printf '%P\n' | c_locale sort)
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

@test "the source archive names in release-set/commit the commit that the bill of materials names" {
    local commit named
    needs xz xz-utils "the source archive cannot be read"
    commit=$(jq -r '.packages[] | select(.name == "hello") | .sourceInfo | split(" ") | last' "$bom")
    named=$(tar -xJOf "$HELLO_DIST/$name.tar.xz" "$name/release-set/commit" | grep -v '^#')
    [[ $named =~ ^[0-9a-f]{40}$ && $named == "$commit" ]] ||
        fail_case "expected $name.tar.xz's release-set/commit to name the commit $commit, saw:" "$named"
}

# make_set_refuses SOURCE: make-set, given a build folder whose sources are
# SOURCE, stops with one line and makes no set.
make_set_refuses() {
    local status=0 build=$BATS_TEST_TMPDIR/build
    mkdir -p "$build"
    printf 'version %s\nsource %s\nepoch 0\n' "$HELLO_VERSION" "$1" >"$build/dist.facts"
    "$HELLO_SOURCE_DIR/release-set/make-set" "$build" "$build/set" >"$out" 2>"$err" || status=$?
    assert_status 1 "$status" release-set/make-set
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
        mkdir -p "$tree/release-set"
        cp "$HELLO_SOURCE_DIR/release-set/commit" "$tree/release-set/commit"
        # As git holds it, before git archive writes the commit in it.
        # shellcheck disable=SC2016 # the line is written as it is
        sed -i 's/^[0-9a-f]\{40\}$/$Format:%H$/' "$tree/release-set/commit"
        expected="is neither a git work tree nor an unpacked source archive"
        if [[ $case == *git* ]]; then
            git -C "$tree" init -q && git -C "$tree" add -A &&
                git -C "$tree" -c user.name=tests -c user.email=tests@example.org commit -qm tree
            echo changed >>"$tree/release-set/commit"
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
# each: the set's block, which names the fingerprint, and the sources'.
readme_check() {
    "$HELLO_SOURCE_DIR/documents/block" "$copied_tree/README.md" "fingerprint=$fingerprint" &&
        "$HELLO_SOURCE_DIR/documents/block" "$copied_tree/README.md" "cd sources"
}

# follow_readme FOLDER: runs README.md's check, $readme_commands, in FOLDER
# as a user would, with a keyring of their own, output in $out.
follow_readme() {
    (cd "$1" && GNUPGHOME=$user_keyring c_locale bash -euo pipefail -c "$readme_commands") >"$out" 2>&1
}

# new_key NAME: a throwaway key of NAME in the releaser's keyring, its
# fingerprint in $made.
new_key() {
    GNUPGHOME=$keyring/releaser gpg --batch --passphrase '' --quick-generate-key "$1 <tests@example.org>" \
        future-default sign never >"$out" 2>&1 || fail_case "gpg could not make a throwaway key:" "$(cat "$out")"
    made=$(GNUPGHOME=$keyring/releaser gpg --batch --with-colons --list-keys "$1" |
        awk -F: '$1 == "fpr" { print $10; exit }')
}

# sign KEY: KEY signs the download's SHA256SUMS and its sources'.
sign() {
    local sums
    for sums in "$folder/SHA256SUMS" "$folder/sources/SHA256SUMS"; do
        rm -f "$sums.asc"
        GNUPGHOME=$keyring/releaser gpg --batch --local-user "$1" --armor --detach-sign "$sums" >"$out" 2>&1 ||
            fail_case "gpg could not sign $sums:" "$(cat "$out")"
    done
}

# released: a copy of the set in $folder, as a user downloads it, with
# sources/ (one file, where the set holds none), and a copy of the tree's
# KEYS and README.md in $copied_tree where a throwaway key, $fingerprint, is
# put as the release procedure puts it (release-set/RELEASING.md), KEYS
# then beside the download, and the checksums signed by that key; README's
# check, as the copy has it, in $readme_commands.
released() {
    local procedure
    needs gpg gpg "SHA256SUMS cannot be signed"
    needs gpgv gpgv "the signature cannot be checked as README says"
    keyring=$(mktemp -d)
    user_keyring=$keyring/user
    folder=$BATS_TEST_TMPDIR/download
    copied_tree=$BATS_TEST_TMPDIR/tree
    mkdir -m 0700 "$keyring/releaser" "$user_keyring"
    mkdir "$folder" "$copied_tree"
    cp -R "$HELLO_DIST"/. "$folder/"
    rm -f "$folder/SHA256SUMS.asc" "$folder/sources/SHA256SUMS.asc"
    if [[ ! -d $folder/sources ]]; then
        mkdir "$folder/sources"
        echo source >"$folder/sources/source.dsc"
        (cd "$folder/sources" && sha256sum source.dsc >SHA256SUMS)
    fi
    new_key "hello tests"
    fingerprint=$made
    cp "$HELLO_SOURCE_DIR/KEYS" "$HELLO_SOURCE_DIR/README.md" "$copied_tree/"
    procedure=$("$HELLO_SOURCE_DIR/documents/block" "$HELLO_SOURCE_DIR/release-set/RELEASING.md" fingerprint=FINGERPRINT 2>&1) || true
    [[ $procedure == *">KEYS"* ]] ||
        fail_case "expected release-set/RELEASING.md to show how a key is put in KEYS, saw:" "$procedure"
    (cd "$copied_tree" && GNUPGHOME=$keyring/releaser c_locale bash -euo pipefail -c "${procedure//FINGERPRINT/$fingerprint}") \
        >"$out" 2>&1 || fail_case "expected the release procedure's key commands to pass, saw:" "$(cat "$out")"
    cp "$copied_tree/KEYS" "$folder/KEYS"
    sign "$fingerprint"
    readme_commands=$(readme_check 2>&1) ||
        fail_case "expected README.md to show the check of a download, saw:" "$readme_commands"
    [[ $readme_commands == *KEYS*"cd sources"* ]] ||
        fail_case "expected README.md to show a check of the set against KEYS, then of its sources, saw:" "$readme_commands"
}

@test "README's check, with a throwaway key put in KEYS and README as the release procedure says, passes, and fails on a changed byte" {
    local file what
    released
    follow_readme "$folder" || fail_case "expected README's check to pass, saw:" "$(cat "$out")"
    [[ $(grep -c "^\[GNUPG:\] VALIDSIG .* $fingerprint\$" "$out") == 2 ]] ||
        fail_case "expected README's check to print a VALIDSIG line of $fingerprint for the set and its sources, saw:" \
            "$(cat "$out")"
    # A changed byte, in the checksums that the key signed, then in a file
    # that they list.
    for what in SHA256SUMS "$name.tar.xz" sources/SHA256SUMS; do
        file=$folder/$what
        cp "$file" "$file.good"
        printf 'x' | dd of="$file" bs=1 seek=10 conv=notrunc status=none
        ! follow_readme "$folder" || fail_case "expected README's check to fail on a changed byte of $what, saw it pass:" "$(cat "$out")"
        if [[ $what == *SHA256SUMS ]]; then
            grep -q 'BAD signature' "$out" || fail_case "expected gpgv to say BAD signature, saw:" "$(cat "$out")"
        else
            grep -q "$what: FAILED" "$out" || fail_case "expected sha256sum to say $what: FAILED, saw:" "$(cat "$out")"
        fi
        mv "$file.good" "$file"
    done
}

@test "README's check fails for a changed set signed by a second key, in KEYS and in the user's keyring" {
    local other
    released
    new_key "another signer"
    other=$made
    # The second key added to KEYS as a key was once added, and trusted by
    # the user.
    GNUPGHOME=$keyring/releaser gpg --armor --export "$other" >>"$folder/KEYS"
    GNUPGHOME=$keyring/releaser gpg --export "$other" >"$BATS_TEST_TMPDIR/other.gpg"
    GNUPGHOME=$user_keyring gpg --batch --import "$BATS_TEST_TMPDIR/other.gpg" 2>/dev/null
    GNUPGHOME=$user_keyring gpg --batch --no-default-keyring --keyring trustedkeys.kbx \
        --import "$BATS_TEST_TMPDIR/other.gpg" 2>/dev/null
    printf 'x' | dd of="$folder/$name.tar.xz" bs=1 seek=10 conv=notrunc status=none
    (cd "$folder" && listed | xargs -d '\n' sha256sum -- >SHA256SUMS.new && mv SHA256SUMS.new SHA256SUMS)
    sign "$other"
    ! follow_readme "$folder" ||
        fail_case "expected README's check to fail for a set signed by $other, not $fingerprint, saw it pass:" "$(cat "$out")"
    # gpgv alone takes the signature, as the key is in KEYS: the fingerprint
    # that the check names is what refuses it.
    grep -q '^gpgv: Good signature from "another signer' "$out" ||
        fail_case "expected gpgv to find the second key in KEYS, and the check to refuse it by its fingerprint, saw:" \
            "$(cat "$out")"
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
    local tarball machine triplet missing native gcc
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
        # libgcc of the tarball's architecture, as the release has it.
        missing=$(bill_lacks "$bom" "$tarball" "libgcc-$gcc-dev" "binutils-${triplet//_/-}" cmake ninja-build)
        [[ -z $missing ]] || fail_case "expected the bill to name as building $tarball:" "$missing" "saw them missing"
    done
    # A binary package once for each architecture; a source package once
    # for each version.
    missing=$(jq -r '.packages | group_by(.externalRefs[0].referenceLocator // "" |
        if endswith("?arch=source") then . else sub("@[^?]*"; "") end) |
        map(select(length > 1 or (.[0].versionInfo // "") == ""))[] | .[0].name' "$bom")
    [[ -z $missing ]] || fail_case "expected each package once, with its version, saw twice or without a version:" "$missing"
}

@test "the bill names another architecture's copy of a package beside this machine's for that architecture's files alone" {
    local native machines twice
    needs jq jq "the bill of materials cannot be read"
    needs dpkg dpkg "this machine's architecture cannot be told"
    # shellcheck source=targets/targets.bash
    source "$HELLO_SOURCE_DIR/targets/targets.bash"
    native=$(dpkg --print-architecture)
    machines=$(target_rows | jq -Rn '[inputs | split(" ") | {(.[1]): .[2]}] | add')
    # The copies of a Multi-Arch: same package share their common files, so
    # a file that this machine's copy holds names it alone, however many
    # other architectures' copies are installed beside it (as a cross build
    # of the Debian package installs them). Another architecture's copy
    # counts where its own files went into that architecture's tarball and
    # image: the libraries that its cross build links.
    twice=$(jq -r --arg native "$native" --argjson machines "$machines" '. as $bill |
        ($bill.files | map({(.SPDXID): .fileName}) | add) as $files |
        [$bill.packages[] | {id: .SPDXID, name, arch: ([.externalRefs[]?.referenceLocator |
            capture("\\?arch=(?<arch>.+)$").arch][0] // "")}] as $copies |
        $copies[] | . as $copy | select(.arch | IN("", "source", "all", $native) | not) |
        select(any($copies[]; .name == $copy.name and .arch == $native)) |
        [$bill.relationships[] | select(.spdxElementId == $copy.id or .relatedSpdxElement == $copy.id) |
            [.spdxElementId, .relatedSpdxElement][] | select(. != $copy.id) | $files[.] // . |
            select(test("-Linux-\($machines[$copy.arch] // "-")(-oci)?\\.tar(\\.gz)?$|-multiarch-oci\\.tar$") | not)] |
        select(length > 0) | "\($copy.name):\($copy.arch), for \(unique | join(" "))"' "$bom")
    [[ -z $twice ]] ||
        fail_case "expected another architecture's copy of a package beside $native's for that architecture's files alone, saw:" \
            "$twice"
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

# served_source PACKAGE: the version of the source package that built the
# version of PACKAGE that apt here would install; nothing where apt knows
# none.
served_source() {
    c_locale apt-cache show --no-all-versions "$1" 2>/dev/null | awk -F ': ' '
        $1 == "Version" { version = $2 } $1 == "Source" && $2 ~ /\(/ { source = $2 }
        END { if (source != "") { sub(/.*\(/, "", source); sub(/\).*/, "", source); print source } else print version }'
}

@test "each tarball links the C and C++ libraries that apt here serves for its architecture, or newer" {
    local tarball machine folder row file package line source linked served unknown=()
    needs apt-cache apt "what the archive serves cannot be told"
    needs dpkg dpkg "versions cannot be compared"
    # shellcheck source=targets/targets.bash
    source "$HELLO_SOURCE_DIR/targets/targets.bash"
    for tarball in $(listed | grep -e '^hello-[^/]*-Linux-[^/]*\.tar\.gz$'); do
        machine=${tarball%.tar.gz}
        target processor "${machine##*-Linux-}"
        folder=$BATS_TEST_TMPDIR/served/${tarball%.tar.gz}
        archive_files "$HELLO_DIST/$tarball" "$folder"
        # Each library, and the release's package of it (N, GCC's version).
        for row in "libc.a libc6-dev" "libstdc++.a libstdc++-N-dev"; do
            read -r file package <<<"$row"
            line=$(grep -F "($file)" "$folder/NOTICE") || line=""
            [[ $line =~ built\ from\ the\ source\ package\ ([^ ]+)\ ([^ ]+) ]] ||
                fail_case "expected the NOTICE of $tarball to name the source package of $file, saw:" "$(cat "$folder/NOTICE")"
            source=${BASH_REMATCH[1]} linked=${BASH_REMATCH[2]}
            package=${package/N/${source#gcc-}}:$target_debian
            served=$(served_source "$package")
            if [[ -z $served ]]; then
                unknown+=("$package")
            elif ! dpkg --compare-versions "$linked" ge "$served"; then
                fail_case "expected $tarball to link $file of $source $served or newer, as apt here serves $package," \
                    "saw $source $linked in its NOTICE:" "$line"
            fi
        done
    done
    ((${#unknown[@]} == 0)) || skip "apt here serves none of ${unknown[*]}, so what the archive serves cannot be told \
(BUILDING.md, \"Cross builds\", adds the architectures)"
}

@test "the bill's namespace is a URN of the set's checksums, under no domain" {
    local namespace
    needs jq jq "the bill of materials cannot be read"
    namespace=$(jq -r .documentNamespace "$bom")
    [[ $namespace =~ ^urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-5[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$ ]] ||
        fail_case "expected the namespace to be a URN of a UUID of the checksums, saw: $namespace"
}

# local_archive SOURCE VERSION FOLDER: a flat archive of Debian sources in
# FOLDER whose index lists SOURCE at VERSION alone, its .dsc and a tarball,
# and in FOLDER.list the line that names it. Its files' names are in
# $dsc_file and $tarball_file.
local_archive() {
    local source=$1 version=$2 folder=$3 file sum
    mkdir -p "$folder"
    dsc_file=${source}_${version#*:}.dsc
    tarball_file=${source}_${version#*:}.debian.tar.xz
    echo "the sources of $source" >"$folder/$tarball_file"
    printf 'Format: 3.0 (quilt)\nSource: %s\nVersion: %s\nFiles:\n %s %s %s\n' "$source" "$version" \
        "$(md5sum <"$folder/$tarball_file" | cut -d' ' -f1)" "$(stat -c %s "$folder/$tarball_file")" "$tarball_file" \
        >"$folder/$dsc_file"
    {
        printf 'Package: %s\nVersion: %s\nDirectory: .\n' "$source" "$version"
        for sum in md5sum:Files sha256sum:Checksums-Sha256; do
            echo "${sum#*:}:"
            for file in "$dsc_file" "$tarball_file"; do
                echo " $("${sum%%:*}" <"$folder/$file" | cut -d' ' -f1) $(stat -c %s "$folder/$file") $file"
            done
        done
    } >"$folder/Sources"
    echo "deb-src [trusted=yes] file:$folder ./" >"$folder.list"
}

@test "dist-sources fetches each source package that the archive lists, or stops where one of its files fails, leaving the set" {
    local case source version copy status removed failing record line
    needs apt-get apt "the sources cannot be fetched"
    needs jq jq "the bill of materials cannot be read"
    read -r source version < <(jq -r '[.packages[] | select(any(.externalRefs[]?;
        .referenceLocator | endswith("?arch=source")))][0] | "\(.name) \(.versionInfo)"' "$bom")
    [[ -n $source ]] || skip "the bill names no source package of a library linked in"
    for case in "every file served" "the tarball not served" "the .dsc not served"; do
        rm -rf "$BATS_TEST_TMPDIR/archive" "$BATS_TEST_TMPDIR/set"
        local_archive "$source" "$version" "$BATS_TEST_TMPDIR/archive"
        removed=""
        [[ $case != *tarball* ]] || removed=$tarball_file
        [[ $case != *.dsc* ]] || removed=$dsc_file
        [[ -z $removed ]] || rm "$BATS_TEST_TMPDIR/archive/$removed"
        # The line that names the file removed, by its URL from the index's
        # folder, as apt gives it.
        failing="hello: dist-sources: the archive lists $source $version, but fetching file:$BATS_TEST_TMPDIR/archive/"
        # A set whose SHA256SUMS is signed, as a release's is.
        copy=$BATS_TEST_TMPDIR/set
        cp -R "$HELLO_DIST" "$copy"
        rm -rf "$copy/sources"
        echo signature >"$copy/SHA256SUMS.asc"
        contents "$copy" >"$BATS_TEST_TMPDIR/before"
        status=0
        HELLO_SOURCES_LIST=$BATS_TEST_TMPDIR/archive.list "$HELLO_SOURCE_DIR/release-set/add-sources" --check "$copy" \
            >"$out" 2>&1 || status=$?
        assert_status 0 "$status" "$case: release-set/add-sources --check"
        if [[ -z $removed ]]; then
            grep -qxF "hello: dist-sources: the archive serves $source $version" "$out" ||
                fail_case "$case: expected --check to say that the archive serves $source $version, saw:" "$(cat "$out")"
        else
            # The URL as apt quotes it (a version's + as %2b), read back.
            line=$(grep -F "$source $version" "$out")
            line=$(printf '%b' "${line//%/\\x}")
            [[ $line == "$failing"*"/$removed failed: "?* ]] ||
                fail_case "$case: expected --check to name $removed's URL and its error in one line, saw:" "$(cat "$out")"
        fi
        status=0
        HELLO_SOURCES_LIST=$BATS_TEST_TMPDIR/archive.list "$HELLO_SOURCE_DIR/release-set/add-sources" "$copy" \
            >"$out" 2>"$err" || status=$?
        if [[ -n $removed ]]; then
            assert_status 1 "$status" "$case: release-set/add-sources"
            line=$(tail -n 1 "$err")
            line=$(printf '%b' "${line//%/\\x}")
            [[ $line == "$failing"*"/$removed failed: "?* ]] ||
                fail_case "$case: expected dist-sources to stop naming $removed's URL and its error, saw:" "$(cat "$out" "$err")"
            [[ $(contents "$copy") == "$(cat "$BATS_TEST_TMPDIR/before")" ]] ||
                fail_case "$case: expected the set left as it was, saw:" "$(ls -AR "$copy")"
            continue
        fi
        assert_status 0 "$status" "$case: release-set/add-sources"
        # The set's own files stay as make-set made them, signature and all.
        [[ $(contents "$copy" | grep -v '  \./sources/') == "$(cat "$BATS_TEST_TMPDIR/before")" ]] ||
            fail_case "$case: expected the set's files outside sources/ unchanged, saw:" "$(contents "$copy")"
        (cd "$copy/sources" && c_locale sha256sum --strict -c SHA256SUMS) >"$out" 2>&1 ||
            fail_case "$case: expected sha256sum -c sources/SHA256SUMS to pass, saw:" "$(cat "$out")"
        record=$copy/sources/$name-sources.spdx.json
        [[ $(sed 's/^[0-9a-f]*  //' "$copy/sources/SHA256SUMS") == "$(printf '%s\n' "$dsc_file" "$tarball_file" \
            "${record##*/}" | c_locale sort)" ]] ||
            fail_case "$case: expected sources/SHA256SUMS to list $dsc_file, $tarball_file and the record, saw:" \
                "$(cat "$copy/sources/SHA256SUMS")"
        # The record names the set's bill, and its own files with their
        # checksums, as sources/SHA256SUMS gives them.
        jq -e --arg namespace "$(jq -r .documentNamespace "$bom")" --arg sha1 "$(sha1sum <"$bom" | cut -d' ' -f1)" '
            .spdxVersion == "SPDX-2.3" and .documentNamespace != $namespace and
            (.documentNamespace | test("^urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-5[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")) and
            .externalDocumentRefs == [{externalDocumentId: "DocumentRef-set", spdxDocument: $namespace,
                checksum: {algorithm: "SHA1", checksumValue: $sha1}}]' "$record" >/dev/null ||
            fail_case "$case: expected the record to be SPDX 2.3 of a namespace of its own, naming the bill's:" \
                "$(jq '{documentNamespace, externalDocumentRefs}' "$record")"
        [[ $(jq -r '.files[] | "\(.checksums[] | select(.algorithm == "SHA256") | .checksumValue)  \(.fileName | ltrimstr("./"))"' \
            "$record" | c_locale sort) == "$(grep -v "  ${record##*/}\$" "$copy/sources/SHA256SUMS" | c_locale sort)" ]] ||
            fail_case "$case: expected the record to give the checksums of sources/SHA256SUMS, saw:" "$(jq .files "$record")"
        # Each source package of the bill: the one served holds its files,
        # the others are said not to be served.
        line=$(jq -r --arg source "$source" --arg version "$version" '. as $record | .packages[] |
            . as $package | [$record.relationships[] | select(.spdxElementId == $package.SPDXID and
                .relationshipType == "CONTAINS") | .relatedSpdxElement] as $files |
            if .name == $source and .versionInfo == $version then select(($files | length) != 2)
            else select(.comment | test("does not serve") | not) end | "\(.name) \(.versionInfo)"' "$record")
        [[ -z $line && $(jq '.packages | length' "$record") == $(jq '[.packages[] | select(any(.externalRefs[]?;
            .referenceLocator | endswith("?arch=source")))] | length' "$bom") ]] ||
            fail_case "$case: expected the record to name each source package of the bill, $source $version with its" \
                "two files and the others as not served, saw these not so:" "$line" "$(jq .packages "$record")"
    done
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
        PATH=$bin c_locale "$HELLO_SOURCE_DIR/release-set/make-set" "$HELLO_BUILD_DIR" "$previous" >"$out" 2>"$err" || status=$?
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
    setsid env --default-signal=INT "$HELLO_SOURCE_DIR/release-set/make-set" "$HELLO_BUILD_DIR" "$previous" >"$fifo" 2>&1 &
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
