# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# What CI on the other Debian releases (releases/ci.bash) needs made first,
# started as the run starts, beside the checks of this machine: a chroot of
# each release of releases/table but this machine's, a bare one of each
# release, as a user's machine that has installed nothing yet, and a buildd
# chroot of each for sbuild. Making them is mostly fetching and unpacking, and takes
# minutes each. Sourced by .ci/run after .ci/steps.bash, whose begin,
# debian_mirror, $scratch and $host_codename it uses. Defines $releases,
# $others, make_chroot, in_chroot and buildd_tarball, which
# releases/ci.bash uses; begins chroot-CODENAME, bare-CODENAME and
# buildd-CODENAME.
# shellcheck shell=bash

: "${scratch:?set by .ci/steps.bash}" "${host_codename:?set by .ci/steps.bash}"

# shellcheck source=releases/releases.bash
source releases/releases.bash
# The releases of the table, this machine's first, and the others.
mapfile -t releases < <(release_codenames)
others=()
for codename in "${releases[@]}"; do
    [[ $codename == "$host_codename" ]] || others+=("$codename")
done
# What the steps use beyond the build's, the tests' and the image's own,
# which releases/release-chroot installs from debian/control.
chroot_packages=ca-certificates,clang-tidy,lintian,time

# make_chroot CODENAME: a chroot of the release, kept for the steps, ready
# to build and test the sources in /root/hello, with CI's packages.
make_chroot() {
    releases/release-chroot --include "$chroot_packages" --make "$scratch/chroot-$1" "$1"
}

# in_chroot CODENAME CMD...: runs CMD in the release's chroot, in the sources'
# folder.
in_chroot() {
    local root=$scratch/chroot-$1
    shift
    CI=true releases/release-chroot --run "$root" "$@"
}

# buildd_tarball CODENAME: the chroot that Debian's buildds build in, as a
# tarball for sbuild.
buildd_tarball() {
    local options=() option
    # What apt needs to fetch the release, as releases/release-chroot gives it.
    while read -r option; do
        options+=(--aptopt="$option")
    done < <(release_apt_options "$1")
    mmdebstrap --quiet --variant=buildd "${options[@]}" "$1" "$scratch/buildd-$1.tar" "$(debian_mirror)"
}

if ((EUID == 0)); then
    for codename in "${others[@]}"; do
        begin "chroot-$codename" make_chroot "$codename"
    done
    for codename in "$host_codename" "${others[@]}"; do
        begin "bare-$codename" releases/release-chroot --bare --make "$scratch/bare-$codename" "$codename"
        begin "buildd-$codename" buildd_tarball "$codename"
    done
fi
