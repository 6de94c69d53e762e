# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# release and shared, then those given or every other; CI=true makes the warnings errors.
# shellcheck shell=bash

# release and shared share no file and run no podman, so run side by side.
queue "GCC release: the tests pass, no warning" env CI=true cmake --workflow --preset release
queue "the shared workflow: the tests pass, no warning" env CI=true cmake --workflow --preset shared
together
presets=("$@")
((${#presets[@]})) || mapfile -t presets < <(workflows)
# The others' image suites run podman, one at a time.
for preset in "${presets[@]}"; do
    [[ $preset == @(release|shared) ]] || step "the $preset workflow: the tests pass, no warning" env CI=true cmake --workflow --preset "$preset"
done
