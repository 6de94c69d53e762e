#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The readers of targets/table's static column, in bash and in CMake, answer
# as common/debian-release does on this machine.

# shellcheck source=releases/suites.bash
source "$BATS_TEST_DIRNAME/suites.bash"
# shellcheck source=targets/targets.bash
source "$BATS_TEST_DIRNAME/../targets/targets.bash"

# column_values: the static column of targets/table, each value once.
column_values() {
    local row fields
    while read -r row; do
        read -ra fields <<<"$row"
        echo "${fields[5]}"
    done < <(target_rows) | sort -u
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
