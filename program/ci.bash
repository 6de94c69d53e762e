# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The program beyond its suites: README's quick start where no build is
# yet, the release tests in French, valgrind's memcheck.
# shellcheck shell=bash disable=SC2154 # .ci/steps.bash sets $scratch and $test_command

run_command=$(documented_command README.md 'cmake --preset default && .* && build/default/hello')

# As a new clone: a copy with no build folder.
fresh_quick_start() {
    local greeting
    copy_sources "$scratch/quick-start"
    cd "$scratch/quick-start/hello" || return
    greeting=$(bash -c "$run_command" | tail -n 3 | od -An -c)
    [[ $greeting == "$(printf 'hello\nhello\nhello\n' | od -An -c)" ]] ||
        { echo "expected $run_command to end with three lines hello, saw:$greeting"; return 1; }
    bash -c "$test_command"
}

# The tools the tests read speak French unless the tests ask for C.
in_french() {
    env -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 LANGUAGE=fr cmake --workflow --preset release
}

memcheck() {
    local case expected redirect status
    cmake --preset shared && cmake --build --preset shared
    # The status the program must end with, then standard output's redirection.
    for case in '0 >/dev/null' '1 >/dev/full' '1 >&-'; do
        expected=${case%% *} redirect=${case#* } status=0
        bash -c "valgrind -q --error-exitcode=99 --leak-check=full build/shared/hello $redirect" || status=$?
        ((status == expected)) ||
            { echo "valgrind build/shared/hello $redirect: expected status $expected, saw $status"; return 1; }
    done
}

# Each writes only its own build folder.
queue "quick start: README's two commands in a fresh copy: hello greets three times, the tests pass" fresh_quick_start
queue "LANG=C.UTF-8 LANGUAGE=fr: the release tests pass in French" in_french
queue "valgrind memcheck: no errors in the shared build, writing or failing to" memcheck
together
