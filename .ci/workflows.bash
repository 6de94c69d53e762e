# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The release and shared workflows, then every other or those given. CI=true
# makes the presets' warnings errors. Release runs as README gives it.
# shellcheck shell=bash disable=SC2154 # .ci/steps.bash sets $test_command

# workflow_step step|queue PRESET
workflow_step() {
    if [[ $2 == release ]]; then
        "$1" "GCC release: $test_command passes, no warning" env CI=true bash -c "$test_command"
    else
        "$1" "the $2 workflow: the tests pass, no warning" env CI=true cmake --workflow --preset "$2"
    fi
}

# release and shared share no file and run no podman, so run side by side;
# the others' image suites run podman, one at a time.
workflow_step queue release
workflow_step queue shared
together
presets=("$@")
((${#presets[@]})) || mapfile -t presets < <(workflows)
for preset in "${presets[@]}"; do
    [[ $preset == @(release|shared) ]] || workflow_step step "$preset"
done
