#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The bill of materials as a document: SPDX 2.3, its checksums and
# toolchain, its namespace, and which architecture's copy of a package it names.

# shellcheck source=release-set/dist.bash
source "$BATS_TEST_DIRNAME/dist.bash"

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

@test "the bill's namespace is a URN of the set's checksums, under no domain" {
    local namespace
    needs jq jq "the bill of materials cannot be read"
    namespace=$(jq -r .documentNamespace "$bom")
    [[ $namespace =~ ^urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-5[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$ ]] ||
        fail_case "expected the namespace to be a URN of a UUID of the checksums, saw: $namespace"
}
