# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# What the releases suites share: the helpers, and where the scripts that
# they run are. The variables that the suites read are described in
# common/Suites.cmake.
# shellcheck shell=bash disable=SC2034 # the files that source this one use the variables

# shellcheck source=common/helpers.bash
source "$BATS_TEST_DIRNAME/../common/helpers.bash"

top=$BATS_TEST_DIRNAME/..
debian_release=$top/common/debian-release
