# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# CI's checks of the Debian package. Sourced by .ci/run after
# .ci/steps.bash, whose step, skipped, begin, begun, copy_sources,
# debian_mirror, documented_block, $host_codename, $version and $scratch it
# uses. The package is built on this machine from scratch copies of the
# tracked files, as dpkg-buildpackage writes its results beside the tree it
# builds. What installs it (autopkgtest, apt), and the cross build that
# BUILDING.md sets a user's machine up for, run in fresh chroots of this
# release (releases/release-chroot), as no check may change this machine.
# Defines $package, which releases/ci.bash uses too, and
# $installed_command, the name that the package installs the program
# under: its own, as the archive has other commands named hello.
# shellcheck shell=bash

: "${scratch:?set by .ci/steps.bash}" "${host_codename:?set by .ci/steps.bash}"
: "${version:?set by .ci/steps.bash}"
package=hello-thrice
installed_command=$package
deb=${package}_${version}_$(dpkg --print-architecture).deb
debian_dir=$scratch/debian cross_arch=arm64

# The copy is a repository of its own, so that git can tell what a build
# leaves in it. Its log is kept for blhc.
debian_build() {
    copy_sources "$debian_dir"
    (cd "$debian_dir/hello" && git init -q && git add -A &&
        git -c user.name=ci -c user.email=ci@localhost commit -qm sources &&
        dpkg-buildpackage -us -uc) | tee "$debian_dir/build.log"
}

# tree_clean: git sees nothing in the built copy that .gitignore does not hold.
tree_clean() {
    local left
    left=$(git -C "$debian_dir/hello" status --porcelain --untracked-files=all)
    [[ -z $left ]] || { echo "expected the build to leave nothing that .gitignore does not hold, saw:" "$left"; return 1; }
}

# A second build in the tree that the first one used.
second_build() {
    (cd "$debian_dir/hello" && dpkg-buildpackage -us -uc) && tree_clean
}

# deb_files: the paths of the files that the .deb ships, folders left out.
deb_files() {
    LC_ALL=C dpkg-deb -c "$debian_dir/$deb" | awk '$1 !~ /^d/ { print substr($6, 2) }' | LC_ALL=C sort
}

debian_contents() {
    local files expected
    files=$(deb_files)
    expected=$(printf '%s\n' "/usr/bin/$installed_command" "/usr/share/man/man1/$installed_command.1.gz" \
        "/usr/share/doc/$package/copyright" "/usr/share/doc/$package/changelog.gz" | LC_ALL=C sort)
    [[ $files == "$expected" ]] || { echo "expected $deb to hold these files alone:" "$expected" "saw:" "$files"; return 1; }
}

# lintian_silent CHANGES
lintian_silent() {
    local tags status=0
    tags=$(lintian --pedantic --info "$1") || status=$?
    [[ -z $tags && $status == 0 ]] ||
        { echo "expected lintian to print no tag and exit 0, saw status $status and:"; echo "$tags"; return 1; }
}

# reprotest_varied NAME VARIATIONS [BUILD_OPTIONS]: builds the package twice,
# the second time with VARIATIONS, and compares the .debs. Its summary is kept
# to be shown.
reprotest_varied() {
    local dir=$scratch/$1
    copy_sources "$dir"
    (cd "$dir/hello" && DEB_BUILD_OPTIONS=${3:-} reprotest --vary="$2" .) | tee "$dir.log"
    grep -E '^(Reproduction successful|No differences|[0-9a-f]{64} )' "$dir.log" >"$dir.summary"
}

# The chroots: one that installs what was built, one that a user's cross
# build sets up. Each holds the build's dependencies, as a developer's
# machine does (releases/release-chroot).
installs_root=$scratch/chroot-installs cross_root=$scratch/chroot-cross
if ((EUID == 0)); then
    begin installs releases/release-chroot --include autopkgtest --make "$installs_root" "$host_codename"
    begin cross releases/release-chroot --make "$cross_root" "$host_codename"
fi

# in_installs CMD...: CMD in the chroot of the installs, in its sources.
in_installs() {
    releases/release-chroot --run "$installs_root" "$@"
}

# The packages built here, and the stand-in below, in /root/debs of the
# chroot of the installs.
debs_in_chroot() {
    mkdir -p "$installs_root/root/debs"
    cp "$debian_dir"/*.changes "$debian_dir"/*.deb "$debian_dir"/*.dsc "$debian_dir"/*.buildinfo \
        "$debian_dir"/*.tar.* "$installs_root/root/debs/"
}

# autopkgtest installs the package in the chroot and runs its tests there.
# The README's own install under /usr/local, there at the same time, must
# not change what the package's tests judge.
autopkgtest_installed() {
    in_installs bash -c 'cmake --preset release >/dev/null && cmake --build --preset release >/dev/null &&
        cmake --install build/release --prefix /usr/local'
    in_installs autopkgtest "/root/debs/${deb%.deb}.changes" -- null
}

# name_own: no archive package has the package's name, and none ships a path
# that the .deb ships, nor its alias where /bin, /sbin and /lib are links
# into /usr; so the package needs no Conflicts, and declares none. The paths
# are searched as one expression, each escaped: apt-file takes a list of
# fixed strings wrongly where one of them matches nothing.
name_own() {
    local policy paths pattern shippers conflicts status=0
    policy=$(LC_ALL=C apt-cache policy "$package")
    [[ -z $policy ]] || { echo "expected the archive to have no package $package, saw:" "$policy"; return 1; }
    paths=$(deb_files | sed -E 'p; s,^/usr/(s?bin|lib[^/]*)/,/\1/,' | LC_ALL=C sort -u)
    # apt-file reads a leading ^/ as the root of every package's paths.
    # shellcheck disable=SC2016 # a bracket expression of sed's, not the shell's
    pattern=$(printf '%s\n' "$paths" | sed 's,^/,,; s/[][\\.*^$()+?{}|]/\\&/g' | paste -sd '|')
    pattern="^/($pattern)\$"
    # apt-file exits with 1 where no package ships any of them.
    shippers=$(apt-file search -x "$pattern") || status=$?
    ((status <= 1)) || { echo "apt-file search -x '$pattern' failed with status $status"; return 1; }
    [[ -z $shippers ]] ||
        { echo "expected no archive package to ship a path of $deb, saw:" "$shippers"; return 1; }
    echo "no archive package ships any of these $(wc -l <<<"$paths") paths:"
    echo "$paths"
    conflicts=$(dpkg-deb -f "$debian_dir/$deb" Conflicts)
    [[ -z $conflicts ]] || { echo "expected $deb to declare no Conflicts, saw: $conflicts"; return 1; }
}

# apt_keeps_it: installed in the chroot, the package has nothing in the
# archive to be upgraded to. It is removed again.
apt_keeps_it() {
    local plan
    in_installs env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "/root/debs/$deb"
    plan=$(in_installs env LC_ALL=C apt-get -s upgrade)
    in_installs dpkg --purge "$package"
    echo "$plan"
    ! grep -E "^(Inst|Remv) $package " <<<"$plan" ||
        { echo "expected apt-get -s upgrade to leave $package alone, saw the line above"; return 1; }
}

# beside_stand_in: in the chroot, the package installs beside another that
# ships /usr/bin/hello, and both commands work. The other is a stand-in,
# built here under a name and version that no archive package has.
stand_in=stand-in
beside_stand_in() {
    local root=$scratch/$stand_in
    [[ -z $(LC_ALL=C apt-cache policy "$stand_in") ]] ||
        { echo "expected the archive to have no package $stand_in, saw:" "$(apt-cache policy "$stand_in")"; return 1; }
    mkdir -p "$root/DEBIAN" "$root/usr/bin"
    printf '#!/bin/sh\necho %s\n' "$stand_in" >"$root/usr/bin/hello"
    chmod 755 "$root/usr/bin/hello"
    printf '%s\n' "Package: $stand_in" "Version: 1.0" "Architecture: all" \
        "Maintainer: hello developers <hello@example.org>" \
        "Description: stand-in for another package that ships /usr/bin/hello" >"$root/DEBIAN/control"
    dpkg-deb --root-owner-group --build "$root" "$installs_root/root/debs/${stand_in}_1.0_all.deb"
    in_installs env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
        "/root/debs/${stand_in}_1.0_all.deb" "/root/debs/$deb"
    # shellcheck disable=SC2016 # the chroot's shell expands them
    in_installs bash -c "$(declare -f both_work)"'
        package=$1 stand_in=$2 installed_command=$3 both_work' _ "$package" "$stand_in" "$installed_command"
}

# both_work: the two packages are installed, and each command does its own.
both_work() {
    local installed greeting other
    installed=$(dpkg-query -W -f '${db:Status-Abbrev} ${Package}\n' "$package" "$stand_in" | LC_ALL=C sort)
    [[ $installed == "$(printf 'ii  %s\n' "$package" "$stand_in" | LC_ALL=C sort)" ]] ||
        { echo "expected $package and $stand_in both installed, saw:" "$installed"; return 1; }
    greeting=$("/usr/bin/$installed_command" | od -An -c)
    [[ $greeting == "$(printf 'hello\nhello\nhello\n' | od -An -c)" ]] ||
        { echo "expected /usr/bin/$installed_command to greet, saw:$greeting"; return 1; }
    other=$(/usr/bin/hello)
    [[ $other == "$stand_in" ]] || { echo "expected /usr/bin/hello to be the $stand_in's, saw: $other"; return 1; }
}

# piuparts_passes: installs, purges and (where the archive has an older
# version) upgrades the package in a clean chroot of this release, from the
# mirror that this machine's apt uses.
piuparts_passes() {
    local mirror
    mirror=$(debian_mirror)
    piuparts --distribution="$host_codename" --mirror="$mirror main" --merged-usr --no-check-valid-until \
        --tmpdir="$scratch" "$debian_dir/$deb" | tee "$scratch/piuparts.log"
    grep -q 'PASS: All tests' "$scratch/piuparts.log"
}

# The package's cross build as BUILDING.md gives it: the environment, then
# the build, run in a copy of the sources with apt told to ask nothing.
cross_commands=$(documented_block BUILDING.md "sudo dpkg --add-architecture $cross_arch && sudo apt-get update")
cross_setup=$(grep -v dpkg-buildpackage <<<"$cross_commands") ||
    { echo "ci: BUILDING.md's cross build sets up nothing before dpkg-buildpackage" >&2; exit 1; }
cross_build_command=$(grep dpkg-buildpackage <<<"$cross_commands") ||
    { echo "ci: BUILDING.md's cross build runs no dpkg-buildpackage" >&2; exit 1; }

# cross_run COMMANDS: runs COMMANDS, a line each, in the sources of the
# chroot of the cross build, apt told to ask nothing, stopping at the first
# that fails.
cross_run() {
    printf 'APT::Get::Assume-Yes "true";\nquiet "2";\n' >"$cross_root/etc/apt/apt.conf.d/90yes"
    releases/release-chroot --run "$cross_root" env DEBIAN_FRONTEND=noninteractive bash -euo pipefail -c "$1"
}

step "Debian package: dpkg-buildpackage -us -uc builds and tests it" debian_build
step "Debian package: the build leaves nothing in the tree that .gitignore does not hold" tree_clean
step "Debian package: $deb holds the program, its page, its copyright and its changelog" debian_contents
step "blhc --all: the build log shows every hardening flag on every compile and link" \
    blhc --all "$debian_dir/build.log"
step "Debian package: a second dpkg-buildpackage in the same tree builds, and leaves it clean" second_build
step "lintian --pedantic --info: no tag on the source and binary packages" \
    lintian_silent "$debian_dir/${deb%.deb}.changes"
# reprotest's second build runs in et_EE.UTF-8 (which .ci/run's install
# phase makes, as root), with French next in LANGUAGE. disorderfs, which
# varies the order of files, needs root, as it opens /dev/fuse.
unvaried=
locale -a | grep -qx et_EE.utf8 ||
    skipped "reprotest's build in et_EE.UTF-8" "the locale is not made here; .ci/run's install phase makes it, as root"
if ((EUID != 0)); then
    skipped "reprotest's variation of the order of files" "disorderfs opens /dev/fuse, which needs root"
    unvaried=,-fileordering
fi
# faketime's preloaded library opens descriptors of its own, which the cases
# with standard output closed would see, so the clock is varied without them.
step "reprotest --vary=+all,-user_group,-time$unvaried, tests on: the .debs reproduce" \
    reprotest_varied reprotest-tested "+all,-user_group,-time$unvaried"
sed 's/^/    /' "$scratch/reprotest-tested.summary"
step "reprotest --vary=+all,-user_group$unvaried, tests off: the .debs reproduce" \
    reprotest_varied reprotest-timed "+all,-user_group$unvaried" nocheck
sed 's/^/    /' "$scratch/reprotest-timed.summary"
if ((EUID == 0)); then
    step "a fresh chroot of $host_codename with the build's dependencies, for the installs" begun installs
    debs_in_chroot
    step "autopkgtest in it: the installed package passes its tests, with hello installed under /usr/local too" \
        autopkgtest_installed
    step "apt-get -s upgrade in it: the installed package is not replaced by another" apt_keeps_it
    step "apt-get install in it: $package installs beside a $stand_in that ships /usr/bin/hello, both working" \
        beside_stand_in
    rm -rf "$installs_root"
    step "a fresh chroot of $host_codename with the build's dependencies, for the cross build" begun cross
    step "Debian cross build: BUILDING.md's commands set up $cross_arch in it" cross_run "$cross_setup"
    step "Debian cross build: BUILDING.md's $cross_build_command builds it there" cross_run "$cross_build_command"
    step "lintian --pedantic --info: no tag on the $cross_arch package" \
        lintian_silent "$cross_root/root/${package}_${version}_$cross_arch.changes"
    rm -rf "$cross_root"
    step "$package is a name of its own: no archive package has it or ships a path of $deb" name_own
    step "piuparts: installs and purges cleanly in a new chroot" piuparts_passes
    grep -E 'PASS:|upgrade' "$scratch/piuparts.log" | sed 's/^/    /'
else
    for what in autopkgtest "Debian cross build" "the package's name against the archive's" \
        "apt's plans with the package installed" "the package beside another that ships /usr/bin/hello" \
        piuparts; do
        skipped "$what" "its chroot, or the apt-file lists it reads, needs root"
    done
fi
