# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# Reads releases/table, the table of the Debian releases that hello is
# built and tested on (its comment names the fields), for
# releases/release-chroot, CI, startup/write-startup-order and the releases
# suite, which source this file. Defines:
#   release_codenames     prints the releases' codenames, in the table's
#                         order, a line each
#   release CODENAME      sets release_codename, release_version,
#                         release_apt and release_name (Debian VERSION, or
#                         the mark of testing or unstable) to that row's;
#                         fails where no row is
#   release_apt_options CODENAME
#                         prints the row's apt options, a line each, as
#                         apt.conf(5) writes them (NAME "VALUE";), for
#                         mmdebstrap's --aptopt
#   release_lintian_tags CODENAME
#                         prints the tags that the release's lintian gives
#                         and that stay, a line each
# shellcheck shell=bash

releases_file=$(dirname "${BASH_SOURCE[0]}")/table

# release_lines KIND: the table's lines of KIND, less the word, fields split
# by single spaces.
release_lines() {
    sed -n -e 's/[[:space:]]\{1,\}/ /g' -e 's/ $//' -e "s/^$1 //p" "$releases_file"
}

release_codenames() {
    local codename rest
    while read -r codename rest; do
        echo "$codename"
    done < <(release_lines release)
}

release() {
    local codename version apt
    while read -r codename version apt; do
        if [[ $codename == "$1" ]]; then
            # shellcheck disable=SC2034 # the callers read them
            release_codename=$codename release_version=$version release_apt=$apt release_name=$version
            # shellcheck disable=SC2034
            [[ ! $version =~ ^[0-9] ]] || release_name="Debian $version"
            return 0
        fi
    done < <(release_lines release)
    echo "hello: releases/table has no release $1" >&2
    return 1
}

release_apt_options() {
    local option options
    release "$1" || return
    [[ $release_apt != - ]] || return 0
    IFS=, read -ra options <<<"$release_apt"
    for option in "${options[@]}"; do
        echo "${option%%=*} \"${option#*=}\";"
    done
}

release_lintian_tags() {
    local codename tag
    release "$1" || return
    while read -r codename tag _; do
        [[ $codename != "$1" ]] || echo "$tag"
    done < <(release_lines lintian)
}
