# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# CI's release sets, all with one SHA256SUMS: the release procedure's in a
# clone; reprotest's two in another, by another user; one in a fresh Debian
# 12 chroot with the bill's packages (root); one from the first's source
# archive, no git. The first then passes each preset's dist suites.
# shellcheck shell=bash

: "${scratch:?}" "${version:?}" # .ci/steps.bash's
# shellcheck source=image/podman.bash
source image/podman.bash
# shellcheck source=targets/targets.bash
source targets/targets.bash
# shellcheck source=release-set/packages.bash
source release-set/packages.bash

read -r dist_command < <(documented_command release-set/README.md ' *cmake --preset release && cmake --build --preset release --target dist')
dist_dir=$scratch/dist two=$scratch/dist/two first=$scratch/dist/one/hello/build/release/dist
mkdir -p "$dist_dir/one" "$two/home" "$two/xdg/git"
# Every clone is of one bundle of the commit, which any user can read.
git bundle create -q "$dist_dir/hello.bundle" HEAD && chmod a+rx "$scratch" "$dist_dir" "$dist_dir/hello.bundle"
# The second user: nobody where CI runs as root (its podman runs without).
as_other=(env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$two/home") other=$(id -un)
((EUID != 0)) || as_other=(setpriv --reuid=nobody --regid=nogroup --clear-groups "${as_other[@]}") other=nobody
((EUID != 0)) || begin chroot releases/release-chroot --make "$dist_dir/chroot" bookworm

# second_set: reprotest makes two sets in a clone, the second varied in all
# it can, once the clone is refused while .git/info/attributes asks for
# CRLF. By hand, what reprotest cannot vary: the user, as its user_group
# needs sudo, which CI's machine lacks; a hostile global git config (CRLF, a
# tar umask, another branch), in XDG_CONFIG_HOME as reprotest sets HOME;
# buildah's docker format and a zstd containers.conf. Left out: domain_host
# makes podman root of a namespace of one id, and disorderfs needs /dev/fuse.
second_set() {
    local status=0
    git -c advice.detachedHead=false clone -q "$dist_dir/hello.bundle" "$two/hello"
    printf '[core]\n\tautocrlf = true\n\teol = crlf\n[tar]\n\tumask = 0077\n[init]\n\tdefaultBranch = trunk\n' >"$two/xdg/git/config"
    printf '[engine]\ncompression_format = "zstd"\ncompression_level = 19\n' >"$two/zstd.conf"
    echo 'README.md eol=crlf' >"$two/hello/.git/info/attributes"
    ((EUID != 0)) || chown -R nobody:nogroup "$two"
    as_other+=(XDG_CONFIG_HOME="$two/xdg" BUILDAH_FORMAT=docker CONTAINERS_CONF="$two/zstd.conf")
    (cd "$two/hello" && "${as_other[@]}" bash -c "$dist_command") >"$two/attributes.log" 2>&1 || status=$?
    { ((status != 0)) && grep -q "^hello: dist: .*/info/attributes is not empty" "$two/attributes.log"; } ||
        { echo "expected the command to refuse .git/info/attributes, saw status $status:" && cat "$two/attributes.log" && return 1; }
    : >"$two/hello/.git/info/attributes" && rm -rf "$two/hello/build"
    "${as_other[@]}" reprotest --vary=-user_group,-domain_host,-fileordering --min-cpus=4 --store-dir="$two/reprotest" \
        -s "$two/hello" "$dist_command" 'build/release/dist/*' >"$two/reprotest.log" 2>&1 ||
        { tail -n 300 "$two/reprotest.log"; return 1; }
}
# same_sums SET: the first set's SHA256SUMS and SET's are one; else
# diffoscope's report of the first file whose checksum differs.
same_sums() {
    local file
    sha256sum "$first/SHA256SUMS" "$1/SHA256SUMS"
    cmp -s "$first/SHA256SUMS" "$1/SHA256SUMS" && return 0
    diff "$first/SHA256SUMS" "$1/SHA256SUMS" | tee "$1.diff" || true
    file=$(sed -n 's/^< [0-9a-f]*  //p' "$1.diff" | head -n 1)
    echo "expected one SHA256SUMS from the two sets, saw the lines above; diffoscope's report of $file:"
    [[ ! -e $1/$file ]] || diffoscope --text - "$first/$file" "$1/$file" | head -n 300 || true
    return 1
}
# chroot_set: the fresh chroot, given this machine's Debian archives and the
# bill's architectures, installs the bill's binary packages at their versions
# (.ci/run's are the archive's; one replaced since fails), then makes a set.
chroot_set() {
    local root=$dist_dir/chroot packages arch p
    begun chroot
    # shellcheck disable=SC2016 # apt fills in the fields
    apt-get indextargets --format 'deb $(REPO_URI) $(RELEASE) $(COMPONENT)' 'Identifier: Packages' 'Origin: Debian' |
        sort -u >"$root/etc/apt/sources.list"
    mapfile -t packages < <(jq -r '.packages[].externalRefs[]?.referenceLocator |
        capture("^pkg:deb/debian/(?<n>[^@]+)@(?<v>[^?]+)\\?arch=(?<a>.+)$") | select(.a != "source") |
        "\(.n)\(if .a == "all" then "" else ":" + .a end)=\(.v)"' "$first/hello-$version.spdx.json" |
        while read -r p; do printf '%b\n' "${p//%/\\x}"; done)
    for arch in $(printf '%s\n' "${packages[@]}" | sed -n 's/^[^:=]*:\([^=]*\)=.*/\1/p' | sort -u); do
        releases/release-chroot --run "$root" dpkg --add-architecture "$arch"
    done
    releases/release-chroot --run "$root" apt-get update -qq
    releases/release-chroot --run "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
        --allow-downgrades "${packages[@]}" >"$dist_dir/apt.log" 2>&1 || { echo "expected the archive to serve the bill's packages at their versions; apt says:"
        grep -m 5 -E "^E: |Version '" "$dist_dir/apt.log" || tail -n 5 "$dist_dir/apt.log"; return 1; }
    cp "$dist_dir/hello.bundle" "$root/root/"
    releases/release-chroot --run "$root" bash -c "git clone -q /root/hello.bundle /root/set && cd /root/set && $dist_command"
    same_sums "$root/root/set/build/release/dist"
}
# unpacked FOLDER: the folder to work in, the first's source archive unpacked.
unpacked() {
    mkdir -p "$dist_dir/$1" && tar -C "$dist_dir/$1" -xJf "$first/hello-$version.tar.xz"
    cd "$dist_dir/$1/hello-$version" && use_store "$dist_dir/$1/store"
    [[ ! -e .git ]] || { echo "expected no .git in hello-$version.tar.xz, saw one"; return 1; }
}
# no_git_set: the unpacked archive makes the set with git hidden from PATH.
no_git_set() {
    unpacked no-git && mkdir "../bin"
    printf '#!/bin/sh\necho "git: hidden from the set made without git" >&2\nexit 127\n' >../bin/git && chmod +x ../bin/git
    PATH=$dist_dir/no-git/bin:$PATH GIT_CEILING_DIRECTORIES=$dist_dir/no-git bash -c "$dist_command"
    same_sums build/release/dist
}
archive_tests() { unpacked unpacked && GIT_CEILING_DIRECTORIES=$dist_dir/unpacked cmake --workflow --preset release; }

# preset_suite PRESET: the dist suites in the first clone's build of PRESET,
# against the first set, with the image that the build tags where it makes
# one (make-set's store went with its run); dist-kills too in the release's.
preset_suite() {
    cd "$dist_dir/one/hello" && use_store "$dist_dir/$1-store"
    cmake --preset "$1" -DHELLO_DIST="$first" && cmake --build --preset "$1"
    [[ -z $(sed -n 's/^image_archive //p' "build/$1/dist.facts") ]] || cmake --build --preset "$1" --target image
    local kills=(-E '^dist-kills$')
    [[ $1 != release ]] || kills=()
    ctest --preset "$1" --parallel 2 -R '^dist-' "${kills[@]}"
}
# signatures: a throwaway key signs a copy of the first set and a copy whose
# SHA256SUMS differs; made again, the one keeps its signature, the other has none.
signatures() {
    local set
    export GNUPGHOME=$dist_dir/keyring && mkdir -m 0700 "$GNUPGHOME" && cd "$dist_dir/one/hello" || return
    gpg --batch --passphrase '' --quick-generate-key 'hello CI <ci@example.org>' future-default sign never 2>/dev/null
    for set in same other; do
        cp -R "$first" "$dist_dir/$set"
        [[ $set == same ]] || sed -i '1s/^./0/' "$dist_dir/$set/SHA256SUMS"
        gpg --batch --armor --detach-sign "$dist_dir/$set/SHA256SUMS"
        release-set/make-set build/release "$dist_dir/$set" >"$dist_dir/$set.log" 2>&1 &
    done
    if ! wait -n || ! wait -n; then tail -n 20 "$dist_dir"/{same,other}.log; return 1; fi
    cmp "$first/SHA256SUMS" "$dist_dir/same/SHA256SUMS" || { echo "expected the set made again to have the same SHA256SUMS"; return 1; }
    gpg --batch --verify "$dist_dir/same/SHA256SUMS.asc" "$dist_dir/same/SHA256SUMS" ||
        { echo "expected the set made again to keep a signature that verifies"; return 1; }
    [[ ! -e $dist_dir/other/SHA256SUMS.asc ]] || { echo "expected no signature beside another SHA256SUMS, saw one"; return 1; }
    gpgconf --kill all || true
}
# sources_served: add-sources --check says of each source package that the
# bill names that it is served, not listed, or listed with a file that fails
# (a gap of this machine's mirror, which a release stops at: the step passes).
sources_served() {
    local said source at
    said=$(release-set/add-sources --check "$first" 2>&1) || { echo "$said"; return 1; }
    echo "$said"
    while read -r source at; do
        grep -qxF -e "hello: dist-sources: the archive serves $source $at" -e "hello: dist-sources: the archive does not serve $source $at, as its index does not list it: https://snapshot.debian.org/package/$source/$at/ keeps it" <<<"$said" ||
            grep -q "^hello: dist-sources: the archive lists ${source//./\\.} ${at//./\\.}, but fetching [^ ]* failed: ." <<<"$said" ||
            { echo "expected a line on $source $at, saw none"; return 1; }
    done < <(jq -r "$bill_jq"'source_packages | "\(.name) \(.versionInfo)"' "$first/hello-$version.spdx.json")
}

first_set() { cd "$dist_dir/one/hello" && use_store "$dist_dir/one/store" && bash -c "$dist_command"; }
queue "dist: a clone with a .git/info/attributes is refused, then reprotest makes two sets in it as $other, varied" second_set
git -c advice.detachedHead=false clone -q "$dist_dir/hello.bundle" "$dist_dir/one/hello"
step "dist: $dist_command makes the set of the commit in a clone" first_set
if ((EUID == 0)); then
    queue "dist: a set made in a fresh Debian 12 chroot with the bill's packages at their versions has its SHA256SUMS" chroot_set
else
    skipped "dist: a set made in a fresh chroot of Debian 12" "making the chroot needs root"
fi
queue "dist: the first set's source archive, unpacked, makes a set with no git, of its SHA256SUMS" no_git_set
queue "dist: the source archive, unpacked with no git, passes cmake --workflow --preset release" archive_tests
for preset in $(target_rows | cut -d ' ' -f 1); do
    queue "dist: the $preset build passes the dist suites$([[ $preset != release ]] || echo ' and dist-kills')" preset_suite "$preset"
done
queue "dist: a set made again keeps the signature of the same SHA256SUMS, and leaves none beside another" signatures
queue "dist: dist-sources --check: each source package of the bill served, not listed, or its failing files named" sources_served
together
step "dist: reprotest's sets have the first's SHA256SUMS" same_sums "$two/reprotest/control/source-root/build/release/dist"
end_stores "$dist_dir"
