#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# dist-sources (release-set/add-sources): fetching the linked libraries'
# source packages from a local archive, and stopping where a file fails.

# shellcheck source=release-set/dist.bash
source "$BATS_TEST_DIRNAME/dist.bash"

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
