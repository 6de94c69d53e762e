# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# What every CI file may use (.ci/README.md), sourced at the top of the tree.
# shellcheck shell=bash disable=SC2034,SC2119,SC2120 # the files sourced after this one use it, and --show
set -euo pipefail
scratch=$(mktemp -d)
host_codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
version=$(dpkg-parsechangelog -S Version)

# What the install phase set and no check may change.
machine_state() {
    # shellcheck disable=SC2016 # dpkg-query fills in the fields
    dpkg-query -W -f '${db:Status-Abbrev} ${Package}:${Architecture} ${Version}\n'
    dpkg --print-foreign-architectures | sed 's/^/architecture /'
    grep -Hs . /etc/passwd /etc/group /etc/subuid /etc/subgid || true
}
machine_state >"$scratch/machine"
machine_unchanged() {
    machine_state | diff "$scratch/machine" - ||
        { echo "ci: a check changed this machine, which none may: before (<), after (>) above"; return 1; }
}
# Whatever the checks' outcome.
trap 'status=$?; end_begun; machine_unchanged || status=1; rm -rf "$scratch"; exit "$status"' EXIT

# queue WHAT CMD...: CMD runs beside the others queued until together, which
# reports each in order (with --show, its output too) and stops at the first
# that failed, with its output. For steps that write nothing another reads.
queued=() queued_logs=() queued_pids=()
queue() {
    local log
    log=$(mktemp -p "$scratch")
    queued+=("$1") queued_logs+=("$log")
    shift
    # In the background, as set -e would not hold in a condition.
    (
        SECONDS=0
        "$@" >"$log" 2>&1 &
        wait "$!" || exit
        echo "$SECONDS" >"$log.seconds"
    ) &
    queued_pids+=("$!")
}
together() {
    local n status failed="" failed_status=0
    for n in "${!queued[@]}"; do
        status=0
        wait "${queued_pids[n]}" || status=$?
        if ((status)); then
            echo "ci: ${queued[n]} ... FAILED (status $status)"
            [[ -n $failed ]] || failed=$n failed_status=$status
        else
            echo "ci: ${queued[n]} ... ok ($(cat "${queued_logs[n]}.seconds") s)"
            [[ ${1-} != --show ]] || sed 's/^/    /' "${queued_logs[n]}"
        fi
    done
    [[ -z $failed ]] || { echo "ci: ${queued[failed]}: its output:"; cat "${queued_logs[failed]}"; exit "$failed_status"; }
    queued=() queued_logs=() queued_pids=()
}
# step WHAT CMD...: one step alone, even within a queued one.
step() {
    local queued=() queued_logs=() queued_pids=()
    queue "$@"
    together
}
skipped() { echo "ci: $1 ... skipped: $2"; }

# begin NAME CMD...: CMD starts now, beside the steps; begun NAME waits for
# it (a lock held until it ends tells when), shows its output, ends as it did.
begun_pids=()
begin() {
    local name=$scratch/begun-$1 held
    shift
    exec {held}>"$name.lock"
    flock "$held"
    ("$@" >"$name.log" 2>&1 {held}>&- & status=0 && wait "$!" || status=$? && echo "$status" >"$name.status") &
    begun_pids+=("$!")
    exec {held}>&-
}
begun() {
    flock "$scratch/begun-$1.lock" true
    cat "$scratch/begun-$1.log"
    return "$(cat "$scratch/begun-$1.status")"
}
# No begun work outlives the run: every process below it, found first, ends.
end_begun() {
    local pids=("${begun_pids[@]}") n
    for ((n = 0; n < ${#pids[@]}; n++)); do
        mapfile -t -O "${#pids[@]}" pids < <(pgrep -P "${pids[n]}")
    done
    ((${#pids[@]} == 0)) || kill "${pids[@]}" 2>/dev/null || true
    wait "${begun_pids[@]}" 2>/dev/null || true
}

copy_sources() { common/copy-sources "$1/hello"; }
debian_mirror() { releases/release-chroot --mirror; }
workflows() { jq -r '.workflowPresets[].name' CMakePresets.json; }
# documented_command FILE PATTERN: FILE's line matching PATTERN, which CI runs as documented.
documented_command() { grep -m1 -x "$2" "$1" || { echo "ci: $1 shows no command matching $2" >&2; exit 1; }; }
# documented_block FILE FIRST: CI runs as root, so without sudo.
documented_block() { documents/block "$1" "$2" | sed -E 's/(^|&& )sudo /\1/g'; }
test_command=$(documented_command README.md 'cmake --workflow --preset default')
