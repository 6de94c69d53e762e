# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# What image/image.bats and CI share of podman: a store that keeps what they
# build apart from the user's images, its end, the options of the restricted
# run, the notices that podman logs of the machine, and the digest of an
# image saved as an archive.
# shellcheck shell=bash

# A run of the image needs no file, network, capability or write, so it runs
# as well as nobody with these; README.md shows them, as the documents suite
# checks.
# shellcheck disable=SC2034 # the files that source this one use it
restricted_options=(--read-only --network=none --cap-drop=all --user 65534:65534
    --security-opt no-new-privileges)

# What podman logs on every command where the user has no subordinate IDs
# or / is not a shared mount: of the machine, not of the image. An extended
# regular expression for a line.
# shellcheck disable=SC2034 # the files that source this one use it
podman_notices='^time="[^"]*" level=(warning|error) msg="(\\"/\\" is not a shared mount|Using rootless single mapping|cannot find UID/GID for user)'

# use_store DIR: podman keeps images and containers in DIR. vfs needs nothing
# of the machine, and the image is small. Without root, podman keeps a
# process that holds its namespace, found through XDG_RUNTIME_DIR: each store
# has its own.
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

# end_stores DIR: ends the process that podman keeps for each store under
# DIR where it ran without root, this user's or, for root, another's, and
# makes DIR writable again, as a layer's folder is not, so that DIR can be
# removed. A process is ended only where it is of the user who wrote its
# number.
end_stores() {
    local pause pid
    while IFS= read -r -d '' pause; do
        pid=$(cat "$pause")
        if [[ $pid =~ ^[0-9]+$ && $(stat -c %u "/proc/$pid" 2>/dev/null) == "$(stat -c %u "$pause")" ]]; then
            kill "$pid" 2>/dev/null || true
        fi
    done < <(find "$1" -path '*/runtime/libpod/tmp/pause.pid' -print0)
    chmod -R u+w "$1"
}

# archive_digest ARCHIVE [NAME]: the digest of the manifest of the image NAME
# in the OCI archive ARCHIVE, which a registry would show; of the first
# image, where no NAME is given. Needs jq.
archive_digest() {
    tar -xOf "$1" index.json |
        jq -r --arg name "${2-}" '[.manifests[] | select($name == "" or
            .annotations."org.opencontainers.image.ref.name" == $name)][0].digest // ""'
}
