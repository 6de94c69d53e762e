# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# CI's checks of the release set (dist/make-set). Sourced by .ci/run after
# image/ci.bash. Uses step, $scratch and $version (.ci/steps.bash),
# documented_command and $test_command (.ci/build.bash) and use_store and
# end_stores (image/podman.bash). HACKING's command makes the set of
# the commit in two clones of it: the second by another user where CI runs
# as root (nobody, whose podman runs without root), with another umask, time
# zone and locale and a clock a year ahead. The two must give one SHA256SUMS.
# The first clone's set is then checked as a user would, by the dist suite
# in the build of each preset of targets/table, and its source archive
# builds and passes its tests with no git.
# shellcheck shell=bash

: "${scratch:?set by .ci/steps.bash}" "${version:?set by .ci/steps.bash}" "${test_command:?set by .ci/build.bash}"

# shellcheck source=image/podman.bash
source image/podman.bash

# As the list indents it, which read takes off.
read -r dist_command < <(documented_command HACKING.md ' *cmake --preset release && cmake --build --preset release --target dist')
dist_dir=$scratch/dist
dist_sets=("$dist_dir/one/hello/build/release/dist" "$dist_dir/two/hello/build/release/dist")
mkdir -p "$dist_dir/one" "$dist_dir/two/home"
# Both clones are of one bundle of the commit, which any user can read.
git bundle create -q "$dist_dir/hello.bundle" HEAD
chmod a+x "$scratch" "$dist_dir"
chmod a+r "$dist_dir/hello.bundle"

# The second set's user: nobody, where CI runs as root and podman works for
# nobody without root; else CI's own. A copy of the store helper serves the
# probe.
as_other=()
other=$(id -un)
if ((EUID == 0)); then
    as_other=(setpriv --reuid=nobody --regid=nogroup --clear-groups
        env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$dist_dir/two/home")
    cp image/podman.bash "$dist_dir/two/"
    chown -R nobody:nogroup "$dist_dir/two"
    # shellcheck disable=SC2016 # nobody's shell expands it
    if (cd "$dist_dir/two" && "${as_other[@]}" bash -c 'source podman.bash && use_store "$PWD/probe" && podman info') \
        >"$dist_dir/probe.log" 2>&1; then
        other=nobody
    else
        echo "ci: podman does not run for nobody here ($(tail -n 1 "$dist_dir/probe.log")), so the second set is made as root too"
        as_other=()
    fi
    end_stores "$dist_dir/two/probe"
else
    echo "ci: the second set is made by this user too, as CI runs without root and has no other user"
fi

# make_set FOLDER [RUNNER...]: clones the commit in FOLDER/hello and makes
# its set there with HACKING's command, run by RUNNER, podman keeping the
# images in FOLDER/store.
make_set() {
    local folder=$1
    shift
    git clone -q "$dist_dir/hello.bundle" "$folder/hello"
    (cd "$folder/hello" && use_store "$folder/store" && "$@" bash -c "$dist_command")
}

# The second set, by the other user, with umask 002, the time zone of Nepal
# (+05:45), another locale, and a clock a year ahead for the command.
other_set() {
    local status=0
    # shellcheck disable=SC2016 # the inner shell expands them
    (cd "$dist_dir/two" && "${as_other[@]}" env TZ=Asia/Kathmandu LC_ALL=C.UTF-8 bash -c \
        "set -euo pipefail; umask 002; $(declare -f use_store make_set)"'
        dist_dir=$1 dist_command=$2
        make_set "$3" faketime -f +365d' _ "$dist_dir" "$dist_command" "$dist_dir/two") || status=$?
    end_stores "$dist_dir/two/store"
    return "$status"
}

# The two sets' SHA256SUMS, byte for byte; where they differ, diffoscope's
# report of the first file whose checksum differs.
same_sums() {
    local file
    sha256sum "${dist_sets[0]}/SHA256SUMS" "${dist_sets[1]}/SHA256SUMS"
    cmp -s "${dist_sets[0]}/SHA256SUMS" "${dist_sets[1]}/SHA256SUMS" && return 0
    diff "${dist_sets[0]}/SHA256SUMS" "${dist_sets[1]}/SHA256SUMS" || true
    file=$(diff "${dist_sets[0]}/SHA256SUMS" "${dist_sets[1]}/SHA256SUMS" | sed -n 's/^< [0-9a-f]*  //p' | head -n 1)
    echo "expected one SHA256SUMS from the two sets, saw the lines above; diffoscope's report of $file:"
    if [[ -e ${dist_sets[1]}/$file ]]; then
        diffoscope --text - "${dist_sets[0]}/$file" "${dist_sets[1]}/$file" | head -n 300 || true
    fi
    return 1
}

# The dist suite, in the first clone, against its set, in the build of each
# preset of targets/table: the tarball and image of each that links
# static, no tarball of each that does not.
check_presets() {
    local preset
    cd "$dist_dir/one/hello" || return
    use_store "$dist_dir/one/store"
    while read -r preset; do
        cmake --preset "$preset" -DHELLO_DIST="${dist_sets[0]}"
        cmake --build --preset "$preset"
        ctest --preset "$preset" -R '^dist$'
    done < <(target_rows | cut -d ' ' -f 1)
}

# The source archive, unpacked where git finds no repository, passes the
# README's tests.
source_archive_tests() {
    local unpacked=$dist_dir/unpacked
    mkdir -p "$unpacked"
    tar -C "$unpacked" -xJf "${dist_sets[0]}/hello-$version.tar.xz"
    cd "$unpacked/hello-$version" || return
    [[ ! -e .git ]] || { echo "expected no .git in hello-$version.tar.xz, saw one"; return 1; }
    GIT_CEILING_DIRECTORIES=$unpacked bash -c "$test_command"
}

step "dist: $dist_command makes the set of the commit in a clone" make_set "$dist_dir/one"
step "dist: and so it does in another, as $other, umask 002, TZ=Asia/Kathmandu, LC_ALL=C.UTF-8, a year ahead" \
    other_set
step "dist: the two sets have one SHA256SUMS" same_sums
step "dist: the set checks as a user would, and holds what each preset of targets/table builds" check_presets
step "dist: the source archive, unpacked with no git, passes $test_command" source_archive_tests
end_stores "$dist_dir"
