# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The reader of releases/table, whose comment names the fields.
# shellcheck shell=bash

releases_file=$(dirname "${BASH_SOURCE[0]}")/table

# release_lines KIND: its lines, less the word, split by a space.
release_lines() { sed -n -e 's/[[:space:]]\{1,\}/ /g' -e 's/ $//' -e "s/^$1 //p" "$releases_file"; }
release_codenames() { release_lines release | cut -d ' ' -f 1; }

# release CODENAME: sets release_codename, _version, _apt and _name (Debian 12, or the mark).
release() {
    # shellcheck disable=SC2034 # the callers read them
    read -r release_codename release_version release_apt < <(release_lines release | grep "^$1 ") ||
        { echo "hello: releases/table has no release $1" >&2; return 1; }
    release_name=$release_version
    # shellcheck disable=SC2034
    [[ ! $release_version =~ ^[0-9] ]] || release_name="Debian $release_version"
}

# release_apt_options CODENAME: for mmdebstrap's --aptopt, a line each.
release_apt_options() {
    release "$1" || return
    [[ $release_apt == - ]] || tr , '\n' <<<"$release_apt" | sed -E 's/=(.*)/ "\1";/'
}

# lintian_options CODENAME: every tag fails CI but those the table keeps.
lintian_options() {
    local tags
    release "$1" || return
    tags=$(release_lines lintian | awk -v codename="$1" '$1 == codename { print $2 }' | paste -sd ,)
    echo "--pedantic --info --fail-on=error,warning,info,pedantic${tags:+ --suppress-tags=$tags}"
}

# lintian_clean CODENAME FILE...
lintian_clean() {
    local options
    options=$(lintian_options "$1") || return
    # shellcheck disable=SC2086 # an option a word
    lintian $options "${@:2}"
}
