#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# How a build links hello: a plain configure chooses the static link and
# caches it; the check of lld is made again when the hardening changes; a
# file that the link takes, changed, links hello again. Each configures or
# builds in a temporary folder of its own, so the suites run side by side. The
# variables that the suites read are described in common/Suites.cmake.

# shellcheck source=common/helpers.bash
source "$BATS_TEST_DIRNAME/../common/helpers.bash"

@test "a plain configure chooses the static link" {
    local build=$BATS_TEST_TMPDIR/plain cache
    "$CMAKE" -S "$HELLO_SOURCE_DIR" -B "$build" -G "$HELLO_GENERATOR" -DBUILD_TESTING=OFF \
        -DCMAKE_TOOLCHAIN_FILE="${HELLO_TOOLCHAIN_FILE:-}" -DHELLO_ARCH="${HELLO_ARCH:-}" >"$out" 2>&1 ||
        fail_case "configuring $HELLO_SOURCE_DIR failed:" "$(cat "$out")"
    cache=$(grep -E '^HELLO_(STATIC|LINK):' "$build/CMakeCache.txt")
    grep -qx 'HELLO_STATIC:BOOL=ON' <<<"$cache" ||
        fail_case "expected a plain configure to set HELLO_STATIC=ON, saw:" "$cache"
    grep -qxE 'HELLO_LINK:INTERNAL=(static|shared)' <<<"$cache" ||
        fail_case "expected a plain configure to cache how it links hello, HELLO_LINK:INTERNAL=static or shared, saw:" \
            "$cache"
    grep -qx 'HELLO_LINK:INTERNAL=static' <<<"$cache" ||
        skip "this toolchain cannot link a static PIE, so a plain configure builds the shared form"
}

# cached BUILD NAME: the value that the cache of BUILD holds for NAME, or
# nothing where it holds none.
cached() {
    sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"
}

# Scripts read the link of a build from its cache (build_link, targets/targets.bash).
@test "the cache of the build under test holds the link it was built with" {
    local link
    link=$(cached "$HELLO_BUILD_DIR" HELLO_LINK)
    [[ $link == "$HELLO_LINK" ]] ||
        fail_case "expected $HELLO_BUILD_DIR/CMakeCache.txt to hold HELLO_LINK:INTERNAL=$HELLO_LINK, saw: ${link:-none}"
}

# Whether lld lays out the start-up depends on the hardening flags, whose
# control-flow marks it must keep: the decision is cached with what it was
# decided for, and a flag added makes it again. A value planted in the cache
# as the decision shows whether the next configure made it again.
@test "a hardening flag added makes the check of lld again at the next configure" {
    local build=$BATS_TEST_TMPDIR/build configure decision decided_for
    needs_static_build
    needs ld.lld lld "lld is not checked where it is not installed"
    configure=("$CMAKE" -S "$HELLO_SOURCE_DIR" -B "$build" -G "$HELLO_GENERATOR" -DBUILD_TESTING=OFF
        -DCMAKE_TOOLCHAIN_FILE="${HELLO_TOOLCHAIN_FILE:-}" -DHELLO_ARCH="${HELLO_ARCH:-}")
    "${configure[@]}" >"$out" 2>&1 || fail_case "configuring $build failed:" "$(cat "$out")"
    [[ -n $(cached "$build" HELLO_LLD_DECIDED_FOR) ]] ||
        skip "configuring does not check lld for this build, for the reason it gave"
    "${configure[@]}" -DHELLO_LLD_ORDERS_STARTUP:INTERNAL=planted >"$out" 2>&1 ||
        fail_case "configuring $build again failed:" "$(cat "$out")"
    decision=$(cached "$build" HELLO_LLD_ORDERS_STARTUP)
    [[ $decision == planted ]] ||
        fail_case "expected a configure with nothing changed to keep the decision on lld that the cache holds," \
            "planted, saw it decided again: $decision"
    "${configure[@]}" -DHELLO_EXTRA_HARDENING=-fno-common >"$out" 2>&1 ||
        fail_case "configuring $build with a hardening flag added failed:" "$(cat "$out")"
    decision=$(cached "$build" HELLO_LLD_ORDERS_STARTUP)
    decided_for=$(cached "$build" HELLO_LLD_DECIDED_FOR)
    [[ $decision =~ ^(ON|OFF)$ && $decided_for == *-fno-common* ]] ||
        fail_case "expected a configure with -fno-common added to the hardening flags to decide on lld again," \
            "for flags with -fno-common, saw the decision $decision, made for: $decided_for"
}

# An upgrade of the C library or the compiler changes archives and start
# files, which the build must link into hello again, though dpkg dates them
# by their package, often before hello was linked. A copy of libgcc.a, which
# static and shared links both take, is found first (through -B, and -L as
# clang takes libraries from -L alone); then it gains a member, and a date
# an hour before hello's.
@test "a build links hello again when a file that its link takes changes, whatever its date" {
    local fixture=$BATS_TEST_TMPDIR/link-files build=$BATS_TEST_TMPDIR/relinked file=libgcc.a path flags
    local built before after
    [[ -f ${HELLO_SETTINGS:-} ]] || skip "no build of hello is under test, whose settings another build could take"
    [[ -n ${HELLO_CXX:-} ]] || skip "the compiler that built $HELLO is not known, so neither are the files it links"
    command -v ar >/dev/null || skip "ar is not installed (Debian package binutils)"
    path=$("$HELLO_CXX" -print-file-name="$file" 2>/dev/null) && [[ $path == /* && -f $path ]] ||
        skip "$HELLO_CXX does not say where it finds $file (-print-file-name), as gcc and clang do"
    mkdir "$fixture"
    cp -- "$path" "$fixture/$file"
    flags="$(cached "$HELLO_BUILD_DIR" CMAKE_EXE_LINKER_FLAGS) -B$fixture/ -L$fixture"
    { "$CMAKE" -S "$HELLO_SOURCE_DIR" -B "$build" -G "$HELLO_GENERATOR" -C "$HELLO_SETTINGS" \
        -DCMAKE_EXE_LINKER_FLAGS="$flags" -DHELLO_DEVELOPER_MODE=OFF &&
        "$CMAKE" --build "$build" --config "$HELLO_CONFIG" --target hello; } >"$out" 2>&1 ||
        fail_case "building hello in $build, with $fixture found first, failed:" "$(cat "$out")"
    built=$build/${HELLO#"$HELLO_BUILD_DIR"/}
    before=$(stat -c '%i %.9Y' "$built")
    echo changed >"$fixture/changed"
    ar q "$fixture/$file" "$fixture/changed"
    touch -d "@$(($(stat -c %Y "$built") - 3600))" "$fixture/$file"
    "$CMAKE" --build "$build" --config "$HELLO_CONFIG" --target hello >"$out" 2>&1 ||
        fail_case "building hello again in $build, once $fixture/$file had changed, failed:" "$(cat "$out")"
    after=$(stat -c '%i %.9Y' "$built")
    [[ $after != "$before" ]] ||
        fail_case "expected the build to link $built again once $fixture/$file, which its link takes, had changed," \
            "saw it as it was (inode and modification time $before); the build said:" "$(cat "$out")"
}
