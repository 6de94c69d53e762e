# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# CI's checks of the Debian package, built in copies of the sources, as
# dpkg-buildpackage writes beside the tree; what installs it runs in chroots
# of this release, begun first, as the build and reprotest take longer.
# shellcheck shell=bash

: "${scratch:?}" "${host_codename:?}" "${version:?}" # set by .ci/steps.bash
# shellcheck source=releases/releases.bash
source releases/releases.bash

package=$(dpkg-parsechangelog -S Source)
deb=${package}_${version}_$(dpkg --print-architecture).deb
built=$scratch/debian installs=$scratch/chroot-installs cross=$scratch/chroot-cross
cross_commands=$(documented_block BUILDING.md "sudo dpkg --add-architecture arm64 && sudo apt-get update")
if ((EUID == 0)); then
    begin installs releases/release-chroot --include autopkgtest --make "$installs" "$host_codename"
    begin cross releases/release-chroot --make "$cross" "$host_codename"
fi

# A repository of its own, so that git tells what a build leaves.
debian_build() {
    copy_sources "$built"
    (cd "$built/hello" && git init -q && git add -A && git -c user.name=ci -c user.email=ci@localhost commit -qm s &&
        dpkg-buildpackage -us -uc) | tee "$built/build.log"
    tree_clean
}

tree_clean() {
    [[ -z $(git -C "$built/hello" status --porcelain --untracked-files=all) ]] ||
        { echo "expected the build to leave only what .gitignore holds, saw:"; git -C "$built/hello" status -s -uall; return 1; }
}

second_build() { (cd "$built/hello" && dpkg-buildpackage -us -uc) && tree_clean; }
deb_files() { LC_ALL=C dpkg-deb -c "$built/$deb" | awk '$1 !~ /^d/ { print substr($6, 2) }' | LC_ALL=C sort; }

# Under the package's name, as the archive has other commands named hello.
debian_contents() {
    local expected
    expected=$(printf '%s\n' "/usr/bin/$package" "/usr/share/doc/$package/"{changelog.gz,copyright} \
        "/usr/share/man/man1/$package.1.gz")
    [[ $(deb_files) == "$expected" ]] || { echo "expected $deb to hold these alone:" "$expected" "saw:" "$(deb_files)"; return 1; }
}

reprotest_varied() { # NAME VARIATIONS [DEB_BUILD_OPTIONS]
    copy_sources "$scratch/$1" && (cd "$scratch/$1/hello" && DEB_BUILD_OPTIONS=${3:-} reprotest --vary="$2" .)
}
in_installs() { releases/release-chroot --run "$installs" env DEBIAN_FRONTEND=noninteractive "$@"; }

# README's install under /usr/local, there too, must not change what the
# tests judge; sbuild's autopkgtest (releases/ci.bash) has none.
autopkgtest_installed() {
    mkdir -p "$installs/root/debs" && cp "$built/$package"* "$installs/root/debs/"
    in_installs bash -c 'cmake --preset release && cmake --build --preset release &&
        cmake --install build/release --prefix /usr/local' >/dev/null
    in_installs autopkgtest "/root/debs/${deb%.deb}.changes" -- null
}

# installs_beside: beside a package of no archive's name and version that
# ships /usr/bin/hello, both commands work, and apt would replace neither.
installs_beside() {
    local root=$scratch/stand-in plan
    [[ -z $(apt-cache policy stand-in) ]] || { echo "expected the archive to have no package stand-in"; return 1; }
    mkdir -p "$root/DEBIAN" "$root/usr/bin" && printf '#!/bin/sh\necho stand-in\n' >"$root/usr/bin/hello"
    chmod 755 "$root/usr/bin/hello"
    printf '%s\n' "Package: stand-in" "Version: 1.0" "Architecture: all" \
        "Maintainer: hello developers <hello@example.org>" "Description: ships /usr/bin/hello" >"$root/DEBIAN/control"
    dpkg-deb --root-owner-group --build "$root" "$installs/root/debs/stand-in.deb"
    in_installs apt-get install -y -qq /root/debs/stand-in.deb "/root/debs/$deb"
    [[ $(in_installs "/usr/bin/$package" && echo .) == $'hello\nhello\nhello\n.' ]] ||
        { echo "expected /usr/bin/$package to greet three times"; return 1; }
    [[ $(in_installs /usr/bin/hello) == stand-in ]] || { echo "expected /usr/bin/hello to be the stand-in's"; return 1; }
    plan=$(in_installs LC_ALL=C apt-get -s upgrade)
    ! grep -E "^(Inst|Remv) ($package|stand-in) " <<<"$plan" ||
        { echo "expected apt-get -s upgrade to leave both alone, saw the line above"; return 1; }
}

# name_own: no archive package has the name or ships a path of the .deb (or
# its alias where /bin, /sbin and /lib link into /usr): it needs no Conflicts.
name_own() {
    local path status
    [[ -z $(apt-cache policy "$package") ]] || { echo "expected the archive to have no package $package"; return 1; }
    [[ -z $(dpkg-deb -f "$built/$deb" Conflicts) ]] || { echo "expected $deb to declare no Conflicts"; return 1; }
    for path in $(deb_files | sed -E 'p; s,^/usr/(s?bin|lib[^/]*)/,/\1/,' | LC_ALL=C sort -u); do
        status=0 && apt-file search -F "$path" || status=$?
        ((status == 1)) || { echo "expected no archive package to ship $path, saw status $status and the above"; return 1; }
    done
}

step "dpkg-buildpackage -us -uc builds and tests it, leaving only what .gitignore holds" debian_build
step "$deb holds the program, its page, its copyright and its changelog" debian_contents
step "blhc --all: the build log shows every hardening flag on every compile and link" blhc --all "$built/build.log"
step "a second dpkg-buildpackage in the same tree builds, and leaves it clean" second_build
step "lintian: no tag on the source and binary packages" lintian_clean "$host_codename" "$built/${deb%.deb}.changes"
# The second build runs in et_EE.UTF-8, which .ci/run's install phase makes;
# disorderfs opens /dev/fuse, which needs root; faketime's library opens
# descriptors that the cases with standard output closed would see.
locale -a | grep -qx et_EE.utf8 || skipped "reprotest's build in et_EE.UTF-8" "the locale is not made here"
unvaried=
((EUID == 0)) || { skipped "reprotest's order of files" "disorderfs needs root" && unvaried=,-fileordering; }
step "reprotest --vary=+all,-user_group,-time$unvaried, tests on: the .debs reproduce" \
    reprotest_varied reprotest-tested "+all,-user_group,-time$unvaried"
step "reprotest --vary=+all,-user_group$unvaried, tests off: the .debs reproduce" \
    reprotest_varied reprotest-timed "+all,-user_group$unvaried" nocheck
if ((EUID == 0)); then
    step "a fresh chroot of $host_codename for the installs" begun installs
    step "autopkgtest in it: the installed package passes its tests, hello under /usr/local too" autopkgtest_installed
    step "apt-get in it: $package installs beside a stand-in that ships /usr/bin/hello, and stays" installs_beside
    step "a fresh chroot of $host_codename for BUILDING.md's arm64 cross build" begun cross
    step "BUILDING.md's arm64 cross build builds the package there" releases/release-chroot --run "$cross" \
        env DEBIAN_FRONTEND=noninteractive bash -euo pipefail -c "$cross_commands"
    step "lintian: no tag on the arm64 package" lintian_clean "$host_codename" "$cross/root/${package}_${version}_arm64.changes"
    rm -rf "$installs" "$cross"
    step "$package is a name of its own: no archive package has it or ships a path of $deb" name_own
    step "piuparts: installs and purges cleanly in a new chroot" piuparts --distribution="$host_codename" \
        --mirror="$(debian_mirror) main" --merged-usr --no-check-valid-until --tmpdir="$scratch" "$built/$deb"
else
    skipped "the package installed, cross-built, and against the archive" "their chroots need root"
fi
