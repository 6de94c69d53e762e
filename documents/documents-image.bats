#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# README's and BUILDING's claims about the image: the restricted run's
# options, the files the image holds, its labels. The built image's cases
# build the target image in the build folder, as the image suites do, so this
# suite takes their lock (LOCK image) and the cases that build stay here.
# shellcheck disable=SC2016 # backquotes in single quotes are Markdown's

# shellcheck source=documents/documents.bash
source "$BATS_TEST_DIRNAME/documents.bash"
# shellcheck source=image/podman.bash
source "$BATS_TEST_DIRNAME/../image/podman.bash"

@test "README shows the options of the restricted run that the image is tested with" {
    local text
    text=$(tr -s '\n' ' ' <"$HELLO_SOURCE_DIR/README.md")
    [[ $text == *"\`${restricted_options[*]}\`"* ]] ||
        fail_case "expected README to show the restricted run's options: ${restricted_options[*]}" \
            "(image/podman.bash), saw none such"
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
