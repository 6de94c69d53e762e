#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# What the bill names as linked into or building each tarball, against
# what the linker takes in when this build's hello is linked again.

# shellcheck source=release-set/dist.bash
source "$BATS_TEST_DIRNAME/dist.bash"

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
    local tarball machine triplet missing gcc
    needs jq jq "the bill of materials cannot be read"
    needs gcc gcc "this machine's triplet cannot be told"
    # shellcheck source=targets/targets.bash
    source "$HELLO_SOURCE_DIR/targets/targets.bash"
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
