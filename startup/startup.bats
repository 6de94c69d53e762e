#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# What a run costs at start: a plain build is linked statically, so that no
# loader and no shared runtime run first. Each build is held to two floors
# linked the same way, in instructions counted by callgrind
# (startup/count-instructions):
# - the floor, three bare writes in C: a ratio to it holds the start-up as a
#   whole, the C library's, the C++ runtime's and the program's;
# - the streams floor, which makes the standard streams ready and writes the
#   greeting at once: what hello takes beyond it is the program's own work,
#   held to an absolute margin, which a ratio could not see beside the
#   runtime's far larger set-up.
# Then the pages of code that a run executes hold the start-up's order. The
# variables that the suites read are described in common/Suites.cmake.

# shellcheck source=common/helpers.bash
source "$BATS_TEST_DIRNAME/../common/helpers.bash"

# needs_static_build: skips the case for a build configured shared.
needs_static_build() {
    [[ $HELLO_LINK == static ]] ||
        skip "this build is linked shared; the start-up of the static build is what is judged"
}

# needs_counted_build: skips the case where callgrind cannot count this
# build's instructions, or where what it would count is not the program's.
needs_counted_build() {
    needs valgrind valgrind "instructions cannot be counted"
    ((${#emulator[@]} == 0)) || skip "$HELLO is built for another machine, whose code valgrind cannot run"
    skip_if_instrumented "has a start-up of its own, which is not the program's"
}

# instructions PROGRAM: how many instructions one run of PROGRAM executes, as
# startup/count-instructions counts them for the benchmark too. It runs in a
# command substitution, where set -e does not hold, so a failure returns.
instructions() {
    local log=$BATS_TEST_TMPDIR/count.log
    "$BATS_TEST_DIRNAME/count-instructions" "$1" 2>"$log" ||
        { fail_case "expected startup/count-instructions to count a run of $1, saw:" "$(cat "$log")"; return 1; }
}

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

# Scripts read the link of a build from its cache (build_link, targets/targets.bash).
@test "the cache of the build under test holds the link it was built with" {
    local link
    link=$(cached "$HELLO_BUILD_DIR" HELLO_LINK)
    [[ $link == "$HELLO_LINK" ]] ||
        fail_case "expected $HELLO_BUILD_DIR/CMakeCache.txt to hold HELLO_LINK:INTERNAL=$HELLO_LINK, saw: ${link:-none}"
}

# cached BUILD NAME: the value that the cache of BUILD holds for NAME, or
# nothing where it holds none.
cached() {
    sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"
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

@test "a static build needs no loader and no shared library" {
    local listing
    needs_static_build
    needs readelf binutils "the binary cannot be read"
    listing=$(c_locale readelf -ldW "$HELLO") || fail_case "readelf could not read $HELLO:" "$listing"
    ! grep -E 'INTERP|\(NEEDED\)' <<<"$listing" ||
        fail_case "expected $HELLO to need no loader and no library, saw the lines above"
}

# Unpacked, they cost about a sixth more instructions at start: not enough on
# its own to cross the line of the case below.
@test "a static build packs its relative relocations" {
    local sections
    needs_static_build
    [[ $HELLO_PACKS_RELOCS == 1 ]] || skip "this linker cannot pack relative relocations"
    needs readelf binutils "the binary cannot be read"
    sections=$(c_locale readelf -SW "$HELLO")
    grep -q ' \.relr\.dyn ' <<<"$sections" ||
        fail_case "expected $HELLO to hold its relative relocations packed, in .relr.dyn, saw:" "$sections"
}

# The lines hold the start-up as a whole, with a margin: start-up grown by
# half (60,000 instructions more before main in the static build, 1,000,000
# in the shared one) is past them. startup/README.md gives the counts on each
# release.
@test "a run takes at most 4 times the floor's instructions when static, 21 times when shared" {
    local hello floor ratio most_percent
    needs_counted_build
    # The most that hello may take, in hundredths of the floor's count.
    most_percent=$([[ $HELLO_LINK == static ]] && echo 400 || echo 2100)
    hello=$(instructions "$HELLO")
    floor=$(instructions "$HELLO_FLOOR")
    ratio=$((hello * 100 / floor))
    ratio=$((ratio / 100)).$(printf '%02d' $((ratio % 100)))
    echo "# instructions, $HELLO_LINK link: hello $hello, floor $floor, $ratio times" >&3
    ((hello * 100 <= floor * most_percent)) ||
        fail_case "expected hello, linked $HELLO_LINK, to take at most $((most_percent / 100)) times the instructions" \
            "of the floor linked the same way, saw $hello against the floor's $floor: $ratio times"
}

# The program's own work, beyond the streams floor; the shared build's
# includes binding the runtime's functions that hello calls and the floor
# does not. Grown by 10,000 instructions (a std::string or a locale built on
# each call, say), it is past the margin. startup/README.md gives the counts on
# each release.
@test "a run takes at most 7,000 instructions beyond the streams floor when static, 19,000 when shared" {
    local hello floor own margin
    needs_counted_build
    : "${HELLO_STREAMS_FLOOR:?HELLO_STREAMS_FLOOR must name the streams floor built as hello is}"
    margin=$([[ $HELLO_LINK == static ]] && echo 7000 || echo 19000)
    hello=$(instructions "$HELLO")
    floor=$(instructions "$HELLO_STREAMS_FLOOR")
    own=$((hello - floor))
    echo "# instructions, $HELLO_LINK link: hello $hello, streams floor $floor, $own beyond it" >&3
    ((own <= margin)) ||
        fail_case "expected hello, linked $HELLO_LINK, to take at most $margin instructions more than the" \
            "streams floor linked the same way, saw $hello against the floor's $floor: $own more"
}

# Laid out in the order a run touches it, the code run at start lies on about
# 40 pages; linked in no order, on twice as many. A list gone stale lets new
# code fall on pages of its own.
@test "the code that a run executes lies on at most 45 pages" {
    local log=$BATS_TEST_TMPDIR/lackey.log pages
    needs_static_build
    [[ $HELLO_ORDERED == 1 ]] || skip "lld did not lay out this build's start-up, for the reason that configuring gave"
    needs valgrind valgrind "the instructions run cannot be traced"
    ((${#emulator[@]} == 0)) || skip "$HELLO is built for another machine, whose code valgrind cannot run"
    timeout 120 env -i PATH=/usr/bin:/bin LC_ALL=C \
        valgrind --tool=lackey --trace-mem=yes --log-file="$log" "$HELLO" >/dev/null ||
        fail_case "lackey could not trace $HELLO:" "$(cat "$log")"
    # Each line "I  ADDRESS,SIZE" is an instruction run; a page is 4 KiB.
    pages=$(sed -n 's/^I  *\([0-9a-f]*\)[0-9a-f]\{3\},.*/\1/p' "$log" | sort -u | wc -l)
    echo "# pages of code run: $pages" >&3
    ((pages > 0)) || fail_case "expected lackey to trace the instructions of $HELLO, saw none in:" "$(head "$log")"
    ((pages <= 45)) ||
        fail_case "expected the code that $HELLO runs to lie on at most 45 pages, saw $pages;" \
            "startup/startup.order may be stale: startup/startup-order writes it anew"
}
