#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The notices and licenses of the libraries linked in, in each tarball and
# image, and whether those libraries are as new as apt here serves.

# shellcheck source=release-set/dist.bash
source "$BATS_TEST_DIRNAME/dist.bash"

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
        # REUSE-IgnoreStart
        grep -qxF "SPDX-License-Identifier: $expression" "$notice" ||
            fail_case "expected the NOTICE of $archive to give the bill's $expression, saw:" "$(cat "$notice")"
        # REUSE-IgnoreEnd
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
