#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# releases/table is well formed and what cannot read it agrees with it: the
# documents' tables of figures for each release, and the readers of
# os-release. The variables that the suites read are described in
# common/Suites.cmake.

# shellcheck source=common/helpers.bash
source "$BATS_TEST_DIRNAME/../common/helpers.bash"
# shellcheck source=releases/releases.bash
source "$BATS_TEST_DIRNAME/releases.bash"
# shellcheck source=targets/targets.bash
source "$BATS_TEST_DIRNAME/../targets/targets.bash"

top=$BATS_TEST_DIRNAME/..
debian_release=$top/common/debian-release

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

# A table of os-release files: a name, and the file's lines joined by
# semicolons. The cases below name them.
os_release() {
    case $1 in
    bookworm) echo 'PRETTY_NAME="Debian GNU/Linux 12 (bookworm)";NAME="Debian GNU/Linux";VERSION_ID="12";VERSION="12 (bookworm)";VERSION_CODENAME=bookworm;ID=debian' ;;
    trixie) echo 'PRETTY_NAME="Debian GNU/Linux 13 (trixie)";VERSION_ID="13";VERSION_CODENAME=trixie;ID=debian' ;;
    unstable) echo 'PRETTY_NAME="Debian GNU/Linux forky/sid";NAME="Debian GNU/Linux";VERSION_CODENAME=forky;ID=debian' ;;
    quoted) echo "ID='debian';VERSION_ID='13'" ;;
    point) echo 'ID=debian;VERSION_ID="12.10"' ;;
    ubuntu) echo 'NAME="Ubuntu";VERSION_ID="24.04";ID=ubuntu;ID_LIKE=debian;VERSION_CODENAME=noble' ;;
    derivative) echo 'ID=raspbian;ID_LIKE=debian;VERSION_ID="12"' ;;
    no-id) echo 'VERSION_ID="12"' ;;
    named) echo 'ID=debian;VERSION_ID="bookworm"' ;;
    esac
}

# file NAME: the os-release file of that name, written in the case's folder.
file() {
    os_release "$1" | tr ';' '\n' >"$BATS_TEST_TMPDIR/$1"
    echo "$BATS_TEST_TMPDIR/$1"
}

@test "common/debian-release reads the release that an os-release file names, and only Debian's" {
    local name expected status output seen
    # name, then what it prints (- for nothing) and its status
    while read -r name expected status; do
        output=$("$debian_release" --os-release "$(file "$name")" 2>"$err") && seen=0 || seen=$?
        [[ ${output:--} == "$expected" && $seen == "$status" ]] ||
            fail_case "expected common/debian-release on $name's os-release ($(os_release "$name"))" \
                "to print $expected and exit $status, saw $seen and: ${output:--}" "$(cat "$err")"
    done <<'EOF'
bookworm    12       0
trixie      13       0
unstable    newest   0
quoted      13       0
point       12.10    0
ubuntu      -        1
derivative  -        1
no-id       -        1
EOF
}

@test "common/debian-release compares release versions a number at a time, testing and unstable newest" {
    local name first expected seen
    # name, the first release asked for, and whether it is that or newer
    while read -r name first expected; do
        "$debian_release" --os-release "$(file "$name")" --at-least "$first" 2>"$err" && seen=yes || seen=no
        [[ $seen == "$expected" ]] ||
            fail_case "expected common/debian-release --at-least $first on $name's os-release ($(os_release "$name"))" \
                "to answer $expected, saw $seen" "$(cat "$err")"
    done <<'EOF'
bookworm    11      yes
bookworm    12      yes
bookworm    12.1    no
bookworm    13      no
trixie      12      yes
trixie      13      yes
trixie      14      no
quoted      13      yes
point       12.9    yes
point       12.10   yes
point       12.11   no
point       13      no
unstable    13      yes
unstable    99      yes
ubuntu      12      no
ubuntu      25      no
derivative  12      no
no-id       12      no
EOF
}

@test "common/debian-release fails, saying why, where the file cannot be read or a version is not one" {
    local args status
    while read -r args; do
        status=0
        eval "\"\$debian_release\" $args" >"$out" 2>"$err" || status=$?
        ((status == 2)) && [[ -s $err && ! -s $out ]] ||
            fail_case "expected common/debian-release $args to exit 2 with a message alone, saw $status and:" \
                "$(cat "$out" "$err")"
        [[ $(wc -l <"$err") == 1 && $(cat "$err") == "hello: "* ]] ||
            fail_case "expected common/debian-release $args to say why in one line, saw:" "$(cat "$err")"
    done <<'EOF'
--os-release "$BATS_TEST_TMPDIR/none"
--os-release "$(file named)" --at-least 12
--os-release "$(file bookworm)" --at-least twelve
EOF
}

@test "targets/targets.bash and targets/Targets.cmake answer as common/debian-release for each static column" {
    local first expected bash_says cmake_says
    cat >"$BATS_TEST_TMPDIR/static.cmake" <<EOF
include($top/targets/Targets.cmake)
hello_static_here(\${FIRST} here)
message(NOTICE "\${here}")
EOF
    for first in $(column_values) 1 99 -; do
        expected=OFF
        if [[ $first != - ]] && "$debian_release" --at-least "$first"; then expected=ON; fi
        bash_says=OFF
        if static_here "$first"; then bash_says=ON; fi
        cmake_says=$("$CMAKE" -DFIRST="$first" -P "$BATS_TEST_TMPDIR/static.cmake" 2>&1)
        [[ $bash_says == "$expected" && $cmake_says == "$expected" ]] ||
            fail_case "expected static_here and hello_static_here of $first to answer $expected" \
                "as common/debian-release does here, saw $bash_says and $cmake_says"
    done
}

# column_values: the static column of targets/table, each value once.
column_values() {
    local row fields
    while read -r row; do
        read -ra fields <<<"$row"
        echo "${fields[5]}"
    done < <(target_rows) | sort -u
}

@test "releases/release-chroot refuses a release that releases/table does not list" {
    local status=0
    "$top/releases/release-chroot" --make "$BATS_TEST_TMPDIR/chroot" no-such-release >"$out" 2>"$err" || status=$?
    [[ $status == 1 && ! -e $BATS_TEST_TMPDIR/chroot ]] &&
        grep -qx 'hello: releases/table has no release no-such-release' "$err" ||
        fail_case "expected releases/release-chroot to refuse no-such-release, status 1, with no chroot made;" \
            "saw status $status and:" "$(cat "$out" "$err")"
}
