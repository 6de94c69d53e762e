#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# What the documents repeat of facts that other files own: the packages that
# they install (debian/control, CI's tools), the version (project()), the
# release key's fingerprint (KEYS).

# shellcheck source=documents/documents.bash
source "$BATS_TEST_DIRNAME/documents.bash"

# The documents, as paths from the top of the sources: the three at the top,
# and each folder's own (its README, RELEASING.md).
documents=(README.md BUILDING.md HACKING.md)
mapfile -t -O 3 documents < <(cd "$HELLO_SOURCE_DIR" && LC_ALL=C ls -d -- */*.md .ci/README.md debian/*/README.md 2>/dev/null)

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
