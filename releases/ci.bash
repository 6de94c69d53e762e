# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# CI on the Debian releases that users run (releases/table) beside this
# machine's own: each runs in a fresh chroot that releases/release-chroot
# makes from the mirror apt uses here, with what debian/control lists from
# that release. The Debian package is
# built for each release, this machine's included, as Debian's buildds build
# it: by sbuild, in a buildd chroot of the release, then checked by that
# release's lintian. The chroots are made as the run starts
# (releases/begin.bash); the releases' steps run side by side, each release
# in its own chroot, and each step is reported as it ended. Sourced by
# .ci/run after .ci/steps.bash, releases/begin.bash, .ci/lint.bash,
# program/ci.bash, image/ci.bash and debian/checks/ci.bash, whose helpers and
# variables it uses (checked below).
# shellcheck shell=bash

: "${scratch:?set by .ci/steps.bash}" "${host_codename:?set by .ci/steps.bash}"
: "${run_command:?set by program/ci.bash}" "${test_command:?set by .ci/steps.bash}"
: "${sources[0]:?set by .ci/lint.bash}" "${others[0]:?set by releases/begin.bash}"
: "${package:?set by debian/checks/ci.bash}" "${version:?set by .ci/steps.bash}"
: "${platform_of_image:?set by image/ci.bash}" "${releases[0]:?set by releases/begin.bash}"

# What the benchmark's step needs beyond CI's packages, which a release's
# archive may lack (testing's drops a package while it has a
# release-critical bug): the step is skipped there, saying so.
bench_package=hyperfine
distribution=$(dpkg-parsechangelog -S Distribution)

# static_cross CODENAME: the cross rows of targets/table that link
# static on that release, a line each.
static_cross() {
    # shellcheck disable=SC2016 # the chroot's shell expands it
    in_chroot "$1" bash -c '. targets/targets.bash && targets_static_here' | grep -vx release
}

# image_marked CODENAME ARCH: the release builds ARCH's image as BUILDING.md
# says, marked with the platform that targets/table gives.
image_marked() {
    local listed target_debian target_image
    target preset "$2"
    in_chroot "$1" bash -c "cmake --preset $2 && cmake --build --preset $2 --target image"
    listed=$(in_chroot "$1" podman image inspect "localhost/hello:$version-$target_debian" | jq -r "$platform_of_image")
    [[ $listed == "$target_image" ]] ||
        { echo "expected localhost/hello:$version-$target_debian to be marked $target_image, saw $listed"; return 1; }
}

# source_package: the source package, made once from the tracked files.
source_package() {
    copy_sources "$scratch/source"
    (cd "$scratch/source" && dpkg-source -b hello)
}

# sbuild_package CODENAME: builds the source and binary packages in the
# release's buildd chroot, with their tests, into $scratch/sbuild-CODENAME.
# The upload is meant for the distribution that debian/changelog names,
# whatever release it is built on.
sbuild_package() {
    local dir=$scratch/sbuild-$1
    mkdir -p "$dir"
    (cd "$dir" && sbuild --chroot-mode=unshare --chroot="$scratch/buildd-$1.tar" \
        --dist="$distribution" \
        --arch-any --no-arch-all --source --no-run-lintian --no-run-piuparts --no-run-autopkgtest \
        --nolog "$scratch/source/${package}_$version.dsc")
}

# lintian_released CODENAME: that release's lintian finds no tag on the
# packages that sbuild built for it but those that releases/table lists for
# it, with the reasons they stay.
lintian_released() {
    local changes tags status=0 tag
    changes=${package}_${version}_$(dpkg --print-architecture).changes
    if [[ $1 == "$host_codename" ]]; then
        tags=$(lintian --pedantic --info "$scratch/sbuild-$1/$changes") || status=$?
    else
        rm -rf "$scratch/chroot-$1/root/lintian"
        cp -r "$scratch/sbuild-$1" "$scratch/chroot-$1/root/lintian"
        tags=$(in_chroot "$1" lintian --pedantic --info "/root/lintian/$changes") || status=$?
    fi
    echo "$tags"
    # The tags alone, without their explanations (N:), kept to be shown.
    tags=$(grep -vE '^(N:( |$)|$)' <<<"$tags" || true)
    grep . <<<"$tags" >"$scratch/lintian-$1.tags" || true
    for tag in $(release_lintian_tags "$1"); do
        tags=$(grep -vE "^[A-Z]: [^ ]+( [a-z]+)?: $tag( |$)" <<<"$tags" || true)
    done
    [[ -z $tags && $status == 0 ]] || {
        echo "expected lintian on $1 to print no tag and exit 0, saw status $status and:" "$tags"
        return 1
    }
}

# release_steps CODENAME: every step on the release, in its chroot, each
# reported as step reports it. Run beside the other releases' (queue), so
# step keeps each step's output in a file of the release's own.
release_steps() {
    local codename=$1 name preset static arch what
    # shellcheck disable=SC2034 # step keeps each step's output there
    log=$scratch/steps-$codename.log
    release "$codename"
    # shellcheck disable=SC2154 # set by release (releases/releases.bash)
    name=$release_name
    step "$name: releases/release-chroot makes a fresh chroot of $codename with what debian/control lists" \
        begun "chroot-$codename"
    step "$name: $run_command greets three times" quick_start in_chroot "$codename"
    step "$name: $test_command passes, no warning printed" \
        without_warnings in_chroot "$codename" bash -c "$test_command"
    for preset in $(workflows); do
        [[ $preset != release ]] || continue
        step "$name: the $preset workflow passes, no warning printed" \
            without_warnings in_chroot "$codename" cmake --workflow --preset "$preset"
    done
    static=$(static_cross "$codename")
    for arch in $static; do
        step "$name: $arch cross build, toolchain file naming no emulator: builds with no warning, passes under qemu-user" \
            without_warnings in_chroot "$codename" targets/cross-without-emulator "$arch"
    done
    for arch in $static; do
        target preset "$arch"
        step "$name: the $arch image builds and is marked $target_image" image_marked "$codename" "$arch"
    done
    step "$name: clang-tidy finds nothing in the C++ sources" \
        in_chroot "$codename" clang-tidy -p build/clang --quiet "${sources[@]}"
    what="$name: benchmark: startup/bench --quick still measures every command (figures not judged)"
    if in_chroot "$codename" apt-cache show "$bench_package" >/dev/null 2>&1; then
        step "$what" in_chroot "$codename" bash -c "DEBIAN_FRONTEND=noninteractive \
            apt-get install -y -qq $bench_package >/dev/null && startup/bench --quick"
    else
        skipped "$what" "$codename's archive has no $bench_package"
    fi
}

# README's install of the quick start's tools, as root runs it.
install_command=$(documented_command README.md 'sudo apt-get update && sudo apt-get install .*')
install_command=${install_command//sudo /}

# bare_steps CODENAME: README's quick start, as written, on a chroot of the
# release that holds only what it installs. Run beside the releases' steps,
# as release_steps is.
bare_steps() {
    local root=$scratch/bare-$1 name
    # shellcheck disable=SC2034 # step keeps each step's output there
    log=$scratch/steps-bare-$1.log
    release "$1"
    name="$release_name, bare"
    step "$name: releases/release-chroot --bare makes a fresh chroot of $1 with nothing installed" begun "bare-$1"
    printf 'APT::Get::Assume-Yes "true";\nquiet "2";\n' >"$root/etc/apt/apt.conf.d/90yes"
    step "$name: README's $install_command installs what the quick start needs, and nothing else" \
        releases/release-chroot --run "$root" env DEBIAN_FRONTEND=noninteractive bash -c "$install_command"
    step "$name: $run_command greets three times" quick_start releases/release-chroot --run "$root"
    step "$name: $test_command passes" releases/release-chroot --run "$root" bash -c "$test_command"
    rm -rf "$root"
}

if ((EUID == 0)); then
    step "source package: dpkg-source -b makes it from the tracked files" source_package
    for codename in "${others[@]}"; do
        release "$codename"
        queue "$release_name: every step, in a chroot of $codename" release_steps "$codename"
    done
    for codename in "${releases[@]}"; do
        release "$codename"
        queue "$release_name: README's quick start, in a chroot of $codename that holds only what it installs" \
            bare_steps "$codename"
    done
    together --show
    for codename in "$host_codename" "${others[@]}"; do
        name=$codename
        if release "$codename" 2>/dev/null; then name=$release_name; fi
        step "$name: a buildd chroot of $codename for sbuild" begun "buildd-$codename"
        step "$name: sbuild builds and tests the package as Debian's buildds do" sbuild_package "$codename"
        but=
        if [[ -n $(release_lintian_tags "$codename") ]]; then
            but=", but the tags that releases/table keeps for Debian 12"
        fi
        step "$name: lintian --pedantic --info finds nothing on what sbuild built$but" lintian_released "$codename"
        sed 's/^/    /' "$scratch/lintian-$codename.tags"
    done
else
    names=()
    for codename in "${others[@]}"; do
        release "$codename"
        names+=("$release_name")
    done
    printf -v list '%s, ' "${names[@]}"
    list=${list%, }
    for what in "the chroots of $list, and the steps in them" \
        "README's quick start in a chroot of each release that holds only what it installs" \
        "the Debian package built by sbuild for this machine's release and $list, and lintian on it"; do
        skipped "$what" "making a chroot needs root"
    done
fi
