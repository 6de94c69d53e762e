# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The program beyond its suites: README's quick start where no build is
# yet, the release tests in French, valgrind's memcheck.
# shellcheck shell=bash disable=SC2154 # .ci/steps.bash sets $scratch

quick_start_command=$(documented_command README.md 'cmake --workflow --preset default')

# As a new clone: a copy with no build folder.
fresh_quick_start() {
    local greeting
    copy_sources "$scratch/quick-start"
    cd "$scratch/quick-start/hello" && bash -c "$quick_start_command"
    greeting=$(build/default/hello | od -An -c)
    [[ $greeting == "$(printf 'hello\nhello\nhello\n' | od -An -c)" ]] ||
        { echo "expected build/default/hello to write three lines hello, saw:$greeting"; return 1; }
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
queue "quick start: $quick_start_command passes in a fresh copy, and its hello greets three times" fresh_quick_start
queue "LANG=C.UTF-8 LANGUAGE=fr: the release tests pass in French" in_french
queue "valgrind memcheck: no errors in the shared build, writing or failing to" memcheck
together
