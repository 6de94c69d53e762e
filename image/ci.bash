# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# CI's checks of the container image. Sourced by .ci/run after
# .ci/build.bash, and before the Debian checks, whose cross build may
# upgrade this machine's C library: the image under test and the copies
# built to compare with it must link the same one. Uses step, skipped,
# without_warnings, copy_sources, $version and $scratch (.ci/steps.bash) and
# documented_command (.ci/build.bash), target and targets_static_here
# (targets/targets.bash, which .ci/steps.bash sources), and use_store,
# restricted_options and archive_digest (image/podman.bash); leaves
# podman's settings as it found them. podman keeps what CI builds in stores
# of CI's own in the scratch folder. Where podman's plain run fails here,
# containers run under CI's settings (runc, and limits on files and
# processes within the machine's) in a containers.conf of its own that
# CONTAINERS_CONF names, and CI says so in one line.
# shellcheck shell=bash

: "${scratch:?set by .ci/steps.bash}" "${version:?set by .ci/steps.bash}"
runtime_before=${XDG_RUNTIME_DIR-}

image_command=$(documented_command README.md 'cmake --preset release && cmake --build --preset release --target image')
manifest_command=$(documented_command BUILDING.md 'cmake --build --preset release --target manifest')
image=localhost/hello:$version
image_dir=$scratch/image
image_copies=("$image_dir/one" "$image_dir/some/where/else")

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
runs=yes restricted_runs=yes
if ! probe; then
    ((EUID != 0)) || step "podman: runs a container here" probe_says
    runs="" restricted_runs=""
    skipped "image: podman runs of the image" "podman cannot run a container here without root: $probe_error"
elif ! probe "${restricted_options[@]}"; then
    ((EUID != 0)) || step "podman: runs a container ${restricted_options[*]}" probe_says "${restricted_options[@]}"
    restricted_runs=""
    skipped "image: podman runs of the image ${restricted_options[*]}" \
        "podman cannot run such a container here without root: $probe_error"
fi

# What jq makes of podman image inspect: the image's platform, as OCI names
# it (with its variant, where there is one).
platform_of_image='.[0] | .Os + "/" + .Architecture + (if (.Variant // "") != "" then "/" + .Variant else "" end)'

# The README's command, in two copies of the sources, each with a store of
# its own: one image ID and digest, in the store and in the archive, and
# the image within 10% of the stripped hello in it.
image_copies_same() {
    local copy ids=() id size stripped archive
    for copy in "${image_copies[@]}"; do
        copy_sources "$copy"
        use_store "$copy/store"
        (cd "$copy/hello" && without_warnings without_notices bash -c "$image_command")
        archive=$(echo "$copy"/hello/build/release/hello-"$version"-Linux-*-oci.tar)
        id="$(podman image inspect --format '{{.Id}} {{.Digest}}' "$image") $(archive_digest "$archive")"
        echo "$copy: $id"
        ids+=("$id")
    done
    [[ ${ids[0]} == "${ids[1]}" ]] ||
        { echo "expected one image ID and digest from the two copies, saw the lines above"; return 1; }
    size=$(podman image inspect --format '{{.Size}}' "$image")
    stripped=$(stat -c %s "${image_copies[0]}/hello/build/release/image/hello")
    echo "image $size bytes, stripped hello $stripped bytes"
    ((size * 10 <= stripped * 11)) ||
        { echo "expected the image within 10% of the stripped hello, saw the sizes above"; return 1; }
}

# image_greets OPTIONS...: podman run --rm OPTIONS IMAGE writes exactly the
# greeting, and nothing else, and exits with 0, with arguments or none.
image_greets() {
    local words arguments output status
    use_store "${image_copies[0]}/store"
    for words in "" "--help some words"; do
        read -ra arguments <<<"$words"
        status=0
        output=$(without_notices podman run --rm "$@" "$image" "${arguments[@]}" | od -An -c) || status=$?
        [[ $status == 0 && $output == "$(printf 'hello\nhello\nhello\n' | od -An -c)" ]] || {
            echo "podman run --rm $* $image $words: expected the greeting and status 0, saw status $status and:$output"
            return 1
        }
    done
}

# The images of the cross rows of targets/table that link static on this
# release, in the first copy, marked with their platforms, and BUILDING.md's
# command joining them with the release build's, in the table's order.
image_manifest() {
    local copy=${image_copies[0]}/hello preset listed expected=() target_debian target_image
    use_store "${image_copies[0]}/store"
    for preset in $(targets_static_here); do
        target preset "$preset"
        expected+=("$target_image")
        [[ $preset != release ]] || continue
        (cd "$copy" && without_warnings without_notices bash -c \
            "cmake --preset $preset && cmake --build --preset $preset --target image")
        listed=$(podman image inspect "$image-$target_debian" | jq -r "$platform_of_image")
        [[ $listed == "$target_image" ]] ||
            { echo "expected $image-$target_debian to be marked $target_image, saw $listed"; return 1; }
    done
    (cd "$copy" && without_warnings without_notices bash -c "$manifest_command")
    listed=$(podman manifest inspect "$image-multiarch" |
        jq -r '[.manifests[].platform | .os + "/" + .architecture + (if .variant then "/" + .variant else "" end)] | join(" ")')
    [[ $listed == "${expected[*]}" ]] ||
        { echo "expected $image-multiarch to list ${expected[*]}, saw: $listed"; return 1; }
}

step "image: the README's command builds $image in two copies of the sources, with one digest, near hello's size" \
    image_copies_same
if [[ -n $runs ]]; then
    step "image: podman run --rm $image greets with status 0, whatever the arguments" image_greets
fi
if [[ -n $restricted_runs ]]; then
    step "image: and so it does ${restricted_options[*]}" image_greets "${restricted_options[@]}"
fi
step "image: the images of $(targets_static_here | grep -vx release | tr '\n' ' ')are marked so, and $manifest_command lists them with release's" \
    image_manifest
if [[ -n ${CONTAINERS_CONF:-} && -n $runs ]]; then
    step "image: the release build's image tests, with podman's runs under CI's settings" \
        ctest --preset release -R '^image$'
fi

end_stores "$image_dir"
unset CONTAINERS_CONF CONTAINERS_STORAGE_CONF
if [[ -n $runtime_before ]]; then
    export XDG_RUNTIME_DIR=$runtime_before
else
    unset XDG_RUNTIME_DIR
fi
