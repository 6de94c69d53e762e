# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The static cross builds from a toolchain file naming no emulator.
# shellcheck shell=bash
(
    set -euo pipefail
    # shellcheck source=targets/targets.bash
    source targets/targets.bash
    for arch in $(targets_static_here | grep -vx release); do
        queue "$arch cross build, toolchain file naming no emulator: configures, builds with no warning, passes under qemu-user" \
            targets/cross-without-emulator "$arch"
    done
    together
)
