# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# Sourced by tests/image.bats and by .ci/image.bash, which keep what podman
# builds apart from the user's images.
# shellcheck shell=bash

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
