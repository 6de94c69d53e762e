# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# Begins, as the run starts, the chroots that releases/ci.bash uses, as each
# takes minutes: one of each other release with CI's tools, a bare one of
# each release, and a buildd tarball of each for sbuild.
# shellcheck shell=bash

: "${scratch:?set by .ci/steps.bash}" "${host_codename:?set by .ci/steps.bash}"
# shellcheck source=releases/releases.bash
source releases/releases.bash

buildd_tarball() {
    local options=() option
    while read -r option; do
        options+=(--aptopt="$option")
    done < <(release_apt_options "$1")
    mmdebstrap --quiet --variant=buildd "${options[@]}" "$1" "$scratch/buildd-$1.tar" "$(debian_mirror)"
}

if ((EUID == 0)); then
    for codename in $(release_codenames); do
        [[ $codename == "$host_codename" ]] ||
            begin "chroot-$codename" releases/release-chroot --include ca-certificates,clang-tidy,time \
                --make "$scratch/chroot-$codename" "$codename"
        begin "bare-$codename" releases/release-chroot --bare --make "$scratch/bare-$codename" "$codename"
        begin "buildd-$codename" buildd_tarball "$codename"
    done
fi
