#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The signature, as a user checks a download with README's commands and
# KEYS, and as the release procedure puts a key in KEYS.

# shellcheck source=release-set/dist.bash
source "$BATS_TEST_DIRNAME/dist.bash"

# readme_check: the commands of README.md's check of a download, a line
# each: the set's block, which names the fingerprint, and the sources'.
readme_check() {
    "$HELLO_SOURCE_DIR/documents/block" "$copied_tree/README.md" "fingerprint=$fingerprint" &&
        "$HELLO_SOURCE_DIR/documents/block" "$copied_tree/README.md" "cd sources"
}

# follow_readme FOLDER: runs README.md's check, $readme_commands, in FOLDER
# as a user would, with a keyring of their own, output in $out.
follow_readme() {
    (cd "$1" && GNUPGHOME=$user_keyring c_locale bash -euo pipefail -c "$readme_commands") >"$out" 2>&1
}

# new_key NAME: a throwaway key of NAME in the releaser's keyring, its
# fingerprint in $made.
new_key() {
    GNUPGHOME=$keyring/releaser gpg --batch --passphrase '' --quick-generate-key "$1 <tests@example.org>" \
        future-default sign never >"$out" 2>&1 || fail_case "gpg could not make a throwaway key:" "$(cat "$out")"
    made=$(GNUPGHOME=$keyring/releaser gpg --batch --with-colons --list-keys "$1" |
        awk -F: '$1 == "fpr" { print $10; exit }')
}

# sign KEY: KEY signs the download's SHA256SUMS and its sources'.
sign() {
    local sums
    for sums in "$folder/SHA256SUMS" "$folder/sources/SHA256SUMS"; do
        rm -f "$sums.asc"
        GNUPGHOME=$keyring/releaser gpg --batch --local-user "$1" --armor --detach-sign "$sums" >"$out" 2>&1 ||
            fail_case "gpg could not sign $sums:" "$(cat "$out")"
    done
}

# released: a copy of the set in $folder, as a user downloads it, with
# sources/ (one file, where the set holds none), and a copy of the tree's
# KEYS and README.md in $copied_tree where a throwaway key, $fingerprint, is
# put as the release procedure puts it (release-set/RELEASING.md), KEYS
# then beside the download, and the checksums signed by that key; README's
# check, as the copy has it, in $readme_commands.
released() {
    local procedure
    needs gpg gpg "SHA256SUMS cannot be signed"
    needs gpgv gpgv "the signature cannot be checked as README says"
    keyring=$(mktemp -d)
    user_keyring=$keyring/user
    folder=$BATS_TEST_TMPDIR/download
    copied_tree=$BATS_TEST_TMPDIR/tree
    mkdir -m 0700 "$keyring/releaser" "$user_keyring"
    mkdir "$folder" "$copied_tree"
    cp -R "$HELLO_DIST"/. "$folder/"
    rm -f "$folder/SHA256SUMS.asc" "$folder/sources/SHA256SUMS.asc"
    if [[ ! -d $folder/sources ]]; then
        mkdir "$folder/sources"
        echo source >"$folder/sources/source.dsc"
        (cd "$folder/sources" && sha256sum source.dsc >SHA256SUMS)
    fi
    new_key "hello tests"
    fingerprint=$made
    cp "$HELLO_SOURCE_DIR/KEYS" "$HELLO_SOURCE_DIR/README.md" "$copied_tree/"
    procedure=$("$HELLO_SOURCE_DIR/documents/block" "$HELLO_SOURCE_DIR/release-set/RELEASING.md" fingerprint=FINGERPRINT 2>&1) || true
    [[ $procedure == *">KEYS"* ]] ||
        fail_case "expected release-set/RELEASING.md to show how a key is put in KEYS, saw:" "$procedure"
    (cd "$copied_tree" && GNUPGHOME=$keyring/releaser c_locale bash -euo pipefail -c "${procedure//FINGERPRINT/$fingerprint}") \
        >"$out" 2>&1 || fail_case "expected the release procedure's key commands to pass, saw:" "$(cat "$out")"
    cp "$copied_tree/KEYS" "$folder/KEYS"
    sign "$fingerprint"
    readme_commands=$(readme_check 2>&1) ||
        fail_case "expected README.md to show the check of a download, saw:" "$readme_commands"
    [[ $readme_commands == *KEYS*"cd sources"* ]] ||
        fail_case "expected README.md to show a check of the set against KEYS, then of its sources, saw:" "$readme_commands"
}

@test "README's check, with a throwaway key put in KEYS and README as the release procedure says, passes, and fails on a changed byte" {
    local file what
    released
    follow_readme "$folder" || fail_case "expected README's check to pass, saw:" "$(cat "$out")"
    [[ $(grep -c "^\[GNUPG:\] VALIDSIG .* $fingerprint\$" "$out") == 2 ]] ||
        fail_case "expected README's check to print a VALIDSIG line of $fingerprint for the set and its sources, saw:" \
            "$(cat "$out")"
    # A changed byte, in the checksums that the key signed, then in a file
    # that they list.
    for what in SHA256SUMS "$name.tar.xz" sources/SHA256SUMS; do
        file=$folder/$what
        cp "$file" "$file.good"
        printf 'x' | dd of="$file" bs=1 seek=10 conv=notrunc status=none
        ! follow_readme "$folder" || fail_case "expected README's check to fail on a changed byte of $what, saw it pass:" "$(cat "$out")"
        if [[ $what == *SHA256SUMS ]]; then
            grep -q 'BAD signature' "$out" || fail_case "expected gpgv to say BAD signature, saw:" "$(cat "$out")"
        else
            grep -q "$what: FAILED" "$out" || fail_case "expected sha256sum to say $what: FAILED, saw:" "$(cat "$out")"
        fi
        mv "$file.good" "$file"
    done
}

@test "README's check fails for a changed set signed by a second key, in KEYS and in the user's keyring" {
    local other
    released
    new_key "another signer"
    other=$made
    # The second key added to KEYS as a key was once added, and trusted by
    # the user.
    GNUPGHOME=$keyring/releaser gpg --armor --export "$other" >>"$folder/KEYS"
    GNUPGHOME=$keyring/releaser gpg --export "$other" >"$BATS_TEST_TMPDIR/other.gpg"
    GNUPGHOME=$user_keyring gpg --batch --import "$BATS_TEST_TMPDIR/other.gpg" 2>/dev/null
    GNUPGHOME=$user_keyring gpg --batch --no-default-keyring --keyring trustedkeys.kbx \
        --import "$BATS_TEST_TMPDIR/other.gpg" 2>/dev/null
    printf 'x' | dd of="$folder/$name.tar.xz" bs=1 seek=10 conv=notrunc status=none
    (cd "$folder" && listed | xargs -d '\n' sha256sum -- >SHA256SUMS.new && mv SHA256SUMS.new SHA256SUMS)
    sign "$other"
    ! follow_readme "$folder" ||
        fail_case "expected README's check to fail for a set signed by $other, not $fingerprint, saw it pass:" "$(cat "$out")"
    # gpgv alone takes the signature, as the key is in KEYS: the fingerprint
    # that the check names is what refuses it.
    grep -q '^gpgv: Good signature from "another signer' "$out" ||
        fail_case "expected gpgv to find the second key in KEYS, and the check to refuse it by its fingerprint, saw:" \
            "$(cat "$out")"
}

@test "KEYS holds the releaser's public key, or says that no release has been signed yet" {
    local keys=$HELLO_SOURCE_DIR/KEYS
    [[ -f $keys ]] || fail_case "expected $keys, the releaser's key, saw none"
    grep -q -- '-----BEGIN PGP PUBLIC KEY BLOCK-----' "$keys" || grep -q 'No release has been signed yet' "$keys" ||
        fail_case "expected $keys to hold a public key, or to say that no release has been signed yet, saw:" "$(cat "$keys")"
    ! grep -q -- '-----BEGIN PGP PRIVATE KEY BLOCK-----' "$keys" || fail_case "expected no private key in $keys, saw one"
}
