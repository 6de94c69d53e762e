# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# Begins releases/ci.bash's chroots as the run starts, as each takes minutes (as root).
# shellcheck shell=bash

: "${scratch:?set by .ci/steps.bash}" "${host_codename:?set by .ci/steps.bash}"
# shellcheck source=releases/releases.bash
source releases/releases.bash

buildd_tarball() { # CODENAME: for sbuild
    local options
    mapfile -t options < <(release_apt_options "$1" | sed 's/^/--aptopt=/')
    mmdebstrap --quiet --variant=buildd "${options[@]}" "$1" "$scratch/buildd-$1.tar" "$(debian_mirror)"
}

checks_chroot() { # CODENAME: with hyperfine where the archive has it; testing's drops a package with an RC bug
    releases/release-chroot --include ca-certificates,clang-tidy,time --make "$scratch/chroot-$1" "$1" &&
        releases/release-chroot --run "$scratch/chroot-$1" bash -c 'apt-cache show hyperfine >/dev/null 2>&1 || exit 0
            DEBIAN_FRONTEND=noninteractive apt-get install -y -qq hyperfine >/dev/null'
}

((EUID)) || for codename in $(release_codenames); do
    [[ $codename == "$host_codename" ]] || begin "chroot-$codename" checks_chroot "$codename"
    begin "bare-$codename" releases/release-chroot --bare --make "$scratch/bare-$codename" "$codename"
    begin "buildd-$codename" buildd_tarball "$codename"
done
