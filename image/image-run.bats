#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# podman runs of the built image: plain, restricted and on a terminal, each
# writing the greeting. Where podman cannot run a container here, the cases
# skip; BUILDING.md gives the settings that some machines need.

# shellcheck source=image/image.bash
source "$BATS_TEST_DIRNAME/../image/image.bash"

# podman's first run sets up more than a run of hello does.
podman_limit=60

# needs_runtime [OPTIONS...]: skips the case where podman cannot run a
# container here with OPTIONS, or not one of the image's architecture. The
# probe runs the floor, a static program of this build that is not in the
# image, so that a broken image fails its cases instead of skipping them.
needs_runtime() {
    local root=$BATS_FILE_TMPDIR/probe arch machine status=0 probe reason
    arch=$(image_arch)
    machine=$(c_locale "$HELLO_PODMAN" info --format '{{.Host.Arch}}' 2>"$err") ||
        fail_case "expected podman info to name this machine's architecture, saw:" "$(cat "$err")"
    [[ $arch == "$machine" ]] || skip "the image is for $arch, and podman here runs $machine containers"
    probe=$root-$(echo "$*" | cksum | cut -d ' ' -f 1)
    if [[ ! -e $probe.status ]]; then
        mkdir -p "$probe"
        cp "$HELLO_FLOOR" "$probe/floor"
        timeout "$podman_limit" "$HELLO_PODMAN" run --rm "$@" --rootfs "$probe" /floor >"$probe.log" 2>&1 ||
            status=$?
        echo "$status" >"$probe.status"
    fi
    [[ $(cat "$probe.status") == 0 ]] || {
        # A helper's output, quoted in podman's last line, is cut at its first line.
        reason=$(tail -n 1 "$probe.log")
        skip "podman cannot run a container here${*:+ with $*} (${reason%%\\n*}); BUILDING.md gives the settings that some machines need, in a file that CONTAINERS_CONF names"
    }
}

# podman_run EXPECTED OPTIONS...: podman run --rm OPTIONS writes EXPECTED
# (a file) to standard output, nothing to standard error, and exits with 0.
# podman's own log lines are left out of standard error, as they are not the
# container's: where the user has no subordinate IDs, every command logs so.
podman_run() {
    local expected=$1 status=0
    shift
    timeout "$podman_limit" "$HELLO_PODMAN" run --rm "$@" </dev/null >"$out" 2>"$err.podman" || status=$?
    grep -Ev "$podman_notices" "$err.podman" >"$err" || true
    assert_status 0 "$status" podman run --rm "$@"
    assert_bytes "standard output" "$out" "$expected" podman run --rm "$@"
    assert_bytes "standard error" "$err" "$BATS_TEST_TMPDIR/nothing" podman run --rm "$@"
}

# The arguments that each run gives hello, which it ignores.
arguments=("" "--help" "--version some words" "-x --help")

@test "podman run writes the greeting and exits with 0, whatever the arguments" {
    local words
    needs_image
    needs_runtime
    for words in "${arguments[@]}"; do
        read -ra words <<<"$words"
        podman_run "$greeting" "$HELLO_IMAGE" "${words[@]}"
    done
}

@test "podman run greets read-only, without network, capabilities or new privileges, as nobody" {
    local words
    needs_image
    needs_runtime "${restricted_options[@]}"
    for words in "${arguments[@]}"; do
        read -ra words <<<"$words"
        podman_run "$greeting" "${restricted_options[@]}" "$HELLO_IMAGE" "${words[@]}"
    done
}

@test "podman run with a terminal greets, each line ended as the terminal ends it" {
    needs_image
    needs_runtime -t
    printf 'hello\r\nhello\r\nhello\r\n' >"$BATS_TEST_TMPDIR/on-terminal"
    podman_run "$BATS_TEST_TMPDIR/on-terminal" -t "$HELLO_IMAGE"
}
