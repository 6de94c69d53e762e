# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# CI's builds of the presets: each workflow preset of CMakePresets.json
# configures, builds and runs every suite of its preset, and must print no
# warning. Read by .ci/run after .ci/lint.bash; uses step, queue, together,
# without_warnings, workflows, $test_command and $scratch (.ci/steps.bash)
# and $speed (.ci/run): the fast run builds the release and shared presets
# alone. The
# full run then makes the release build's source archive, which CPack
# writes, and builds it elsewhere. The files read after this one use the
# builds it leaves in build/PRESET.
# shellcheck shell=bash

: "${scratch:?set by .ci/steps.bash}" "${test_command:?set by .ci/steps.bash}" "${speed:?set by .ci/run}"

# workflow_step PRESET: the step of that preset's workflow, given as the
# README gives the release preset's.
workflow_step() {
    local run=$1 preset=$2
    if [[ $preset == release ]]; then
        "$run" "GCC release: $test_command passes, no warning printed" without_warnings bash -c "$test_command"
    else
        "$run" "the $preset workflow: the tests pass, no warning printed" \
            without_warnings cmake --workflow --preset "$preset"
    fi
}

# The release and shared builds share no file, and neither runs podman (the
# shared build makes no image), so they run side by side; the rest, whose
# image suites run podman, one after another.
workflow_step queue release
workflow_step queue shared
together
if [[ $speed == full ]]; then
    for preset in $(workflows); do
        [[ $preset == @(release|shared) ]] || workflow_step step "$preset"
    done
fi

# The source archive of the release build, unpacked elsewhere, builds and
# passes its tests.
source_archive() {
    local archive
    rm -f build/release/*-Source.tar.xz
    (cd build/release && cpack --config CPackSourceConfig.cmake)
    archive=$(echo build/release/*-Source.tar.xz)
    tar -C "$scratch" -xJf "$archive"
    (cd "$scratch/$(basename "$archive" .tar.xz)" && cmake --workflow --preset release)
}

if [[ $speed == full ]]; then
    step "source archive: what git tracks, unpacked elsewhere, builds and passes its tests" source_archive
fi
