# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# CI's checks of the program beyond its suites: the README's quick start, in
# a copy of the sources that has no build yet; the release tests as a user
# whose language is French; and valgrind's memcheck of the shared build,
# writing and failing to. Read by .ci/run after .ci/workflows.bash, whose
# build/shared it checks; uses queue, together, copy_sources,
# documented_command and $scratch (.ci/steps.bash). Defines $run_command, the quick start's first
# command, and quick_start, which releases/ci.bash uses too.
# shellcheck shell=bash

: "${scratch:?set by .ci/steps.bash}"

# The quick start's first command, as the README shows it.
run_command=$(documented_command README.md 'cmake --preset release && .* && build/release/hello')

# quick_start [RUNNER...]: the first command, run by RUNNER where one is given.
quick_start() {
    local greeting
    greeting=$("$@" bash -c "$run_command" | tail -n 3 | od -An -c)
    [[ $greeting == "$(printf 'hello\nhello\nhello\n' | od -An -c)" ]] || {
        echo "expected the quick start to end with three lines hello, saw:$greeting"
        return 1
    }
}

# in_fresh_copy CMD...: runs CMD in a copy of the sources that has no build
# folder, as a new clone has none.
in_fresh_copy() {
    copy_sources "$scratch/quick-start"
    (cd "$scratch/quick-start/hello" && "$@")
}

# The same tests, as a user whose language is French: the tools they read
# speak it unless the tests ask for the C locale.
in_french() {
    env -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 LANGUAGE=fr cmake --workflow --preset release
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

# The quick start builds in a copy, the French run in build/release, and
# memcheck reads build/shared alone, so they run side by side.
queue "quick start: $run_command greets three times" quick_start in_fresh_copy
queue "LANG=C.UTF-8 LANGUAGE=fr: the release tests pass in French" in_french
queue "valgrind memcheck: no errors in the shared build, writing or failing to" memcheck
together
