# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# What the documents suites share: the helpers, and the one prerequisite that
# they had as one suite, so that a cross build without its emulator skips
# them all still. The variables that the suites read are described in
# common/Suites.cmake.
# shellcheck shell=bash

# shellcheck source=common/helpers.bash
source "$BATS_TEST_DIRNAME/../common/helpers.bash"

prerequisites() {
    needs_emulator
}
