# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# CI's checks of the sources and of every preset's build and tests on this
# machine. Sourced by .ci/run after .ci/steps.bash, whose step,
# without_warnings, workflows, targets_static_here and $scratch it uses.
# Defines $run_command and $test_command, the README's quick start,
# quick_start, documented_command, documented_block, and $sources, the C++
# sources, which releases/ci.bash uses too.
# shellcheck shell=bash

: "${scratch:?set by .ci/steps.bash}"

# documented_command FILE PATTERN: the command that FILE shows on a line of
# its own matching PATTERN, so that CI runs what the documents say.
documented_command() {
    grep -m1 -x "$2" "$1" ||
        { echo "ci: $1 shows no command matching $2" >&2; exit 1; }
}
# documented_block FILE FIRST: the commands of the fenced block of FILE whose
# first line is FIRST, a line each. CI runs as root, so a command's sudo is
# dropped.
documented_block() {
    local block
    block=$(awk -v first="$2" '/^```/ { if (found) exit; fenced = !fenced; start = 1; next }
        fenced && start && $0 == first { found = 1 }
        found { print }
        { start = 0 }' "$1")
    [[ -n $block ]] || { echo "ci: $1 shows no block starting with $2" >&2; exit 1; }
    sed -E 's/(^|&& )sudo /\1/g' <<<"$block"
}
# The quick start's two commands, as the README shows them.
run_command=$(documented_command README.md 'cmake --preset release && .* && build/release/hello')
test_command=$(documented_command README.md 'cmake --workflow --preset release')

# quick_start [RUNNER...]: the first command, run by RUNNER where one is given.
quick_start() {
    local greeting
    greeting=$("$@" bash -c "$run_command" | tail -n 3 | od -An -c)
    [[ $greeting == "$(printf 'hello\nhello\nhello\n' | od -An -c)" ]] || {
        echo "expected the quick start to end with three lines hello, saw:$greeting"
        return 1
    }
}

# Each case: the status the program must end with, then how standard output is
# redirected.
memcheck() {
    local case expected redirect status
    for case in '0 >/dev/null' '1 >/dev/full' '1 >&-'; do
        expected=${case%% *} redirect=${case#* } status=0
        bash -c "valgrind -q --error-exitcode=99 --leak-check=full build/shared/hello $redirect" ||
            status=$?
        ((status == expected)) || {
            echo "valgrind build/shared/hello $redirect: expected status $expected, saw $status"
            return 1
        }
    done
}

# The same tests, as a user whose language is French: the tools they read
# speak it unless the tests ask for the C locale.
in_french() {
    env -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 LANGUAGE=fr cmake --workflow --preset release
}

sources=(program/main.cpp startup/*.cpp)
scripts=(.ci/run .ci/*.bash */ci.bash debian/checks/ci.bash targets/cross-without-emulator */*.bats debian/checks/*.bats common/*.bash image/*.bash targets/*.bash debian/tests/installed releases/release-chroot releases/releases.bash common/debian-release startup/write-startup-order startup/count-instructions dist/make-set)

step "shellcheck: every shell script is clean" shellcheck -x "${scripts[@]}"
step "reuse lint: every file states its copyright and license" reuse lint
step "clang-format: the C++ sources are laid out as .clang-format says" \
    clang-format --dry-run -Werror "${sources[@]}"
step "quick start: $run_command greets three times" quick_start
step "GCC release: $test_command passes, no warning printed" without_warnings bash -c "$test_command"
for preset in $(workflows); do
    [[ $preset != release ]] || continue
    step "the $preset workflow: the tests pass, no warning printed" \
        without_warnings cmake --workflow --preset "$preset"
done
for arch in $(targets_static_here | grep -vx release); do
    step "$arch cross build, toolchain file naming no emulator: configures, builds with no warning, passes under qemu-user" \
        without_warnings targets/cross-without-emulator "$arch"
done
step "clang-tidy: no findings in the C++ sources" \
    clang-tidy -p build/clang --quiet "${sources[@]}"
step "LANG=C.UTF-8 LANGUAGE=fr: the release tests pass in French" in_french
step "valgrind memcheck: no errors in the shared build, writing or failing to" memcheck
