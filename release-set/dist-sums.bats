#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The set's checksums and archives: SHA256SUMS, each archive's entries, the
# source archive's files and commit; and the line that says a set is stale.

# shellcheck source=release-set/dist.bash
source "$BATS_TEST_DIRNAME/dist.bash"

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
