#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# README's claims about the program and its Debian package: the exit statuses
# and the lines that hello writes, the package's command, the address for
# reports.

# shellcheck source=documents/documents.bash
source "$BATS_TEST_DIRNAME/documents.bash"

# status_row STATUS: the row of README's table of exit statuses for STATUS,
# which a signal's is named by.
status_row() {
    local when=$1
    ((when < 128)) || when="ended by \`SIG$(kill -l $(($1 - 128)))\`"
    sed -n '/^## Exit status$/,/^## /p' "$HELLO_SOURCE_DIR/README.md" | grep -F "| $when |"
}

# assert_row STATUS [TEXT]: README's row for STATUS holds TEXT.
assert_row() {
    local row
    row=$(status_row "$1") || fail_case "expected README's exit statuses to have a row for status $1, saw none:" \
        "$(sed -n '/^## Exit status$/,/^## /p' "$HELLO_SOURCE_DIR/README.md")"
    [[ $row == *"${2-}"* ]] || fail_case "expected README's row for status $1 to show: ${2-}" "saw: $row"
}

# as_readme_shows: the line in $err, which names the command as it is built,
# as README shows it, of the command built by default, hello.
as_readme_shows() {
    local line
    line=$(cat "$err")
    [[ $line == "$hello_command: "* ]] ||
        { fail_case "expected the line that $HELLO writes to name it, $hello_command, saw: $line"; return 1; }
    echo "hello: ${line#"$hello_command: "}"
}

@test "README's exit statuses are the program's, with the lines it writes" {
    local status=0 line shown
    timeout "$run_timeout" "${hello[@]}" >/dev/null 2>"$err" || status=$?
    assert_row "$status"
    status=0
    timeout "$run_timeout" "${hello[@]}" >/dev/full 2>"$err" || status=$?
    shown=$(as_readme_shows)
    assert_row "$status" "\`$shown\`"
    open_pipe_without_reader
    status=0
    timeout "$run_timeout" env --default-signal=PIPE "${hello[@]}" 1>&"$gone" 2>"$err" || status=$?
    assert_row "$status"
    line=$(status_row "$status")
    status=0
    timeout "$run_timeout" env --ignore-signal=PIPE "${hello[@]}" 1>&"$gone" 2>"$err" || status=$?
    shown=$(as_readme_shows)
    [[ $line == *"with \`SIGPIPE\` ignored, status $status and \`$shown\`"* ]] ||
        fail_case "expected README's row for a reader gone to give, with SIGPIPE ignored, status $status and:" \
            "$shown" "saw: $line"
}

# debian/rules names the package's command, which its diagnostic gives.
@test "README shows the package's diagnostic with the command's name that debian/rules gives it" {
    local command text
    command=$(grep -o -- '-DHELLO_COMMAND=[^ ]*' "$HELLO_SOURCE_DIR/debian/rules") ||
        fail_case "expected debian/rules to configure with -DHELLO_COMMAND=NAME, saw none"
    command=${command#*=}
    text=$(tr -s '\n' ' ' <"$HELLO_SOURCE_DIR/README.md")
    [[ $text == *"\`/usr/bin/$command\`"*"\`$command: write error: …\`"* ]] ||
        fail_case "expected README to say that the package installs /usr/bin/$command, whose diagnostic begins" \
            "\`$command: write error: \`, saw: $(grep -F "$command" "$HELLO_SOURCE_DIR/README.md")"
}

@test "README's address for reports is the one that debian/control's Maintainer gives" {
    local address
    address=$(sed -n 's/^Maintainer: .*<\(.*\)>$/\1/p' "$HELLO_SOURCE_DIR/debian/control")
    [[ -n $address ]] || fail_case "expected debian/control to give a Maintainer: NAME <ADDRESS>, saw none"
    sed -n '/^## Reporting problems$/,/^## /p' "$HELLO_SOURCE_DIR/README.md" | grep -qF -- "$address" ||
        fail_case "expected README's section Reporting problems to give $address, saw:" \
            "$(sed -n '/^## Reporting problems$/,/^## /p' "$HELLO_SOURCE_DIR/README.md")"
}
