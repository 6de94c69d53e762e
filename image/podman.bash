# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# What the suites and CI share of podman.
# shellcheck shell=bash disable=SC2034 # the files that source this one use the variables

# A run of the image needs no file, network, capability or write (README.md).
restricted_options=(--read-only --network=none --cap-drop=all --user 65534:65534 --security-opt no-new-privileges)
# What podman logs of the machine, not of the image: a line's extended regex.
podman_notices='^time="[^"]*" level=(warning|error) msg="(\\"/\\" is not a shared mount|Using rootless single mapping|cannot find UID/GID for user)'

# use_store DIR: podman keeps its images in DIR, apart from the user's; vfs
# needs nothing of the machine; without root, each store has a pause process.
use_store() {
    mkdir -p "$1"
    printf '[storage]\ndriver = "vfs"\ngraphroot = "%s"\nrunroot = "%s"\nrootless_storage_path = "%s"\n' \
        "$1/root" "$1/run" "$1/root" >"$1.conf"
    export CONTAINERS_STORAGE_CONF=$1.conf
    if ((EUID != 0)); then
        export XDG_RUNTIME_DIR=$1/runtime
        mkdir -p "$XDG_RUNTIME_DIR"
        chmod 0700 "$XDG_RUNTIME_DIR"
    fi
}

# end_stores DIR: ends the pause processes under DIR (of the user who wrote
# the number alone), and makes DIR removable again.
end_stores() {
    local pause pid
    while IFS= read -r -d '' pause; do
        pid=$(cat "$pause")
        [[ $pid =~ ^[0-9]+$ && $(stat -c %u "/proc/$pid" 2>/dev/null) == "$(stat -c %u "$pause")" ]] || continue
        kill "$pid" 2>/dev/null || true
    done < <(find "$1" -path '*/runtime/libpod/tmp/pause.pid' -print0)
    chmod -R u+w "$1"
}

# archive_digest ARCHIVE [NAME]: the digest a registry shows of the image NAME
# (or the first) in an OCI archive.
archive_digest() {
    tar -xOf "$1" index.json | jq -r --arg name "${2-}" \
        '[.manifests[] | select($name == "" or .annotations."org.opencontainers.image.ref.name" == $name)][0].digest // ""'
}

# image_platform REF: a local image's OCI platform, os/arch[/variant]; by jq,
# as podman 4.3's --format fails on an image without a variant.
image_platform() {
    local inspected
    inspected=$(podman image inspect "$1") &&
        jq -r '.[0] | .Os + "/" + .Architecture + (if (.Variant // "") != "" then "/" + .Variant else "" end)' <<<"$inspected"
}
