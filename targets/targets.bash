# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The one reader of targets/table, sourced by the suites and CI and run as
# `targets.bash FUNCTION ARGS...` by Targets.cmake. target_rows: a row a
# line, fields split by a space; target COLUMN VALUE: target_NAME=FIELD of
# the row whose COLUMN is VALUE; target_fields: NAME=FIELD lines; static_here
# STATIC: such a row links static on this release; targets_static_here:
# their presets; target_packages: the release's own libraries that their
# cross builds link; build_link BUILD_DIR: static or shared, as it found.
# shellcheck shell=bash

targets_dir=$(dirname "${BASH_SOURCE[0]}")
target_columns=(preset debian processor triplet emulator static image)

target_rows() {
    awk '!/^#/ && NF { $1 = $1; print }' "$targets_dir/table"
}

target() {
    local row
    row=$(target_rows | awk -v names="${target_columns[*]}" -v column="$1" -v value="$2" '
        BEGIN { split(names, name); for (i in name) if (name[i] == column) c = i }
        c && $c == value && !found { print; found = 1 }')
    [[ -n $row ]] || { echo "hello: targets/table has no row whose $1 is $2" >&2; return 1; }
    # shellcheck disable=SC2034 # the callers read them
    read -r target_preset target_debian target_processor target_triplet target_emulator target_static target_image <<<"$row"
}

target_fields() {
    local name field
    target "$@" || return 1
    for name in "${target_columns[@]}"; do
        field=target_$name
        echo "$name=${!field}"
    done
}

static_here() {
    [[ $1 != - ]] && "$targets_dir/../common/debian-release" --at-least "$1"
}

targets_static_here() {
    local preset static
    while read -r preset _ _ _ _ static _; do
        if static_here "$static"; then echo "$preset"; fi
    done < <(target_rows)
}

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

build_link() {
    sed -n 's/^HELLO_LINK:INTERNAL=//p' "$1/CMakeCache.txt" 2>/dev/null | grep -x 'static\|shared' ||
        { echo "hello: cannot tell how $1 links hello: its CMakeCache.txt has no HELLO_LINK" >&2; return 1; }
}

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
    set -euo pipefail
    "$@"
fi
