# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# What the startup suites share (startup/startup-*.bats): the skip of the cases
# that judge the static build alone.
# shellcheck shell=bash

# needs_static_build: skips the case for a build configured shared.
needs_static_build() {
    [[ $HELLO_LINK == static ]] ||
        skip "this build is linked shared; the start-up of the static build is what is judged"
}
