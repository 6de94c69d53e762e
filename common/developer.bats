#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# A plain configure, as a distribution's, builds and tests the program alone;
# the developers' house (HELLO_DEVELOPER_MODE, which the presets set) adds
# the image, the release set, the benchmark and their suites; and the
# configure of the installed package's tests builds nothing. The build under
# test is a developer's, which the plain ones are held against. The
# variables that the suites read are described in common/Suites.cmake.

# shellcheck source=common/helpers.bash
source "$BATS_TEST_DIRNAME/../common/helpers.bash"

# The tools that only the developers' house uses.
house_tools=(podman jq valgrind)

# The plain configure and the installed package's are made once for the
# suite, on a PATH that lacks the house's tools; each case checks its status.
setup_file() {
    local bin=$BATS_FILE_TMPDIR/bin dir file tool status dirs build options files=()
    local -A seen=()
    mkdir -p "$bin"
    IFS=: read -ra dirs <<<"$PATH"
    for dir in "${dirs[@]}"; do
        for file in "$dir"/*; do
            tool=${file##*/}
            [[ -x $file && ! -d $file && -z ${seen[$tool]:-} && $tool != @(podman*|jq|valgrind*) ]] || continue
            seen[$tool]=1
            files+=("$file")
        done
    done
    ln -s -t "$bin" -- "${files[@]}"
    for build in plain installed; do
        status=0
        options=()
        [[ $build == plain ]] || options=(-DHELLO_TEST_INSTALLED=ON)
        c_locale env PATH="$bin" "$CMAKE" -S "$HELLO_SOURCE_DIR" -B "$BATS_FILE_TMPDIR/$build" -G "$HELLO_GENERATOR" "${options[@]}" \
            >"$BATS_FILE_TMPDIR/$build.log" 2>&1 || status=$?
        echo "$status" >"$BATS_FILE_TMPDIR/$build.status"
    done
}

# configured BUILD: $build is the folder of the configure BUILD (plain or
# installed) made for the suite, which must have succeeded.
configured() {
    build=$BATS_FILE_TMPDIR/$1
    [[ $(cat "$build.status") == 0 ]] ||
        fail_case "expected the $1 configure of $HELLO_SOURCE_DIR to succeed, saw:" "$(cat "$build.log")"
}

# targets BUILD_DIR: the targets that the build in BUILD_DIR defines, a line
# each, as its generator lists them: ninja's help names phony targets alone.
targets() {
    if [[ $HELLO_GENERATOR == Ninja* ]]; then
        c_locale "$CMAKE" --build "$1" -- -t targets all | sed -E -n 's/^([^ :]+): .*/\1/p'
    else
        c_locale "$CMAKE" --build "$1" --target help | sed -E -n 's/^\.\.\. ([^ ]+).*/\1/p'
    fi
}

# suites BUILD_DIR [LABEL]: the tests that the build in BUILD_DIR defines,
# of LABEL where one is given, a line each, sorted.
suites() {
    local select=()
    [[ -z ${2:-} ]] || select=(-L "^$2\$")
    c_locale ctest --test-dir "$1" --show-only=json-v1 "${select[@]}" | jq -r '.tests[].name' | c_locale sort
}

@test "a plain configure defines hello and its install, and no image, dist, manifest or benchmark target" {
    local build plain developer house=(image manifest dist) target
    configured plain
    [[ $HELLO_PROCESSOR != x86_64 ]] || house+=(limit-0 limit-100)
    plain=$(targets "$build")
    developer=$(targets "$HELLO_BUILD_DIR")
    grep -qx hello <<<"$plain" && grep -qx install <<<"$plain" ||
        fail_case "expected a plain configure to define hello and install, saw:" "$plain"
    [[ -f $build/hello.1 ]] || fail_case "expected a plain configure to write the manual page $build/hello.1"
    for target in "${house[@]}"; do
        grep -qx "$target" <<<"$developer" ||
            fail_case "expected the developers' build $HELLO_BUILD_DIR to define $target, saw:" "$developer"
        ! grep -qx "$target" <<<"$plain" ||
            fail_case "expected a plain configure to define no target $target, saw it among:" "$plain"
    done
}

@test "a plain configure looks for none of podman, jq and valgrind, and says nothing of them" {
    local build said cache tool
    configured plain
    said=$(sed "s|$HELLO_SOURCE_DIR||g; s|$BATS_FILE_TMPDIR||g" "$build.log")
    cache=$(sed "s|$HELLO_SOURCE_DIR||g; s|$BATS_FILE_TMPDIR||g" "$build/CMakeCache.txt")
    for tool in "${house_tools[@]}"; do
        ! grep -iw "$tool" <<<"$said" ||
            fail_case "expected a plain configure to say nothing of $tool, saw the lines above in:" "$said"
        ! grep -iw "$tool" <<<"$cache" ||
            fail_case "expected a plain configure to look for no $tool, saw the lines above in its cache"
    done
}

@test "a plain configure defines the program's suites, and the developers' house adds its own" {
    local build plain program developer
    needs jq jq "CTest's list of the tests cannot be read"
    configured plain
    plain=$(suites "$build")
    program=$(suites "$HELLO_BUILD_DIR" program)
    developer=$(suites "$HELLO_BUILD_DIR" developer)
    [[ -n $program && $plain == "$program" ]] ||
        fail_case "expected a plain configure to define the suites labelled program in $HELLO_BUILD_DIR:" \
            "$program" "saw:" "$plain"
    for suite in $(cd "$HELLO_SOURCE_DIR" && basename -s .bats {documents,image,release-set,releases,targets}/*.bats \
        common/developer.bats); do
        grep -qx "$suite" <<<"$developer" ||
            fail_case "expected the developers' build to label the suite $suite developer, saw:" "$developer"
    done
}

@test "the installed package's configure builds nothing and defines the suites labelled installed" {
    local build installed expected environments
    needs jq jq "CTest's list of the tests cannot be read"
    configured installed
    ! grep '^CMAKE_CXX_COMPILER:' "$build/CMakeCache.txt" ||
        fail_case "expected the installed package's configure to find no compiler, saw the line above"
    ! targets "$build" | grep -x hello ||
        fail_case "expected the installed package's configure to define no target hello, saw it"
    installed=$(suites "$build" installed)
    expected=$(suites "$HELLO_BUILD_DIR" installed)
    [[ -n $expected && $installed == "$expected" ]] ||
        fail_case "expected the installed package's configure to define the suites labelled installed here:" \
            "$expected" "saw:" "$installed"
    # Each runs with the environment that ctest is run in, which names the
    # installed program.
    environments=$(c_locale ctest --test-dir "$build" --show-only=json-v1 |
        jq -r '.tests[] | select(.properties[]?.name == "ENVIRONMENT") | .name')
    [[ -z $environments ]] ||
        fail_case "expected the installed package's suites to be told nothing of a build, saw an environment for:" \
            "$environments"
}
