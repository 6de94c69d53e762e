# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# CI's cross builds from a toolchain file that names no emulator, for each
# cross row that links static here, side by side; releases/ci.bash runs them
# on the other releases. In a subshell, so that it leaves nothing set.
# shellcheck shell=bash

(
    set -euo pipefail
    # shellcheck source=targets/targets.bash
    source targets/targets.bash
    for arch in $(targets_static_here | grep -vx release); do
        queue "$arch cross build, toolchain file naming no emulator: configures, builds with no warning, passes under qemu-user" \
            without_warnings targets/cross-without-emulator "$arch"
    done
    together
)
