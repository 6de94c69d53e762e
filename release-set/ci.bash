# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# CI's checks of the release set (release-set/make-set). Sourced by .ci/run after
# image/ci.bash. Uses step, $scratch and $version (.ci/steps.bash),
# documented_command and $test_command (.ci/steps.bash) and use_store and
# end_stores (image/podman.bash). the release procedure's command makes the set of
# the commit in two clones of it: the second by another user where CI runs
# as root (nobody, whose podman runs without root), with another umask, time
# zone and locale, a hostile ~/.gitconfig, buildah's docker format and a
# containers.conf that asks for zstd, and a clock a year ahead, once make-set
# has refused the clone with a .git/info/attributes of its own; where CI
# runs as root, a third in a fresh chroot of Debian 12
# (releases/release-chroot) that holds the packages that the first set's
# bill names at their versions; and a fourth from the first set's source
# archive, unpacked, with no git. All must give one SHA256SUMS. A set made
# again keeps its signature where its SHA256SUMS is the same, and leaves
# none where it is not; dist-sources --check finds each source package that
# the bill names served, not listed, or listed with a file that does not
# answer. The first clone's set is then checked as a user would, by the
# dist suite in the build of each preset of targets/table, and its source
# archive builds and passes its tests with no git.
# shellcheck shell=bash

: "${scratch:?set by .ci/steps.bash}" "${version:?set by .ci/steps.bash}" "${test_command:?set by .ci/steps.bash}"

# shellcheck source=image/podman.bash
source image/podman.bash

# As the list indents it, which read takes off.
read -r dist_command < <(documented_command release-set/README.md ' *cmake --preset release && cmake --build --preset release --target dist')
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
# its set there with the release procedure's command, run by RUNNER, any
# other podman of it keeping its images in FOLDER/store (make-set keeps its
# own). Where hostile_gitconfig is set, the releaser's ~/.gitconfig then
# asks for CRLF line ends, a tar umask that takes every read right away,
# and another default branch; and the command must first refuse the clone
# while its .git/info/attributes asks for CRLF in README.md.
make_set() {
    local folder=$1 status=0
    shift
    git clone -q "$dist_dir/hello.bundle" "$folder/hello"
    if [[ -n ${hostile_gitconfig:-} ]]; then
        printf '[core]\n\tautocrlf = true\n\teol = crlf\n[tar]\n\tumask = 0077\n[init]\n\tdefaultBranch = trunk\n' \
            >"$HOME/.gitconfig"
        echo 'README.md eol=crlf' >"$folder/hello/.git/info/attributes"
        (cd "$folder/hello" && use_store "$folder/store" && "$@" bash -c "$dist_command") >"$folder/attributes.log" 2>&1 ||
            status=$?
        if ((status == 0)) || ! grep -q "^hello: dist: .*/info/attributes is not empty" "$folder/attributes.log"; then
            echo "expected the command to fail, refusing .git/info/attributes, saw status $status:"
            cat "$folder/attributes.log"
            return 1
        fi
        : >"$folder/hello/.git/info/attributes"
    fi
    (cd "$folder/hello" && use_store "$folder/store" && "$@" bash -c "$dist_command")
}

# The second set, by the other user, with umask 002, the time zone of Nepal
# (+05:45), another locale, a hostile ~/.gitconfig and .git/info/attributes,
# buildah's docker format, a containers.conf that asks for zstd layers, and
# a clock a year ahead for the command.
other_set() {
    local status=0 settings=$dist_dir/two/zstd.conf
    printf '[engine]\ncompression_format = "zstd"\ncompression_level = 19\n' >"$settings"
    chmod a+r "$settings"
    # shellcheck disable=SC2016 # the inner shell expands them
    (cd "$dist_dir/two" && "${as_other[@]}" env TZ=Asia/Kathmandu LC_ALL=C.UTF-8 HOME="$dist_dir/two/home" \
        BUILDAH_FORMAT=docker CONTAINERS_CONF="$settings" hostile_gitconfig=yes bash -c \
        "set -euo pipefail; umask 002; $(declare -f use_store make_set)"'
        dist_dir=$1 dist_command=$2
        make_set "$3" faketime -f +365d' _ "$dist_dir" "$dist_command" "$dist_dir/two") || status=$?
    end_stores "$dist_dir/two/store"
    return "$status"
}

# same_sums SET: the first set's SHA256SUMS and SET's, byte for byte; where
# they differ, diffoscope's report of the first file whose checksum differs.
same_sums() {
    local file one=${dist_sets[0]} other=$1
    sha256sum "$one/SHA256SUMS" "$other/SHA256SUMS"
    cmp -s "$one/SHA256SUMS" "$other/SHA256SUMS" && return 0
    diff "$one/SHA256SUMS" "$other/SHA256SUMS" || true
    file=$({ diff "$one/SHA256SUMS" "$other/SHA256SUMS" || true; } | sed -n 's/^< [0-9a-f]*  //p' | head -n 1)
    echo "expected one SHA256SUMS from the two sets, saw the lines above; diffoscope's report of $file:"
    if [[ -e $other/$file ]]; then
        diffoscope --text - "$one/$file" "$other/$file" | head -n 300 || true
    fi
    return 1
}

# The chroot of the third set, and the packages that the first set's bill
# names, as "NAME[:ARCH]=VERSION" from their purls (arch all taking none),
# less the source packages it names.
dist_root=$dist_dir/chroot
billed_packages() {
    local purl name package_version arch
    jq -r '.packages[].externalRefs[]? | select(.referenceType == "purl") | .referenceLocator' \
        "${dist_sets[0]}/hello-$version.spdx.json" | while IFS= read -r purl; do
        [[ $purl =~ ^pkg:deb/debian/([^@]+)@([^?]+)\?arch=(.+)$ ]] || continue
        name=${BASH_REMATCH[1]} package_version=${BASH_REMATCH[2]} arch=${BASH_REMATCH[3]}
        name=$(printf '%b' "${name//%/\\x}") package_version=$(printf '%b' "${package_version//%/\\x}")
        # The source packages that the libraries linked in were built from
        # are the set's to name, not the chroot's to install.
        if [[ $arch == source ]]; then
            continue
        elif [[ $arch == all ]]; then
            echo "$name=$package_version"
        else
            echo "$name:$arch=$package_version"
        fi
    done
}

# chroot_ready: a fresh chroot of Debian 12, given the Debian archives that
# this machine's apt takes packages from (its updates and security ones
# too), and the architectures of the first set's bill, where apt can
# install every package of the bill at its version. .ci/run has brought
# this machine's packages to versions the archive serves; one that it has
# since replaced fails here, with apt's reason.
chroot_ready() {
    local packages=() arch
    releases/release-chroot --make "$dist_root" bookworm
    # shellcheck disable=SC2016 # apt fills in the fields
    apt-get indextargets --format 'deb $(REPO_URI) $(RELEASE) $(COMPONENT)' 'Identifier: Packages' 'Origin: Debian' |
        sort -u >"$dist_root/etc/apt/sources.list"
    mapfile -t packages < <(billed_packages)
    for arch in $(printf '%s\n' "${packages[@]}" | sed -n 's/^[^:=]*:\([^=]*\)=.*/\1/p' | sort -u); do
        releases/release-chroot --run "$dist_root" dpkg --add-architecture "$arch"
    done
    releases/release-chroot --run "$dist_root" apt-get update -qq
    releases/release-chroot --run "$dist_root" apt-get install -s -qq --allow-downgrades "${packages[@]}" \
        >"$dist_dir/apt.log" 2>&1 || {
        echo "expected the archive to serve every package of the first set's bill at its version; apt says:"
        grep -m 5 -E "^E: |Version '" "$dist_dir/apt.log" || tail -n 5 "$dist_dir/apt.log"
        return 1
    }
    printf '%s\n' "${packages[@]}" >"$dist_dir/chroot.packages"
}

# name_service [RUNNER...]: the version of libnss-systemd installed where
# RUNNER runs, or none.
name_service() {
    # shellcheck disable=SC2016 # dpkg-query fills in the fields
    "$@" dpkg-query -W -f '${db:Status-Status} ${Version}\n' libnss-systemd 2>/dev/null |
        sed -n 's/^installed //p' | grep . || echo none
}

# chroot_set: in that chroot, the bill's packages at their versions, then
# the set of a clone of the commit, made with the release procedure's
# command.
chroot_set() {
    local packages=()
    mapfile -t packages <"$dist_dir/chroot.packages"
    releases/release-chroot --run "$dist_root" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --allow-downgrades "${packages[@]}"
    cp "$dist_dir/hello.bundle" "$dist_root/root/"
    releases/release-chroot --run "$dist_root" bash -c \
        "git clone -q /root/hello.bundle /root/set && cd /root/set && $dist_command"
}

# unpacked_set: the first set's source archive, unpacked, makes the set with
# the release procedure's command, git hidden from PATH and no repository above it.
unpacked_set() {
    local unpacked=$dist_dir/no-git
    mkdir -p "$unpacked/bin"
    printf '#!/bin/sh\necho "git: hidden from the set made without git" >&2\nexit 127\n' >"$unpacked/bin/git"
    chmod +x "$unpacked/bin/git"
    tar -C "$unpacked" -xJf "${dist_sets[0]}/hello-$version.tar.xz"
    (cd "$unpacked/hello-$version" && use_store "$unpacked/store" &&
        PATH=$unpacked/bin:$PATH GIT_CEILING_DIRECTORIES=$unpacked bash -c "$dist_command")
}

# The dist suite, in the first clone, against its set, in the build of each
# preset of targets/table: the tarball and image of each that links
# static, no tarball of each that does not; and the suite of kills in the
# release build.
check_presets() {
    local preset
    cd "$dist_dir/one/hello" || return
    use_store "$dist_dir/one/store"
    while read -r preset; do
        cmake --preset "$preset" -DHELLO_DIST="${dist_sets[0]}"
        cmake --build --preset "$preset"
        # The image that the suite compares with the set's, where the
        # preset makes one: make-set's store went with its run.
        if [[ -n $(sed -n 's/^image_archive //p' "build/$preset/dist.facts") ]]; then
            cmake --build --preset "$preset" --target image
        fi
        ctest --preset "$preset" -R '^dist$'
    done < <(target_rows | cut -d ' ' -f 1)
    # What a kill leaves, once: its runs make every preset's build.
    ctest --preset release -R '^dist-kills$'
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

# remake FOLDER OUT: makes the first clone's set again in OUT with
# release-set/make-set, podman keeping the images in FOLDER/store.
remake() {
    (cd "$dist_dir/one/hello" && use_store "$1/store" && release-set/make-set build/release "$2") >"$1/remake.log" 2>&1 ||
        { tail -n 20 "$1/remake.log"; return 1; }
}

# A throwaway key signs the first set's SHA256SUMS, and a copy of the set
# whose SHA256SUMS differs; making the set again keeps the signature of the
# one, and leaves none beside the other.
rerun_signatures() {
    local keyring=$dist_dir/keyring other=$dist_dir/other status=0
    mkdir -p "$other"
    mkdir -m 0700 "$keyring"
    cp -R "${dist_sets[0]}" "$other/set"
    sed -i '1s/^./0/' "$other/set/SHA256SUMS"
    GNUPGHOME=$keyring gpg --batch --passphrase '' --quick-generate-key 'hello CI <ci@example.org>' \
        future-default sign never 2>/dev/null
    GNUPGHOME=$keyring gpg --batch --armor --detach-sign "${dist_sets[0]}/SHA256SUMS"
    GNUPGHOME=$keyring gpg --batch --armor --detach-sign "$other/set/SHA256SUMS"
    cp "${dist_sets[0]}/SHA256SUMS" "$dist_dir/SHA256SUMS.first"
    remake "$dist_dir/one" "${dist_sets[0]}" &
    remake "$other" "$other/set" || status=$?
    wait $! || status=$?
    ((status == 0)) || return "$status"
    cmp "$dist_dir/SHA256SUMS.first" "${dist_sets[0]}/SHA256SUMS" ||
        { echo "expected the set made again to have the same SHA256SUMS"; return 1; }
    GNUPGHOME=$keyring gpg --batch --verify "${dist_sets[0]}/SHA256SUMS.asc" "${dist_sets[0]}/SHA256SUMS" ||
        { echo "expected the set made again to keep a signature that verifies"; return 1; }
    [[ ! -e $other/set/SHA256SUMS.asc ]] ||
        { echo "expected no signature beside a SHA256SUMS other than the one signed, saw $other/set/SHA256SUMS.asc"; return 1; }
    GNUPGHOME=$keyring gpgconf --kill all || true
}

# The sources of the libraries linked in, bounded: each source package that
# the bill names is served by the archive, its files' URIs answering; or not
# served, its index not listing that version; or listed, with a line for
# each of its files that does not answer, with the error. A file listed but
# not served is a gap of this machine's mirror, which a release stops at:
# the line says which, and the step passes.
sources_served() {
    local said source source_version
    said=$(release-set/add-sources --check "${dist_sets[0]}" 2>&1) || { echo "$said"; return 1; }
    echo "$said"
    while read -r source source_version; do
        grep -qxF -e "hello: dist-sources: the archive serves $source $source_version" \
            -e "hello: dist-sources: the archive does not serve $source $source_version, as its index does not list it: https://snapshot.debian.org/package/$source/$source_version/ keeps it" \
            <<<"$said" ||
            grep -q "^hello: dist-sources: the archive lists ${source//./\\.} ${source_version//./\\.}, but fetching [^ ]* failed: ." \
                <<<"$said" || { echo "expected a line on $source $source_version, saw none"; return 1; }
    done < <(jq -r '.packages[] | select(any(.externalRefs[]?; .referenceLocator | endswith("?arch=source"))) |
        "\(.name) \(.versionInfo)"' "${dist_sets[0]}/hello-$version.spdx.json")
}

step "dist: $dist_command makes the set of the commit in a clone" make_set "$dist_dir/one"
step "dist: and so it does in another, as $other, umask 002, TZ=Asia/Kathmandu, LC_ALL=C.UTF-8, a year ahead" \
    other_set
step "dist: the two sets have one SHA256SUMS" same_sums "${dist_sets[1]}"
if ((EUID == 0)); then
    step "dist: a fresh chroot of Debian 12 whose archive serves the bill's packages" chroot_ready
    # The images once depended on whether libnss-systemd answered the name
    # service; the line says whether the two sets differ in it.
    echo "ci: libnss-systemd: $(name_service) on this machine, $(name_service releases/release-chroot --run "$dist_root") in the chroot"
    step "dist: and so does a set made in it with the bill's packages" chroot_set
    step "dist: the chroot's set has the first's SHA256SUMS" same_sums "$dist_root/root/set/build/release/dist"
    rm -rf "$dist_root"
else
    skipped "dist: a set made in a fresh chroot of Debian 12" "making the chroot needs root"
fi
step "dist: the first set's source archive, unpacked, makes a set with no git" unpacked_set
step "dist: the set made with no git has the first's SHA256SUMS" same_sums "$dist_dir/no-git/hello-$version/build/release/dist"
step "dist: the set checks as a user would, and holds what each preset of targets/table builds" check_presets
step "dist: the source archive, unpacked with no git, passes $test_command" source_archive_tests
step "dist: a set made again keeps the signature of the same SHA256SUMS, and leaves none beside another" \
    rerun_signatures
step "dist: dist-sources --check: each source package that the bill names is served, not listed, or its files that fail named" \
    sources_served
end_stores "$dist_dir"
