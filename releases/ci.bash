# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# CI on the releases of releases/table, in the chroots that
# releases/begin.bash began: every check on each other release, side by
# side; README's quick start as written on a bare chroot of each; and the
# package built, linted and tested by sbuild for each, as Debian's buildds do.
# shellcheck shell=bash

: "${scratch:?set by .ci/steps.bash}" "${host_codename:?set by .ci/steps.bash}"
: "${test_command:?set by .ci/steps.bash}" "${version:?set by .ci/steps.bash}"
# shellcheck source=releases/releases.bash
source releases/releases.bash
# shellcheck source=targets/targets.bash
source targets/targets.bash

mapfile -t others < <(release_codenames | grep -vx "$host_codename")
package=$(dpkg-parsechangelog -S Source)
quick_command=$(documented_command README.md 'cmake --preset release && .*\|cmake --workflow --preset default')
install_command=$(documented_command README.md 'sudo apt-get update && sudo apt-get install .*')
install_command=${install_command//sudo /}
# Testing's archive drops a package while it has a release-critical bug.
bench_package=hyperfine

in_chroot() {
    CI=true releases/release-chroot --run "$scratch/chroot-$1" "${@:2}"
}

# greets RUNNER...: the quick start passes, and the hello it built greets.
greets() {
    local greeting
    "$@" bash -c "$quick_command"
    [[ $quick_command =~ --preset\ ([^ ]+) ]]
    greeting=$("$@" "build/${BASH_REMATCH[1]}/hello" | od -An -c)
    [[ $greeting == "$(printf 'hello\nhello\nhello\n' | od -An -c)" ]] ||
        { echo "expected the quick start's hello to greet three times, saw:$greeting"; return 1; }
}

image_marked() {
    local listed target_debian target_image
    target preset "$2"
    in_chroot "$1" bash -c "cmake --preset $2 && cmake --build --preset $2 --target image"
    listed=$(in_chroot "$1" bash -c ". image/podman.bash && image_platform localhost/hello:$version-$target_debian")
    [[ $listed == "$target_image" ]] ||
        { echo "expected localhost/hello:$version-$target_debian to be marked $target_image, saw $listed"; return 1; }
}

release_steps() {
    local codename=$1 preset arch static what
    # shellcheck disable=SC2034 # step keeps each step's output there
    log=$scratch/steps-$codename.log
    release "$codename"
    step "$release_name: a fresh chroot of $codename with what debian/control lists" begun "chroot-$codename"
    step "$release_name: $quick_command greets three times" greets in_chroot "$codename"
    step "$release_name: $test_command passes, no warning printed" \
        without_warnings in_chroot "$codename" bash -c "$test_command"
    for preset in $(workflows | grep -vx release); do
        step "$release_name: the $preset workflow passes, no warning printed" \
            without_warnings in_chroot "$codename" cmake --workflow --preset "$preset"
    done
    static=$(in_chroot "$codename" bash -c '. targets/targets.bash && { targets_static_here | grep -vx release || :; }')
    for arch in $static; do
        step "$release_name: $arch cross build, toolchain file naming no emulator: no warning, passes under qemu-user" \
            without_warnings in_chroot "$codename" targets/cross-without-emulator "$arch"
        target preset "$arch"
        step "$release_name: the $arch image builds and is marked $target_image" image_marked "$codename" "$arch"
    done
    # shellcheck disable=SC2016 # the chroot's shell expands it
    step "$release_name: clang-tidy finds nothing in the C++ sources" \
        in_chroot "$codename" bash -c 'clang-tidy -p build/clang --quiet $(git ls-files "*.cpp")'
    what="$release_name: benchmark: startup/bench --quick still measures every command (figures not judged)"
    if in_chroot "$codename" apt-cache show "$bench_package" >/dev/null 2>&1; then
        step "$what" in_chroot "$codename" bash -c "DEBIAN_FRONTEND=noninteractive \
            apt-get install -y -qq $bench_package >/dev/null && startup/bench --quick"
    else
        skipped "$what" "$codename's archive has no $bench_package"
    fi
}

bare_steps() {
    local root=$scratch/bare-$1
    # shellcheck disable=SC2034 # step keeps each step's output there
    log=$scratch/steps-bare-$1.log
    release "$1"
    step "$release_name, bare: a fresh chroot of $1 with nothing installed" begun "bare-$1"
    printf 'APT::Get::Assume-Yes "true";\nquiet "2";\n' >"$root/etc/apt/apt.conf.d/90yes"
    step "$release_name, bare: README's $install_command installs what the quick start needs" \
        releases/release-chroot --run "$root" env DEBIAN_FRONTEND=noninteractive bash -c "$install_command"
    step "$release_name, bare: $quick_command greets three times" greets releases/release-chroot --run "$root"
    step "$release_name, bare: $test_command passes" releases/release-chroot --run "$root" bash -c "$test_command"
    rm -rf "$root"
}

source_package() {
    copy_sources "$scratch/source"
    (cd "$scratch/source" && dpkg-source -b hello)
}

# sbuild_package CODENAME: for the distribution that debian/changelog names,
# whatever release builds it; lintian runs in the build's chroot, and the
# tests in a fresh one (autopkgtest-virt-unshare) of the buildd tarball.
sbuild_package() {
    mkdir -p "$scratch/sbuild-$1"
    (cd "$scratch/sbuild-$1" && SBUILD_CONFIG=$scratch/sbuild.conf sbuild --nolog --chroot-mode=unshare \
        --chroot="$scratch/buildd-$1.tar" --dist="$(dpkg-parsechangelog -S Distribution)" \
        --arch-any --no-arch-all --source --no-run-piuparts \
        --run-lintian --lintian-opts="$(lintian_options "$1")" \
        --run-autopkgtest --autopkgtest-opts="--apt-upgrade -- unshare --tarball $scratch/buildd-$1.tar" \
        "$scratch/source/${package}_$version.dsc")
}

if ((EUID == 0)); then
    # sbuild fails where lintian or the tests do; autopkgtest runs as root.
    # shellcheck disable=SC2016 # perl's variables
    printf '%s\n' '$lintian_require_success = 1;' '$autopkgtest_require_success = 1;' \
        "\$autopkgtest_root_args = '';" 1\; >"$scratch/sbuild.conf"
    step "source package: dpkg-source -b makes it from the tracked files" source_package
    for codename in "${others[@]}"; do
        release "$codename"
        queue "$release_name: every step, in a chroot of $codename" release_steps "$codename"
    done
    for codename in $(release_codenames); do
        release "$codename"
        queue "$release_name: README's quick start, in a chroot of $codename that holds only what it installs" \
            bare_steps "$codename"
    done
    together --show
    for codename in $(release_codenames); do
        release "$codename"
        step "$release_name: a buildd tarball of $codename for sbuild" begun "buildd-$codename"
        step "$release_name: sbuild builds the package, lintian --pedantic finds nothing (but releases/table's), autopkgtest passes" \
            sbuild_package "$codename"
    done
else
    skipped "the chroots of ${others[*]}, their steps, the bare chroots and sbuild" "making a chroot needs root"
fi
