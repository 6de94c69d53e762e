#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# releases/table is well formed, and the documents' tables of figures by
# release, which cannot read it, have a column for each of its releases.

# shellcheck source=releases/suites.bash
source "$BATS_TEST_DIRNAME/suites.bash"
# shellcheck source=releases/releases.bash
source "$BATS_TEST_DIRNAME/releases.bash"

@test "every line of releases/table is a release or a lintian tag of one, its fields well formed" {
    local kind codename version apt tag reason codenames=()
    while read -r kind codename version apt; do
        case $kind in
        release)
            [[ $version =~ ^([0-9]+(\.[0-9]+)*|testing|unstable)$ ]] ||
                fail_case "expected release $codename's version to be a number, testing or unstable, saw: $version"
            [[ $apt =~ ^(-|[A-Za-z:-]+=[^,=\ ]+(,[A-Za-z:-]+=[^,=\ ]+)*)$ ]] ||
                fail_case "expected release $codename's apt options to be - or NAME=VALUE joined by commas, saw: $apt"
            [[ " ${codenames[*]} " != *" $codename "* ]] ||
                fail_case "expected release $codename once in releases/table, saw it again"
            codenames+=("$codename")
            ;;
        lintian)
            tag=$version reason=$apt
            [[ " ${codenames[*]} " == *" $codename "* ]] ||
                fail_case "expected lintian tag $tag to follow a release line of $codename, saw none before it"
            [[ $tag =~ ^[a-z0-9][a-z0-9-]+$ && -n $reason ]] ||
                fail_case "expected lintian tag $codename $tag to be a tag name and its reason, saw: $tag $reason"
            ;;
        *) fail_case "expected each line of releases/table to begin release or lintian, saw: $kind $codename $version $apt" ;;
        esac
    done < <(sed -e '/^#/d' -e '/^[[:space:]]*$/d' "$releases_file")
    ((${#codenames[@]})) || fail_case "expected releases/table to list releases, saw none"
    release "${codenames[0]}"
    [[ $release_version =~ ^[0-9] ]] ||
        fail_case "expected the first release, which CI and the start-up order begin on, to be numbered, saw: $release_version"
}

# The documents that can hold figures: the top level's, and each folder's
# README.
documents() {
    (cd "$top" && ls -- *.md */*.md 2>/dev/null)
}

@test "each table of figures by release in the documents has a column for each release of releases/table, in order" {
    local expected codename document line header found=0 cells
    expected='| |'
    for codename in $(release_codenames); do
        release "$codename"
        expected+=" $release_name |"
    done
    # A table of figures by release is one whose heading row begins with an
    # empty cell; each of its rows has a cell for each release.
    for document in $(documents); do
        header=
        while IFS= read -r line; do
            if [[ -z $header && $line == '| |'* ]]; then
                header=$line found=$((found + 1))
                [[ $header == "$expected" ]] ||
                    fail_case "expected $document's table of figures by release to head its columns:" "$expected" \
                        "(releases/table), saw:" "$header"
            elif [[ -n $header && $line == '|'* ]]; then
                cells=$(tr -cd '|' <<<"$line")
                ((${#cells} == $(tr -cd '|' <<<"$expected" | wc -c))) ||
                    fail_case "expected each row of $document's table headed \"$header\" to have a cell for each release, saw:" \
                        "$line"
            else
                header=
            fi
        done <"$top/$document"
    done
    ((found)) || fail_case "expected the documents ($(documents | tr '\n' ' ')) to hold a table of figures by release, saw none"
}
