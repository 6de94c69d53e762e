# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# CI's builds of the presets: each workflow preset of CMakePresets.json
# configures, builds and runs every suite of its preset, and must print no
# warning. Read by .ci/run after .ci/lint.bash; uses step, queue, together,
# without_warnings, workflows and $test_command (.ci/steps.bash) and $speed
# (.ci/run): the fast run builds the release and shared presets alone. The
# files read after this one use the builds it leaves in build/PRESET.
# shellcheck shell=bash

: "${test_command:?set by .ci/steps.bash}" "${speed:?set by .ci/run}"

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
