#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# common/debian-release, the one reader of os-release: the release it reads,
# its comparison of versions, and its refusals.

# shellcheck source=releases/suites.bash
source "$BATS_TEST_DIRNAME/suites.bash"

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
