# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# Beyond each build's suite: podman runs containers plain and restricted (as
# root it must), under CI's settings where the machine's fail; the static
# rows' images in one list. In a subshell, so that podman's settings end there.
# shellcheck shell=bash disable=SC2317,SC2154 # step calls the functions; .ci/steps.bash sets $scratch, $version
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

    # probe [OPTIONS...]: podman runs the release build's static floor, or
    # says why not (cut where it quotes a helper's lines).
    probe() {
        rm -rf "$dir/probe" && mkdir -p "$dir/probe" && cp build/release/startup/floor "$dir/probe/"
        error=$(podman run --rm "$@" --rootfs "$dir/probe" /floor 2>&1 >/dev/null | tail -n 1) && return
        echo "expected podman run --rm${*:+ $*} --rootfs DIR /floor to run, saw: ${error%%\\n*}"
        return 1
    }
    # quiet CMD...: CMD under CI's warnings as errors, and no warning of podman's but its notices.
    quiet() {
        local out
        out=$(env CI=true "$@" 2>&1) || { echo "$out"; return 1; }
        ! grep -Ev "$podman_notices" <<<"$out" | grep -iw warning
    }
    image_manifest() {
        local preset command expected=() listed
        use_store "$dir/store"
        for preset in $(targets_static_here); do
            target preset "$preset"
            expected+=("$target_image")
            command="cmake --preset $preset && cmake --build --preset $preset --target image"
            [[ $preset != release ]] || command=$image_command
            quiet bash -c "$command"
        done
        quiet bash -c "$manifest_command"
        listed=$(podman manifest inspect "localhost/hello:$version-multiarch" |
            jq -r '[.manifests[].platform | .os + "/" + .architecture + (if .variant then "/" + .variant else "" end)] | join(" ")')
        [[ $listed == "${expected[*]}" ]] ||
            { echo "expected localhost/hello:$version-multiarch to list ${expected[*]}, saw: $listed"; return 1; }
    }

    step "image: the release build, whose floor probes podman" bash -c 'cmake --preset release && cmake --build --preset release'
    use_store "$dir/probe-store"
    if ! why=$(probe); then
        export CONTAINERS_CONF=$dir/containers.conf
        printf '[containers]\ndefault_ulimits = ["nofile=1024:1024", "nproc=1024:1024"]\n[engine]\nruntime = "runc"\n' >"$CONTAINERS_CONF"
        echo "ci: podman's plain run fails here ($why), so containers run with runc and limits of 1024 files and processes, as $CONTAINERS_CONF says (CONTAINERS_CONF)"
    fi
    options=()
    why=$(probe) && options=("${restricted_options[@]}") && why=$(probe "${options[@]}") && why=""
    if [[ -n $why ]]; then
        ((EUID != 0)) || step "podman: runs a container here ${options[*]}" probe "${options[@]}"
        skipped "image: podman runs of the image ${options[*]}" "without root, $why"
    fi
    # The workflow ran the suites under the machine's settings, where their runs skip.
    if [[ -n ${CONTAINERS_CONF-} ]] && probe >/dev/null; then
        step "image: the release build's image suites, with podman's runs under CI's settings" ctest --preset release -R '^image-'
    fi
    step "image: $image_command, the images of $(targets_static_here | grep -vx release | tr '\n' ' ')and $manifest_command lists them with release's" \
        image_manifest
)
