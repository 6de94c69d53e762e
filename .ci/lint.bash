# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# CI's checks of the sources as they are written: the shell scripts, the
# copyright and license of every file, the layout of the C++ sources, and
# clang-tidy's findings in them. Read by .ci/run first, in the fast run and
# the full one, after .ci/steps.bash, whose queue and together it uses. Defines $sources,
# the C++ sources, which releases/ci.bash uses too.
# shellcheck shell=bash

sources=(program/main.cpp startup/*.cpp)
scripts=(.ci/run .ci/*.bash */ci.bash debian/checks/ci.bash targets/cross-without-emulator */*.bats debian/checks/*.bats common/*.bash image/*.bash release-set/remake.bash targets/*.bash debian/tests/installed releases/release-chroot releases/releases.bash releases/begin.bash release-set/add-sources common/debian-release startup/write-startup-order startup/count-instructions release-set/make-set)

# tidy: clang-tidy on each C++ source, side by side, with the compile
# commands of the clang preset, which configuring it writes.
tidy() {
    cmake --preset clang
    printf '%s\0' "${sources[@]}" | xargs -0 -n 1 -P "${#sources[@]}" clang-tidy -p build/clang --quiet
}

# They read the sources alone, and clang-tidy's configure writes only
# build/clang, so they run side by side.
queue "shellcheck: every shell script is clean" shellcheck -x "${scripts[@]}"
queue "reuse lint: every file states its copyright and license" reuse lint
queue "clang-format: the C++ sources are laid out as .clang-format says" \
    clang-format --dry-run -Werror "${sources[@]}"
queue "clang-tidy: no findings in the C++ sources" tidy
together
