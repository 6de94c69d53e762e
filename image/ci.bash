# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# CI's checks of the container image beyond what each build's image suite
# checks, which the workflows ran: that podman runs containers here (as
# root it must), the suite again where its runs need CI's settings, and the
# images of every row that links static here joined in one list. Read by
# .ci/run after .ci/workflows.bash, whose builds it uses, and before the
# Debian checks, whose cross build may upgrade this machine's C library:
# the images must link the one that the builds' suites checked them with.
# Uses step, skipped, without_warnings, documented_command, $version and
# $scratch (.ci/steps.bash), target and targets_static_here
# (targets/targets.bash, which .ci/steps.bash sources), and use_store,
# end_stores, restricted_options and $podman_notices (image/podman.bash); defines
# $platform_of_image, which releases/ci.bash uses; leaves podman's settings
# as it found them. podman keeps what CI builds in stores of CI's own in
# the scratch folder. Where podman's plain run fails here, containers run
# under CI's settings (runc, and limits on files and processes within the
# machine's) in a containers.conf of its own that CONTAINERS_CONF names,
# and CI says so in one line.
# shellcheck shell=bash

: "${scratch:?set by .ci/steps.bash}" "${version:?set by .ci/steps.bash}"
runtime_before=${XDG_RUNTIME_DIR-}

image_command=$(documented_command README.md 'cmake --preset release && cmake --build --preset release --target image')
manifest_command=$(documented_command BUILDING.md 'cmake --build --preset release --target manifest')
image=localhost/hello:$version
image_dir=$scratch/image

# shellcheck source=image/podman.bash
source image/podman.bash

# without_notices CMD...: runs CMD, its output less podman's notices.
without_notices() {
    "$@" 2>&1 | { grep -Ev "$podman_notices" || true; }
    return "${PIPESTATUS[0]}"
}

# probe [OPTIONS...]: podman runs a container with OPTIONS, the release
# build's floor, a static program, as its root; the last line of podman's
# output is kept in probe_error where it cannot.
probe() {
    local root=$image_dir/probe
    rm -rf "$root" && mkdir -p "$root" && cp build/release/startup/floor "$root/"
    probe_error=$(podman run --rm "$@" --rootfs "$root" /floor 2>&1 >/dev/null | tail -n 1) &&
        probe_error=""
    # A helper's output, quoted in it, is cut at its first line.
    probe_error=${probe_error%%\\n*}
    [[ -z $probe_error ]]
}

# probe_says [OPTIONS...]: probe, as a step, which shows podman's reason.
probe_says() {
    probe "$@" || { echo "expected podman run --rm $* --rootfs DIR /floor to run, saw: $probe_error"; return 1; }
}

use_store "$image_dir/probe-store"
if ! probe; then
    plain_error=$probe_error
    export CONTAINERS_CONF=$image_dir/containers.conf
    printf '[containers]\ndefault_ulimits = ["nofile=1024:1024", "nproc=1024:1024"]\n[engine]\nruntime = "runc"\n' \
        >"$CONTAINERS_CONF"
    echo "ci: podman's plain run fails here ($plain_error), so containers run with runc and limits of 1024 files and processes, as $CONTAINERS_CONF says (CONTAINERS_CONF)"
fi
runs=yes
# As root, podman must run containers, plain and restricted, so that the
# image suite's runs do not skip; without root, CI says that they do.
if ! probe; then
    ((EUID != 0)) || step "podman: runs a container here" probe_says
    runs=""
    skipped "image: podman runs of the image" "podman cannot run a container here without root: $probe_error"
elif ! probe "${restricted_options[@]}"; then
    ((EUID != 0)) || step "podman: runs a container ${restricted_options[*]}" probe_says "${restricted_options[@]}"
    skipped "image: podman runs of the image ${restricted_options[*]}" \
        "podman cannot run such a container here without root: $probe_error"
fi

# What jq makes of podman image inspect: the image's platform, as OCI names
# it (with its variant, where there is one).
# shellcheck disable=SC2034 # releases/ci.bash uses it
platform_of_image='.[0] | .Os + "/" + .Architecture + (if (.Variant // "") != "" then "/" + .Variant else "" end)'

# The images of the rows of targets/table that link static on this release,
# each built in its preset's build by the command that BUILDING.md's list
# names for it (the README's, for the release build's), with no warning, in
# a store of CI's own; and BUILDING.md's command joining them, in the
# table's order. The workflows built and tested each of them before; each
# build's image suite checks its image's platform mark.
image_manifest() {
    local preset command listed expected=()
    use_store "$image_dir/store"
    for preset in $(targets_static_here); do
        target preset "$preset"
        expected+=("$target_image")
        command="cmake --preset $preset && cmake --build --preset $preset --target image"
        [[ $preset != release ]] || command=$image_command
        without_warnings without_notices bash -c "$command"
    done
    without_warnings without_notices bash -c "$manifest_command"
    listed=$(podman manifest inspect "$image-multiarch" |
        jq -r '[.manifests[].platform | .os + "/" + .architecture + (if .variant then "/" + .variant else "" end)] | join(" ")')
    [[ $listed == "${expected[*]}" ]] ||
        { echo "expected $image-multiarch to list ${expected[*]}, saw: $listed"; return 1; }
}

# The image suite of the release build, where its runs of podman need CI's
# settings: the release workflow ran it with the machine's, under which they
# skip.
if [[ -n ${CONTAINERS_CONF:-} && -n $runs ]]; then
    step "image: the release build's image suite, with podman's runs under CI's settings" \
        ctest --preset release -R '^image$'
fi
step "image: $image_command, the images of $(targets_static_here | grep -vx release | tr '\n' ' ')and $manifest_command lists them with release's" \
    image_manifest

end_stores "$image_dir"
unset CONTAINERS_CONF CONTAINERS_STORAGE_CONF
if [[ -n $runtime_before ]]; then
    export XDG_RUNTIME_DIR=$runtime_before
else
    unset XDG_RUNTIME_DIR
fi
