# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The one reader of targets/table: sourced by the suites and CI, and run as
# `targets.bash FUNCTION ARGS...` by Targets.cmake.
# shellcheck shell=bash

targets_dir=$(dirname "${BASH_SOURCE[0]}")
target_columns=(preset debian processor triplet emulator static image)

# target_rows: a row a line, its fields split by a space.
target_rows() { awk '!/^#/ && NF { $1 = $1; print }' "$targets_dir/table"; }

# target COLUMN VALUE: target_NAME is each field of the row whose COLUMN is VALUE.
target() {
    local row
    row=$(target_rows | awk -v names="${target_columns[*]}" -v column="$1" -v value="$2" '
        BEGIN { split(names, name); for (i in name) if (name[i] == column) c = i }
        c && $c == value && !found { print; found = 1 }')
    [[ -n $row ]] || { echo "hello: targets/table has no row whose $1 is $2" >&2; return 1; }
    # shellcheck disable=SC2034 # the callers read them
    read -r target_preset target_debian target_processor target_triplet target_emulator target_static target_image <<<"$row"
}

# target_fields COLUMN VALUE: NAME=FIELD of that row, a line each, for CMake.
target_fields() {
    local column field
    target "$@" || return 1
    for column in "${target_columns[@]}"; do field=target_$column && echo "$column=${!field}"; done
}

# static_here STATIC: a row static from Debian STATIC links static on this
# machine's release; targets_static_here: the presets of those rows.
static_here() { [[ $1 != - ]] && "$targets_dir/../common/debian-release" --at-least "$1"; }
targets_static_here() {
    local preset static
    while read -r preset _ _ _ _ static _; do
        if static_here "$static"; then echo "$preset"; fi
    done < <(target_rows)
}

# target_packages: the release's own libraries that those rows' cross builds link.
target_packages() {
    local preset major
    for preset in $(targets_static_here); do
        target preset "$preset"
        [[ $target_debian != "$(dpkg --print-architecture)" ]] || continue
        major=$("$target_triplet-g++" -dumpversion) ||
            { echo "hello: cannot tell which libstdc++ $preset needs: $target_triplet-g++ does not run" >&2; return 1; }
        printf '%s\n' "libc6-dev:$target_debian" "libstdc++-$major-dev:$target_debian"
    done
}

# build_link BUILD_DIR: static or shared, as that build's probe found.
build_link() {
    sed -n 's/^HELLO_LINK:INTERNAL=//p' "$1/CMakeCache.txt" 2>/dev/null | grep -x 'static\|shared' ||
        { echo "hello: cannot tell how $1 links hello: its CMakeCache.txt has no HELLO_LINK" >&2; return 1; }
}

[[ ${BASH_SOURCE[0]} != "$0" ]] || { set -euo pipefail && "$@"; }
