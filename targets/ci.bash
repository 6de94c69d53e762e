# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# CI's cross builds from a toolchain file as most are written, one that names
# no emulator (targets/cross-without-emulator), for each cross row of
# targets/table that links static here. Read by .ci/run after
# .ci/workflows.bash; uses queue, together and without_warnings (.ci/steps.bash) and
# targets_static_here (targets/targets.bash, which .ci/steps.bash sources).
# releases/ci.bash runs the same builds in the chroots of other releases.
# shellcheck shell=bash

# Each builds and tests in a folder of its own, so they run side by side.
for arch in $(targets_static_here | grep -vx release); do
    queue "$arch cross build, toolchain file naming no emulator: configures, builds with no warning, passes under qemu-user" \
        without_warnings targets/cross-without-emulator "$arch"
done
together
