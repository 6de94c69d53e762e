# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# Reads targets/table, the table of the architectures that hello is
# built for (its comment names the columns), for the suites and CI, which
# source this file; targets/Targets.cmake reads it for the build. Defines:
#   target_rows         prints the table's rows, a line each, fields split by
#                       single spaces
#   target COLUMN VALUE sets target_preset, target_debian, target_processor,
#                       target_triplet, target_emulator, target_static and
#                       target_image to the fields of the row whose COLUMN
#                       is VALUE; fails where no row is
#   static_here STATIC  succeeds where a row whose static column is STATIC
#                       links a static PIE on the Debian release of this
#                       machine: STATIC or newer, testing and unstable
#                       counting as the newest; fails where the machine
#                       does not run Debian (common/debian-release)
#   targets_static_here prints the presets of the rows that do, a line each
#   target_packages     prints the Debian packages that give the cross build
#                       of each of those rows the release's own C and C++
#                       libraries for its architecture, a line each:
#                       libc6-dev:ARCH and libstdc++-N-dev:ARCH, N the major
#                       version of its cross compiler TRIPLET-g++, which must
#                       be installed. The installers read it: .ci/run and
#                       releases/release-chroot
# shellcheck shell=bash

targets_file=$(dirname "${BASH_SOURCE[0]}")/table
target_columns=(preset debian processor triplet emulator static image)

target_rows() {
    sed -e '/^#/d' -e '/^[[:space:]]*$/d' -e 's/[[:space:]]\{1,\}/ /g' -e 's/^ //' -e 's/ $//' "$targets_file"
}

target() {
    local column=$1 value=$2 index row fields
    for index in "${!target_columns[@]}"; do
        [[ ${target_columns[index]} != "$column" ]] || break
    done
    [[ ${target_columns[index]} == "$column" ]] ||
        { echo "hello: targets/table has no column $column" >&2; return 1; }
    while read -r row; do
        read -ra fields <<<"$row"
        if [[ ${fields[index]} == "$value" ]]; then
            # shellcheck disable=SC2034 # the callers read them
            target_preset=${fields[0]} target_debian=${fields[1]} target_processor=${fields[2]} \
                target_triplet=${fields[3]} target_emulator=${fields[4]} target_static=${fields[5]} \
                target_image=${fields[6]}
            return 0
        fi
    done < <(target_rows)
    echo "hello: targets/table has no row whose $column is $value" >&2
    return 1
}

static_here() {
    [[ $1 != - ]] && "$(dirname "${BASH_SOURCE[0]}")/../common/debian-release" --at-least "$1"
}

targets_static_here() {
    local row fields
    while read -r row; do
        read -ra fields <<<"$row"
        if static_here "${fields[5]}"; then
            echo "${fields[0]}"
        fi
    done < <(target_rows)
}

target_packages() {
    local preset native major
    native=$(dpkg --print-architecture)
    while read -r preset; do
        target preset "$preset"
        [[ $target_debian != "$native" ]] || continue
        major=$("$target_triplet-g++" -dumpversion) ||
            { echo "hello: cannot tell which libstdc++ $target_preset needs: $target_triplet-g++ does not run" >&2; return 1; }
        printf '%s\n' "libc6-dev:$target_debian" "libstdc++-$major-dev:$target_debian"
    done < <(targets_static_here)
}
