# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# What every CI file uses: how a check runs and is reported, and the helpers
# that more than one file needs. Sourced first by .ci/run, in the root of the
# tree. Records the machine's state, which the run fails on where a check
# changed it. Defines $scratch (a folder removed when the run ends), step, queue
# and together (steps run side by side), begin and begun (work started early,
# which a later step waits for), skipped, without_warnings, copy_sources, debian_mirror, workflows,
# documented_command, documented_block, $test_command (the README's command
# that runs the release build's tests), $host_codename and $version, the
# version being built, as debian/changelog gives it; and sources
# targets/targets.bash, the reader of targets/table (target,
# targets_static_here).
# shellcheck shell=bash

# shellcheck source=targets/targets.bash
source targets/targets.bash

log=$(mktemp)
scratch=$(mktemp -d)

# machine_state: what .ci/run's install phase set and no check may change:
# every package, its architecture and version, the foreign architectures,
# and the users, groups and subordinate ids.
machine_state() {
    dpkg-query -W -f '${db:Status-Abbrev} ${Package}:${Architecture} ${Version}\n'
    dpkg --print-foreign-architectures | sed 's/^/architecture /'
    grep -Hs . /etc/passwd /etc/group /etc/subuid /etc/subgid || true
}
machine_state >"$scratch/machine"
# machine_unchanged: the state is what it was as the first check began;
# else each line that changed is named.
machine_unchanged() {
    local changed
    changed=$(machine_state | diff "$scratch/machine" -) && return 0
    echo "ci: a check changed this machine, which no check may do; before (<) and after (>):"
    grep '^[<>]' <<<"$changed"
    return 1
}
# The run fails where the machine changed, whatever its own outcome.
trap 'status=$?; end_begun; machine_unchanged || status=1; rm -rf "$log" "$scratch"; exit "$status"' EXIT
# shellcheck source=/dev/null disable=SC2034 # the files sourced after this one use it
host_codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
# shellcheck disable=SC2034 # the files sourced after this one use it
version=$(dpkg-parsechangelog -S Version)

# step WHAT CMD...: runs CMD with its output kept back, and stops the run with
# that output if it fails. CMD runs in the background so that set -e holds
# inside it, as it would not in a condition.
step() {
    local what=$1 status=0 start=$SECONDS
    shift
    printf 'ci: %s ... ' "$what"
    "$@" >"$log" 2>&1 &
    wait "$!" || status=$?
    if ((status)); then
        echo "FAILED (status $status); its output:"
        cat "$log"
        exit "$status"
    fi
    echo "ok ($((SECONDS - start)) s)"
}

# queue WHAT CMD...: starts CMD as the step WHAT, its output kept back, and
# leaves it running beside the steps queued with it; together reports them.
# For steps that share no file that one of them writes.
queued_what=() queued_pid=()
queue() {
    local what=$1 n=${#queued_what[@]}
    shift
    queued_what+=("$what")
    (
        start=$SECONDS status=0
        "$@" >"$scratch/queued-$n.log" 2>&1 &
        wait "$!" || status=$?
        echo "$((SECONDS - start))" >"$scratch/queued-$n.seconds"
        exit "$status"
    ) &
    queued_pid+=("$!")
}

# begin NAME CMD...: starts CMD now, beside the steps that follow, with its
# output kept; the step that needs what it makes runs begun NAME. A lock
# that the background shell holds until CMD has ended tells when it has.
begin() {
    local name=$1 held
    shift
    exec {held}>"$scratch/begun-$name.lock"
    flock "$held"
    (
        status=0
        "$@" >"$scratch/begun-$name.log" 2>&1 {held}>&- &
        wait "$!" || status=$?
        echo "$status" >"$scratch/begun-$name.status"
    ) &
    begun_pids+=("$!")
    exec {held}>&-
}
begun_pids=()
# end_begun: ends what begin started and still runs, with every process it
# started, so that none goes on after the run; its folders go with $scratch.
end_begun() {
    local pid pids=() found
    for pid in "${begun_pids[@]}"; do
        pids+=("$pid")
    done
    # Every process below them, found before any is ended.
    for ((found = 0; found < ${#pids[@]}; found++)); do
        mapfile -t -O "${#pids[@]}" pids < <(ps -o pid= --ppid "${pids[found]}" | tr -d ' ')
    done
    ((${#pids[@]} == 0)) || kill "${pids[@]}" 2>/dev/null || true
    wait "${begun_pids[@]}" 2>/dev/null || true
}
# begun NAME: waits for what begin NAME started, shows its output, and ends
# as it ended.
begun() {
    flock "$scratch/begun-$1.lock" true
    cat "$scratch/begun-$1.log"
    return "$(cat "$scratch/begun-$1.status")"
}

# together [--show]: waits for every queued step and reports each, in the
# order they were queued, as step does, with the time that each took, and
# with --show its output too; once all have ended, the first that failed
# stops the run with its output.
together() {
    local n status failed="" failed_status=0 show=
    [[ ${1-} != --show ]] || show=1
    for n in "${!queued_pid[@]}"; do
        status=0
        wait "${queued_pid[n]}" || status=$?
        printf 'ci: %s ... ' "${queued_what[n]}"
        if ((status)); then
            echo "FAILED (status $status)"
            [[ -n $failed ]] || failed=$n failed_status=$status
        else
            echo "ok ($(cat "$scratch/queued-$n.seconds") s, beside the others)"
            [[ -z $show ]] || sed 's/^/    /' "$scratch/queued-$n.log"
        fi
    done
    if [[ -n $failed ]]; then
        echo "ci: ${queued_what[failed]}: its output:"
        cat "$scratch/queued-$failed.log"
        exit "$failed_status"
    fi
    queued_what=() queued_pid=()
}

# skipped WHAT WHY: says that the step WHAT is left out, and why.
skipped() {
    echo "ci: $1 ... skipped: $2"
}

# without_warnings CMD...: runs CMD, which builds, and fails on any warning
# that it prints, the linker's included. The presets do not make warnings
# errors, so that a newer compiler's new warning does not stop a user's
# build; CI stops at it.
without_warnings() {
    local output status=0
    output=$("$@" 2>&1) || status=$?
    echo "$output"
    ((status == 0)) || return "$status"
    if grep -iw warning <<<"$output"; then
        echo "expected $* to print no warning, saw the lines above"
        return 1
    fi
}

# copy_sources FOLDER: the tracked files, and those not yet tracked that git
# does not ignore, copied to FOLDER/hello.
copy_sources() {
    mkdir -p "$1/hello"
    git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf - | tar -C "$1/hello" -xf -
}

# debian_mirror: the mirror that this machine's apt takes its release from,
# from which releases/release-chroot makes its chroots.
debian_mirror() {
    releases/release-chroot --mirror
}

# workflows: the workflow presets that CMakePresets.json defines, a line each,
# in its order.
workflows() {
    jq -r '.workflowPresets[].name' CMakePresets.json
}

# documented_command FILE PATTERN: the command that FILE shows on a line of
# its own matching PATTERN, so that CI runs what the documents say.
documented_command() {
    grep -m1 -x "$2" "$1" ||
        { echo "ci: $1 shows no command matching $2" >&2; exit 1; }
}
# documented_block FILE FIRST: the commands of the fenced block of FILE whose
# first line is FIRST, a line each. CI runs as root, so a command's sudo is
# dropped.
documented_block() {
    local block
    block=$(awk -v first="$2" '/^```/ { if (found) exit; fenced = !fenced; start = 1; next }
        fenced && start && $0 == first { found = 1 }
        found { print }
        { start = 0 }' "$1")
    [[ -n $block ]] || { echo "ci: $1 shows no block starting with $2" >&2; exit 1; }
    sed -E 's/(^|&& )sudo /\1/g' <<<"$block"
}

# The README's command that builds the release preset and runs its tests,
# which the workflows' file, the release set's and the other releases' run.
# shellcheck disable=SC2034 # the files sourced after this one use it
test_command=$(documented_command README.md 'cmake --workflow --preset release')
