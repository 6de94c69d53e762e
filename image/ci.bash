# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# CI's image checks beyond each build's image suite: podman runs containers
# here, plain and restricted (as root it must); the release build's suite
# again where that needs CI's podman settings (runc, and limits within the
# machine's, in a CONTAINERS_CONF of CI's own); and the image of every row
# that links static here, joined in one list in the table's order. Before
# the Debian checks, whose cross build may upgrade the C library that the
# images link. In a subshell, so that podman's settings do not outlive it.
# shellcheck shell=bash disable=SC2317 # step calls the functions, in this subshell

: "${scratch:?set by .ci/steps.bash}" "${version:?set by .ci/steps.bash}"
(
    set -euo pipefail
    # shellcheck source=targets/targets.bash
    source targets/targets.bash
    # shellcheck source=image/podman.bash
    source image/podman.bash
    image_command=$(documented_command README.md 'cmake --preset release && cmake --build --preset release --target image')
    manifest_command=$(documented_command BUILDING.md 'cmake --build --preset release --target manifest')
    dir=$scratch/image
    trap 'end_stores "$dir"' EXIT

    without_notices() {
        "$@" 2>&1 | { grep -Ev "$podman_notices" || true; }
    }

    # probe [OPTIONS...]: podman runs the release build's floor, a static
    # program, with OPTIONS; where it cannot, probe_error is its reason.
    probe() {
        rm -rf "$dir/probe" && mkdir -p "$dir/probe" && cp build/release/startup/floor "$dir/probe/"
        probe_error=$(podman run --rm "$@" --rootfs "$dir/probe" /floor 2>&1 >/dev/null | tail -n 1) && return
        # A helper's output, quoted in it, is cut at its first line.
        probe_error=${probe_error%%\\n*}
        return 1
    }
    probe_says() {
        probe "$@" || { echo "expected podman run --rm $* --rootfs DIR /floor to run, saw: $probe_error"; return 1; }
    }

    image_manifest() {
        local preset command expected=() listed
        use_store "$dir/store"
        for preset in $(targets_static_here); do
            target preset "$preset"
            expected+=("$target_image")
            command="cmake --preset $preset && cmake --build --preset $preset --target image"
            [[ $preset != release ]] || command=$image_command
            without_warnings without_notices bash -c "$command"
        done
        without_warnings without_notices bash -c "$manifest_command"
        listed=$(podman manifest inspect "localhost/hello:$version-multiarch" |
            jq -r '[.manifests[].platform | .os + "/" + .architecture + (if .variant then "/" + .variant else "" end)] | join(" ")')
        [[ $listed == "${expected[*]}" ]] ||
            { echo "expected localhost/hello:$version-multiarch to list ${expected[*]}, saw: $listed"; return 1; }
    }

    step "image: the release build, whose floor probes podman" bash -c 'cmake --preset release && cmake --build --preset release'
    use_store "$dir/probe-store"
    if ! probe; then
        export CONTAINERS_CONF=$dir/containers.conf
        printf '[containers]\ndefault_ulimits = ["nofile=1024:1024", "nproc=1024:1024"]\n[engine]\nruntime = "runc"\n' \
            >"$CONTAINERS_CONF"
        echo "ci: podman's plain run fails here ($probe_error), so containers run with runc and limits of 1024 files and processes, as $CONTAINERS_CONF says (CONTAINERS_CONF)"
    fi
    if ! probe; then
        ((EUID != 0)) || step "podman: runs a container here" probe_says
        skipped "image: podman runs of the image" "podman cannot run a container here without root: $probe_error"
    elif ! probe "${restricted_options[@]}"; then
        ((EUID != 0)) || step "podman: runs a container ${restricted_options[*]}" probe_says "${restricted_options[@]}"
        skipped "image: podman runs of the image ${restricted_options[*]}" \
            "podman cannot run such a container here without root: $probe_error"
    fi
    # The workflow ran the suite with the machine's settings, under which its runs skip.
    if [[ -n ${CONTAINERS_CONF-} ]] && probe; then
        step "image: the release build's image suite, with podman's runs under CI's settings" \
            ctest --preset release -R '^image$'
    fi
    step "image: $image_command, the images of $(targets_static_here | grep -vx release | tr '\n' ' ')and $manifest_command lists them with release's" \
        image_manifest
)
