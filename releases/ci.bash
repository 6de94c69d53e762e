# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# CI in the chroots of releases/begin.bash: every check on each other release
# and README's quick start on a bare chroot of each, side by side; then sbuild
# for each, as Debian's buildds build, with its lintian and autopkgtest.
# shellcheck shell=bash

: "${scratch:?}" "${host_codename:?}" "${test_command:?}" "${version:?}" # set by .ci/steps.bash
# shellcheck source=releases/releases.bash
source releases/releases.bash
# shellcheck source=targets/targets.bash
source targets/targets.bash

package=$(dpkg-parsechangelog -S Source)
# The quick start; the tests that follow it judge what it built.
quick_command=$(documented_command README.md 'cmake --preset default && .*')
install_command=$(documented_command README.md 'sudo apt-get update && sudo apt-get install .*')
install_command=${install_command//sudo /}

run_in() { releases/release-chroot --run "$scratch/$1" "${@:2}"; } # ROOT CMD...

# image_marked ROOT ARCH: BUILDING.md's image build, marked as targets/table says.
image_marked() {
    local listed target_debian target_image
    target preset "$2"
    run_in "$1" bash -c "cmake --preset $2 && cmake --build --preset $2 --target image"
    listed=$(run_in "$1" bash -c ". image/podman.bash && image_platform localhost/hello:$version-$target_debian")
    [[ $listed == "$target_image" ]] || { echo "expected the $2 image to be marked $target_image, saw $listed"; return 1; }
}

# checks CODENAME: step keeps each one's output in a file of the release's own.
checks() {
    local root=chroot-$1 name preset arch static log=$scratch/steps-$1.log
    release "$1" && name=$release_name
    step "$name: a fresh chroot of $1 with what debian/control lists" begun "$root"
    step "$name: README's $quick_command passes" run_in "$root" bash -c "$quick_command"
    for preset in $(workflows); do
        step "$name: the $preset workflow passes, no warning printed" \
            run_in "$root" env CI=true cmake --workflow --preset "$preset"
    done
    static=$(run_in "$root" bash -c '. targets/targets.bash && { targets_static_here | grep -vx release || :; }')
    for arch in $static; do
        step "$name: $arch cross build, toolchain file naming no emulator: no warning, passes under qemu-user" \
            run_in "$root" targets/cross-without-emulator "$arch"
        step "$name: the $arch image builds and is marked as targets/table says" image_marked "$root" "$arch"
    done
    # shellcheck disable=SC2016 # the chroot's shell expands it
    step "$name: clang-tidy finds nothing in the C++ sources" \
        run_in "$root" bash -c 'clang-tidy -p build/clang --quiet $(git ls-files "*.cpp")'
    if run_in "$root" apt-cache show hyperfine >/dev/null 2>&1; then
        step "$name: startup/bench --quick still measures every command" run_in "$root" startup/bench --quick
    else
        skipped "$name: startup/bench --quick" "$1's archive has no hyperfine"
    fi
}

bare_checks() {
    # shellcheck disable=SC2034 # step writes to $log
    local root=bare-$1 name log=$scratch/steps-bare-$1.log
    release "$1" && name="$release_name, bare"
    step "$name: a fresh chroot of $1 with nothing installed" begun "$root"
    step "$name: README's $install_command installs what the quick start needs" \
        run_in "$root" env DEBIAN_FRONTEND=noninteractive bash -c "$install_command"
    step "$name: README's $quick_command passes" run_in "$root" bash -c "$quick_command"
    step "$name: $test_command passes" run_in "$root" bash -c "$test_command"
    rm -rf "${scratch:?}/$root"
}

source_package() { copy_sources "$scratch/source" && (cd "$scratch/source" && dpkg-source -b hello); }

# sbuild_package CODENAME: for the distribution that debian/changelog names,
# whatever release builds it; lintian runs in the build's chroot, the tests
# in a fresh one of the tarball; piuparts, which needs a chroot of its own
# making, in debian/checks/ci.bash.
sbuild_package() {
    begun "buildd-$1"
    mkdir -p "$scratch/sbuild-$1"
    SBUILD_CONFIG=$scratch/sbuild.conf sbuild --nolog --build-dir="$scratch/sbuild-$1" --chroot-mode=unshare \
        --chroot="$scratch/buildd-$1.tar" --dist="$(dpkg-parsechangelog -S Distribution)" \
        --arch-any --no-arch-all --source --no-run-piuparts --run-lintian --lintian-opts="$(lintian_options "$1")" \
        --run-autopkgtest --autopkgtest-opts="--apt-upgrade -- unshare --tarball $scratch/buildd-$1.tar" \
        "$scratch/source/${package}_$version.dsc"
}

if ((EUID == 0)); then
    # sbuild fails where lintian or the tests do; autopkgtest runs as root.
    # shellcheck disable=SC2016 # perl's variables
    printf '%s\n' '$lintian_require_success = 1;' '$autopkgtest_require_success = 1;' \
        "\$autopkgtest_root_args = '';" 1\; >"$scratch/sbuild.conf"
    step "source package: dpkg-source -b makes it from the tracked files" source_package
    for codename in $(release_codenames); do
        release "$codename"
        [[ $codename == "$host_codename" ]] || queue "$release_name: every check, in a chroot of $codename" checks "$codename"
        queue "$release_name: README's quick start, in a chroot of $codename of nothing else" bare_checks "$codename"
    done
    together --show
    for codename in $(release_codenames); do
        release "$codename"
        queue "$release_name: sbuild builds the package; lintian finds no tag but releases/table's; autopkgtest passes" \
            sbuild_package "$codename"
    done
    together
else
    skipped "the releases' chroots, their checks, and sbuild" "making a chroot needs root"
fi
