# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# CI's checks of the Debian package, built here in copies of the sources, as
# dpkg-buildpackage writes beside the tree; what installs it runs in the
# chroots that debian/checks/begin.bash began. The package installs the
# command under its own name, as the archive has other commands named hello.
# shellcheck shell=bash

: "${scratch:?set by .ci/steps.bash}" "${host_codename:?set by .ci/steps.bash}" "${version:?set by .ci/steps.bash}"
# shellcheck source=releases/releases.bash
source releases/releases.bash

package=$(dpkg-parsechangelog -S Source)
deb=${package}_${version}_$(dpkg --print-architecture).deb
built=$scratch/debian installs=$scratch/chroot-installs cross=$scratch/chroot-cross
stand_in=stand-in

# A repository of its own, so that git tells what a build leaves; the log
# is blhc's.
debian_build() {
    copy_sources "$built"
    (cd "$built/hello" && git init -q && git add -A &&
        git -c user.name=ci -c user.email=ci@localhost commit -qm sources &&
        dpkg-buildpackage -us -uc) | tee "$built/build.log"
}

tree_clean() {
    local left
    left=$(git -C "$built/hello" status --porcelain --untracked-files=all)
    [[ -z $left ]] || { echo "expected the build to leave nothing that .gitignore does not hold, saw:" "$left"; return 1; }
}

second_build() {
    (cd "$built/hello" && dpkg-buildpackage -us -uc) && tree_clean
}

deb_files() {
    LC_ALL=C dpkg-deb -c "$built/$deb" | awk '$1 !~ /^d/ { print substr($6, 2) }' | LC_ALL=C sort
}

debian_contents() {
    local files expected
    files=$(deb_files)
    expected=$(printf '%s\n' "/usr/bin/$package" "/usr/share/man/man1/$package.1.gz" \
        "/usr/share/doc/$package/copyright" "/usr/share/doc/$package/changelog.gz" | LC_ALL=C sort)
    [[ $files == "$expected" ]] || { echo "expected $deb to hold these files alone:" "$expected" "saw:" "$files"; return 1; }
}

# reprotest_varied NAME VARIATIONS [DEB_BUILD_OPTIONS]: the .debs of two
# builds, the second varied, are the same.
reprotest_varied() {
    copy_sources "$scratch/$1"
    (cd "$scratch/$1/hello" && DEB_BUILD_OPTIONS=${3:-} reprotest --vary="$2" .) | tee "$scratch/$1.log"
    grep -E '^(Reproduction successful|No differences|[0-9a-f]{64} )' "$scratch/$1.log"
}

in_installs() {
    releases/release-chroot --run "$installs" "$@"
}

# README's own install under /usr/local must not change what the package's
# tests judge. sbuild's autopkgtest (releases/ci.bash) has no such install.
autopkgtest_installed() {
    mkdir -p "$installs/root/debs"
    cp "$built"/*.changes "$built"/*.deb "$built"/*.dsc "$built"/*.buildinfo "$built"/*.tar.* "$installs/root/debs/"
    in_installs bash -c 'cmake --preset release >/dev/null && cmake --build --preset release >/dev/null &&
        cmake --install build/release --prefix /usr/local'
    in_installs autopkgtest "/root/debs/${deb%.deb}.changes" -- null
}

apt_keeps_it() {
    local plan
    in_installs env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "/root/debs/$deb"
    plan=$(in_installs env LC_ALL=C apt-get -s upgrade)
    in_installs dpkg --purge "$package"
    echo "$plan"
    ! grep -E "^(Inst|Remv) $package " <<<"$plan" ||
        { echo "expected apt-get -s upgrade to leave $package alone, saw the line above"; return 1; }
}

# beside_stand_in: the package installs beside one, under a name and version
# that no archive package has, that ships /usr/bin/hello; both commands work.
beside_stand_in() {
    local root=$scratch/$stand_in
    [[ -z $(LC_ALL=C apt-cache policy "$stand_in") ]] || { echo "expected the archive to have no package $stand_in"; return 1; }
    mkdir -p "$root/DEBIAN" "$root/usr/bin"
    printf '#!/bin/sh\necho %s\n' "$stand_in" >"$root/usr/bin/hello"
    chmod 755 "$root/usr/bin/hello"
    printf '%s\n' "Package: $stand_in" "Version: 1.0" "Architecture: all" \
        "Maintainer: hello developers <hello@example.org>" "Description: ships /usr/bin/hello" >"$root/DEBIAN/control"
    dpkg-deb --root-owner-group --build "$root" "$installs/root/debs/${stand_in}_1.0_all.deb"
    in_installs env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
        "/root/debs/${stand_in}_1.0_all.deb" "/root/debs/$deb"
    in_installs bash -c "$(declare -f both_work); both_work $package $stand_in"
}

both_work() {
    local installed greeting other
    installed=$(dpkg-query -W -f '${db:Status-Abbrev} ${Package}\n' "$1" "$2" | LC_ALL=C sort)
    [[ $installed == "$(printf 'ii  %s\n' "$1" "$2" | LC_ALL=C sort)" ]] ||
        { echo "expected $1 and $2 both installed, saw:" "$installed"; return 1; }
    greeting=$("/usr/bin/$1" | od -An -c)
    [[ $greeting == "$(printf 'hello\nhello\nhello\n' | od -An -c)" ]] ||
        { echo "expected /usr/bin/$1 to greet, saw:$greeting"; return 1; }
    other=$(/usr/bin/hello)
    [[ $other == "$2" ]] || { echo "expected /usr/bin/hello to be the $2's, saw: $other"; return 1; }
}

cross_commands=$(documented_block BUILDING.md "sudo dpkg --add-architecture arm64 && sudo apt-get update")
cross_run() {
    printf 'APT::Get::Assume-Yes "true";\nquiet "2";\n' >"$cross/etc/apt/apt.conf.d/90yes"
    releases/release-chroot --run "$cross" env DEBIAN_FRONTEND=noninteractive bash -euo pipefail -c "$cross_commands"
}

# name_own: no archive package has the package's name or ships its paths
# (or their aliases where /bin, /sbin and /lib link into /usr), so it
# declares no Conflicts. One escaped expression, as apt-file takes a list of
# fixed strings wrongly where one matches nothing.
name_own() {
    local paths pattern shippers status=0
    [[ -z $(LC_ALL=C apt-cache policy "$package") ]] || { echo "expected the archive to have no package $package"; return 1; }
    paths=$(deb_files | sed -E 'p; s,^/usr/(s?bin|lib[^/]*)/,/\1/,' | LC_ALL=C sort -u)
    # shellcheck disable=SC2016,SC2001 # sed's bracket expression
    pattern="^/($(sed 's,^/,,; s/[][\\.*^$()+?{}|]/\\&/g' <<<"$paths" | paste -sd '|'))\$"
    # apt-file exits with 1 where no package ships any.
    shippers=$(apt-file search -x "$pattern") || status=$?
    ((status <= 1)) || { echo "apt-file search -x '$pattern' failed with status $status"; return 1; }
    [[ -z $shippers ]] || { echo "expected no archive package to ship a path of $deb, saw:" "$shippers"; return 1; }
    [[ -z $(dpkg-deb -f "$built/$deb" Conflicts) ]] || { echo "expected $deb to declare no Conflicts"; return 1; }
    echo "no archive package ships any of:" "$paths"
}

piuparts_passes() {
    piuparts --distribution="$host_codename" --mirror="$(debian_mirror) main" --merged-usr --no-check-valid-until \
        --tmpdir="$scratch" "$built/$deb" | tee "$scratch/piuparts.log"
    grep -q 'PASS: All tests' "$scratch/piuparts.log"
}

step "Debian package: dpkg-buildpackage -us -uc builds and tests it" debian_build
step "Debian package: the build leaves nothing in the tree that .gitignore does not hold" tree_clean
step "Debian package: $deb holds the program, its page, its copyright and its changelog" debian_contents
step "blhc --all: the build log shows every hardening flag on every compile and link" blhc --all "$built/build.log"
step "Debian package: a second dpkg-buildpackage in the same tree builds, and leaves it clean" second_build
step "lintian --pedantic: no tag on the source and binary packages" \
    lintian_clean "$host_codename" "$built/${deb%.deb}.changes"
# The second build runs in et_EE.UTF-8, which .ci/run's install phase makes;
# disorderfs opens /dev/fuse, which needs root.
unvaried=
locale -a | grep -qx et_EE.utf8 || skipped "reprotest's build in et_EE.UTF-8" "the locale is not made here"
((EUID == 0)) || { skipped "reprotest's order of files" "disorderfs needs root" && unvaried=,-fileordering; }
# faketime's library opens descriptors that the cases with standard output
# closed would see: the clock varies with the tests off.
step "reprotest --vary=+all,-user_group,-time$unvaried, tests on: the .debs reproduce" \
    reprotest_varied reprotest-tested "+all,-user_group,-time$unvaried"
step "reprotest --vary=+all,-user_group$unvaried, tests off: the .debs reproduce" \
    reprotest_varied reprotest-timed "+all,-user_group$unvaried" nocheck
if ((EUID == 0)); then
    step "a fresh chroot of $host_codename for the installs" begun installs
    step "autopkgtest in it: the installed package passes its tests, hello under /usr/local too" autopkgtest_installed
    step "apt-get -s upgrade in it: the installed package is not replaced by another" apt_keeps_it
    step "apt-get install in it: $package installs beside a $stand_in that ships /usr/bin/hello, both working" \
        beside_stand_in
    rm -rf "$installs"
    step "a fresh chroot of $host_codename for the cross build" begun cross
    step "Debian cross build: BUILDING.md's commands build the arm64 package in it" cross_run
    step "lintian --pedantic: no tag on the arm64 package" \
        lintian_clean "$host_codename" "$cross/root/${package}_${version}_arm64.changes"
    rm -rf "$cross"
    step "$package is a name of its own: no archive package has it or ships a path of $deb" name_own
    step "piuparts: installs and purges cleanly in a new chroot" piuparts_passes
else
    skipped "autopkgtest, apt's plans, the cross build, the archive's names and piuparts" "their chroots need root"
fi
