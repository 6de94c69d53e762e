#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The documents agree with what they describe: each case holds a claim of
# theirs to what the program, a table or a script gives. The variables that the
# suites read are described in common/Suites.cmake.
# shellcheck disable=SC2016 # backquotes in single quotes are Markdown's

# shellcheck source=common/helpers.bash
source "$BATS_TEST_DIRNAME/../common/helpers.bash"
# shellcheck source=image/podman.bash
source "$BATS_TEST_DIRNAME/../image/podman.bash"

# The documents, as paths from the top of the sources: the three at the top,
# and each folder's own (its README, RELEASING.md).
documents=(README.md BUILDING.md HACKING.md)
mapfile -t -O 3 documents < <(cd "$HELLO_SOURCE_DIR" && LC_ALL=C ls -d -- */*.md .ci/README.md debian/*/README.md 2>/dev/null)

prerequisites() {
    needs_emulator
}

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

@test "README shows the options of the restricted run that the image is tested with" {
    local text
    text=$(tr -s '\n' ' ' <"$HELLO_SOURCE_DIR/README.md")
    [[ $text == *"\`${restricted_options[*]}\`"* ]] ||
        fail_case "expected README to show the restricted run's options: ${restricted_options[*]}" \
            "(image/podman.bash), saw none such"
}

# The packages that an apt-get install line of the documents names, a line
# each, less their architecture; packages installed by file are the user's.
# A block that a comment after it says CI runs as written is CI's own list:
# CI fails where its packages do not serve.
installed_packages() {
    (cd "$HELLO_SOURCE_DIR" && awk '
        /^```/ { if (fenced) { held_to = NR } else { held = "" } fenced = !fenced; next }
        fenced { held = held $0 "\n"; next }
        held_to && /^$/ { next }
        held_to { if ($0 !~ /^<!-- CI runs .* as .* written here/) printf "%s", held; held_to = 0 }
        { print }
        END { if (held_to) printf "%s", held }' "${documents[@]}" | grep -o 'apt-get install [^`&#]*') |
        tr ' ' '\n' | sed -n '/^[a-z0-9][a-z0-9.+-]*\(:[a-z0-9]*\)\?$/{s/:.*//;p}' | grep -vx 'apt-get\|install'
}

@test "every package that the documents install is one that debian/control or CI lists" {
    local listed package unlisted=()
    # Build-Depends, and CI's tools (.ci/run), each as TOOL:PACKAGE; g++ comes
    # with build-essential, which Build-Depends never name.
    listed=$(sed -n '/^Build-Depends:/,/^[A-Z]/s/^ \([a-z0-9][a-z0-9.+-]*\).*/\1/p' \
        "$HELLO_SOURCE_DIR/debian/control"
        sed -n '/^ *tools+\?=(/,/)/p' "$HELLO_SOURCE_DIR/.ci/run" | grep -oE '[^ ()]+:[a-z0-9][a-z0-9.+-]*' |
            sed 's/.*://'
        echo g++)
    for package in $(installed_packages); do
        grep -qxF "$package" <<<"$listed" || unlisted+=("$package")
    done
    ((${#unlisted[@]} == 0)) ||
        fail_case "expected debian/control's Build-Depends or .ci/run's tools to list every package that" \
            "${documents[*]} install, saw these in none: ${unlisted[*]}"
}

@test "no document spells the version, which project() gives" {
    local spelt
    # The version, not within a longer number: neither a digit nor a dot
    # before it, no digit after it.
    spelt=$(cd "$HELLO_SOURCE_DIR" &&
        grep -nE -- "(^|[^0-9.])${HELLO_VERSION//./\\.}([^0-9]|$)" "${documents[@]}" program/hello.1.in) || true
    [[ -z $spelt ]] ||
        fail_case "expected the documents to write VERSION for the version, $HELLO_VERSION, saw:" "$spelt"
}

@test "README's check names the fingerprint that KEYS gives, of the one key that KEYS holds" {
    local keys=$HELLO_SOURCE_DIR/KEYS owned named listed
    owned=$(sed -n 's/^Fingerprint: //p' "$keys")
    [[ -n $owned && $owned != *$'\n'* ]] || fail_case "expected KEYS to give one line Fingerprint:, saw:" "$(cat "$keys")"
    named=$(sed -n 's/^fingerprint=//p' "$HELLO_SOURCE_DIR/README.md")
    named=${named#\'}
    named=${named%\'}
    [[ $named == "$owned" ]] ||
        fail_case "expected README's check to name KEYS' fingerprint, fingerprint=$owned, saw: fingerprint=$named"
    if [[ $owned == "none yet" ]]; then
        ! grep -q -- '-----BEGIN PGP' "$keys" || fail_case "expected no key in KEYS, whose fingerprint is none yet, saw one"
        return
    fi
    needs gpg gpg "the key in KEYS cannot be read"
    mkdir -m 0700 "$BATS_TEST_TMPDIR/keyring"
    # The fingerprint of each key, a line each.
    listed=$(GNUPGHOME=$BATS_TEST_TMPDIR/keyring c_locale gpg --batch --with-colons --show-keys "$keys" 2>"$err" |
        awk -F: '$1 == "pub" { key = 1; next } key && $1 == "fpr" { print $10; key = 0 }')
    GNUPGHOME=$BATS_TEST_TMPDIR/keyring gpgconf --kill all 2>/dev/null || true
    [[ $listed == "$owned" ]] ||
        fail_case "expected KEYS to hold the one key $owned, saw the keys:" "$listed" "$(cat "$err")"
}

@test "README's address for reports is the one that debian/control's Maintainer gives" {
    local address
    address=$(sed -n 's/^Maintainer: .*<\(.*\)>$/\1/p' "$HELLO_SOURCE_DIR/debian/control")
    [[ -n $address ]] || fail_case "expected debian/control to give a Maintainer: NAME <ADDRESS>, saw none"
    sed -n '/^## Reporting problems$/,/^## /p' "$HELLO_SOURCE_DIR/README.md" | grep -qF -- "$address" ||
        fail_case "expected README's section Reporting problems to give $address, saw:" \
            "$(sed -n '/^## Reporting problems$/,/^## /p' "$HELLO_SOURCE_DIR/README.md")"
}

# The image cases' stores are ended, and left removable, after each case.
teardown() {
    end_stores "$BATS_TEST_TMPDIR"
}

# image: the image, built by the target that users run, in a store of the
# suite's own, its archive unpacked; its configuration in $config, and the
# names at the top of its layers, a line each, in $top_files.
image() {
    local archive manifest layer
    [[ -z ${HELLO_NO_IMAGE:-} ]] || skip "this build makes no image: $HELLO_NO_IMAGE"
    needs jq jq "the image's archive cannot be read"
    use_store "$BATS_TEST_TMPDIR/store"
    "$CMAKE" --build "$HELLO_BUILD_DIR" --config "$HELLO_CONFIG" --target image >"$out" 2>&1 ||
        fail_case "expected the image target to build $HELLO_IMAGE, saw:" "$(cat "$out")"
    archive=$BATS_TEST_TMPDIR/archive
    mkdir "$archive"
    tar -C "$archive" -xf "$HELLO_IMAGE_ARCHIVE"
    manifest=$(archive_digest "$HELLO_IMAGE_ARCHIVE" "$HELLO_IMAGE")
    manifest=$archive/blobs/sha256/${manifest#sha256:}
    config=$archive/blobs/sha256/$(jq -r '.config.digest | ltrimstr("sha256:")' "$manifest")
    top_files=$(jq -r '.layers[].digest | ltrimstr("sha256:")' "$manifest" | while read -r layer; do
        tar -tzf "$archive/blobs/sha256/$layer"
    done | sed -n 's,^\./,,; /^[^/]*\/\?$/p' | c_locale sort)
}

@test "README names what the image holds, as the built image holds it" {
    local said
    image
    # The paths in backquotes of README's paragraph on the image.
    said=$(sed -n '/^\*\*In a container\.\*\*/,/^$/p' "$HELLO_SOURCE_DIR/README.md" | grep -o '`/[^`]*`' |
        tr -d '`' | sed 's,^/,,' | c_locale sort)
    [[ -n $said && $said == "$top_files" ]] ||
        fail_case "expected README's paragraph In a container to name the image's files:" "$top_files" "saw:" "$said"
}

@test "BUILDING's table of the image's labels names each label of the built image, with each value it spells" {
    local rows row names name value seen listed
    image
    rows=$(sed -n '/^| label | value |$/,/^$/p' "$HELLO_SOURCE_DIR/BUILDING.md" | sed '1,2d;/^$/d')
    [[ -n $rows ]] || fail_case "expected BUILDING.md to hold a table | label | value | of the image's labels, saw none"
    listed=$(jq -r '.config.Labels | keys[] | ltrimstr("org.opencontainers.image.")' "$config" | c_locale sort)
    names=$(cut -d '|' -f 2 <<<"$rows" | grep -o '`[^`]*`' | tr -d '`' | c_locale sort)
    [[ $names == "$listed" ]] ||
        fail_case "expected BUILDING's table to name the image's labels:" "$listed" "saw:" "$names"
    # A value in backquotes at the start of its cell is the label's own.
    while IFS= read -r row; do
        value=$(cut -d '|' -f 3 <<<"$row" | sed -n 's/^ `\([^`]*\)`.*/\1/p')
        [[ -n $value ]] || continue
        for name in $(cut -d '|' -f 2 <<<"$row" | grep -o '`[^`]*`' | tr -d '`'); do
            seen=$(jq -r --arg key "org.opencontainers.image.$name" '.config.Labels[$key]' "$config")
            [[ $seen == "$value" ]] ||
                fail_case "expected the image's label $name to be BUILDING's $value, saw: $seen"
        done
    done <<<"$rows"
}

# block FIXTURE FIRST: documents/block's output of FIXTURE, a file of the
# case's, and FIRST in $out, its messages in $err, its status in $status.
block() {
    status=0
    "$HELLO_SOURCE_DIR/documents/block" "$BATS_TEST_TMPDIR/$1" "$2" >"$out" 2>"$err" || status=$?
}

@test "documents/block prints the first fenced block that begins with the line given, and fails where none does" {
    printf '%s\n' 'Text' '' '```sh' 'first' 'second line' '```' '' '```' 'other' 'inside' '```' \
        '1. An item:' '' '   ```sh' '   indented' '     deeper' '   ```' '' '```console' 'twice' 'one' '```' \
        '```' 'twice' 'two' '```' >"$BATS_TEST_TMPDIR/doc.md"
    for case in "first|first
second line" "indented|indented
  deeper" "twice|twice
one"; do
        block doc.md "${case%%|*}"
        [[ $status == 0 && $(cat "$out") == "${case#*|}" && ! -s $err ]] ||
            fail_case "expected block doc.md ${case%%|*} to print, and pass:" "${case#*|}" \
                "saw status $status and:" "$(cat "$out")" "$(cat "$err")"
    done
    # A line inside a block, a line outside any, a fence's own line.
    for first in inside Text '```sh'; do
        block doc.md "$first"
        [[ $status == 1 && ! -s $out && $(wc -l <"$err") == 1 && $(cat "$err") == "block: "* ]] ||
            fail_case "expected block doc.md $first to fail with one line block: ..., saw status $status and:" \
                "$(cat "$out")" "$(cat "$err")"
    done
}
