# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# Begins, as the run starts, the chroots of this release that
# debian/checks/ci.bash installs in, as no check may change this machine:
# one for the installs, one for BUILDING.md's cross build.
# shellcheck shell=bash

: "${scratch:?set by .ci/steps.bash}" "${host_codename:?set by .ci/steps.bash}"
if ((EUID == 0)); then
    begin installs releases/release-chroot --include autopkgtest --make "$scratch/chroot-installs" "$host_codename"
    begin cross releases/release-chroot --make "$scratch/chroot-cross" "$host_codename"
fi
