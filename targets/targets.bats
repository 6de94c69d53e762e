#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# What cannot read targets/table agrees with it: the presets, the cross
# compilers that debian/control installs, and the link form that this build
# found. The variables that the
# suites read are described in common/Suites.cmake.

# shellcheck source=common/helpers.bash
source "$BATS_TEST_DIRNAME/../common/helpers.bash"
# shellcheck source=targets/targets.bash
source "$BATS_TEST_DIRNAME/../targets/targets.bash"

top=$BATS_TEST_DIRNAME/..

# column NAME: the table's column NAME, a line each.
column() {
    local row
    while read -r row; do
        target preset "${row%% *}"
        local field=target_$1
        echo "${!field}"
    done < <(target_rows)
}

# cross_rows: the presets of the rows that are built by a cross compiler.
cross_rows() {
    local row
    while read -r row; do
        target preset "${row%% *}"
        [[ $target_emulator == - ]] || echo "$target_preset"
    done < <(target_rows)
}

# assert_same WHAT EXPECTED SEEN: two sorted lists of lines are the same.
assert_same() {
    [[ $2 == "$3" ]] || fail_case "expected $1:" "$2" "saw:" "$3"
}

@test "every row has a configure, build, test and workflow preset of its name, and every cross preset a row" {
    local kind names missing cross
    needs jq jq "CMakePresets.json cannot be read"
    for kind in configurePresets buildPresets testPresets workflowPresets; do
        names=$(jq -r ".${kind}[] | select(.hidden != true) | .name" "$top/CMakePresets.json" | c_locale sort)
        missing=$(c_locale comm -23 <(column preset | c_locale sort) - <<<"$names")
        [[ -z $missing ]] ||
            fail_case "expected CMakePresets.json's $kind to hold a preset for each row of targets/table; none for:" \
                "$missing"
    done
    # A cross preset is one that inherits, at any remove, the hidden preset
    # cross, which names the cross toolchain file.
    cross=$(jq -r '. as $all
        | def parents($name): [$all.configurePresets[] | select(.name == $name) | .inherits // [] |
            if type == "string" then [.] else . end | .[]];
          def ancestors($name): parents($name) as $p | $p + ([$p[] | ancestors(.)] | add // []);
        .configurePresets[] | select(.hidden != true) | .name as $n | select(ancestors($n) | index("cross")) | $n' \
        "$top/CMakePresets.json" | c_locale sort)
    assert_same "the cross presets of CMakePresets.json to be the table's cross rows" \
        "$(cross_rows | c_locale sort)" "$cross"
}

@test "debian/control installs the cross compiler of every cross row, and no other" {
    local row listed
    listed=$(sed -n 's/^ *\(g++-[^ ,]*\).*/\1/p' "$top/debian/control" | c_locale sort)
    assert_same "debian/control's Build-Depends to name g++-TRIPLET for each cross row" \
        "$(while read -r row; do target preset "$row" && echo "g++-$target_triplet"; done < <(cross_rows) |
            c_locale sort)" "$listed"
    while read -r row; do
        target preset "$row"
        grep -qxF " g++-$target_triplet [amd64] <pkg.hello-thrice.devel>," "$top/debian/control" ||
            fail_case "expected debian/control to list g++-$target_triplet [amd64] <pkg.hello-thrice.devel>, saw:" \
                "$(grep -F "g++-$target_triplet" "$top/debian/control")"
    done < <(cross_rows)
}

@test "this build links as the table says its architecture links on this release" {
    local release expected
    [[ $HELLO_STATIC == 1 ]] || skip "this build was asked for the shared link"
    target processor "$HELLO_PROCESSOR" 2>/dev/null ||
        skip "targets/table has no row for $HELLO_PROCESSOR, the processor of this build"
    release=$("$top/common/debian-release") || skip "this machine does not run Debian, whose releases the table names"
    expected=shared
    if static_here "$target_static"; then expected=static; fi
    [[ $HELLO_LINK == "$expected" ]] ||
        fail_case "expected the $target_preset row, static from Debian $target_static, to link $expected on Debian $release, saw $HELLO_LINK:" \
            "correct its static column in targets/table, or the build"
}
