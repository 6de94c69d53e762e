#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The container image that the build's image target makes with podman: the
# stripped static hello and its license alone, timed by debian/changelog,
# marked with hello's architecture, saved as an OCI archive, and the same
# wherever it is built. The variables that the suites read are described in
# common/Suites.cmake. podman runs with the machine's settings, or those
# that CONTAINERS_CONF names; the cases keep what they build in stores of
# their own.

# shellcheck source=common/helpers.bash
source "$BATS_TEST_DIRNAME/../common/helpers.bash"

# podman's first run sets up more than a run of hello does.
podman_limit=60

# shellcheck source=image/podman.bash
source "$BATS_TEST_DIRNAME/../image/podman.bash"
# shellcheck source=targets/targets.bash
source "$BATS_TEST_DIRNAME/../targets/targets.bash"

# The image is built once for the suite, by the target that users run.
setup_file() {
    local status=0
    use_store "$BATS_FILE_TMPDIR/store"
    if [[ -n ${HELLO_NO_IMAGE:-} ]] || ! command -v "$HELLO_PODMAN" >/dev/null; then
        return 0
    fi
    "$CMAKE" --build "$HELLO_BUILD_DIR" --config "$HELLO_CONFIG" --target image \
        >"$BATS_FILE_TMPDIR/build.log" 2>&1 || status=$?
    echo "$status" >"$BATS_FILE_TMPDIR/build.status"
}

# The suite's stores are ended, and left removable, after each case.
teardown() {
    end_stores "$BATS_RUN_TMPDIR"
}

teardown_file() {
    end_stores "$BATS_RUN_TMPDIR"
}

# Where the build makes no image, the cases of the image skip; the case of
# the reason runs there instead.
needs_image() {
    [[ -z ${HELLO_NO_IMAGE:-} ]] || skip "this build makes no image: $HELLO_NO_IMAGE"
    needs "$HELLO_PODMAN" podman "the image cannot be built"
    [[ $(cat "$BATS_FILE_TMPDIR/build.status") == 0 ]] ||
        fail_case "expected the image target to build $HELLO_IMAGE, saw it fail:" "$(cat "$BATS_FILE_TMPDIR/build.log")"
}

# unpack: the saved archive, unpacked in $archive; $config and $layers are
# its image's configuration and layers.
unpack() {
    local manifest
    needs jq jq "the archive's index cannot be read"
    archive=$BATS_TEST_TMPDIR/archive
    mkdir -p "$archive"
    tar -C "$archive" -xf "$HELLO_IMAGE_ARCHIVE"
    image_digest "$HELLO_IMAGE_ARCHIVE"
    manifest=$archive/blobs/sha256/${digest#sha256:}
    config=$archive/blobs/sha256/$(jq -r '.config.digest | ltrimstr("sha256:")' "$manifest")
    mapfile -t layers < <(jq -r '.layers[].digest | ltrimstr("sha256:")' "$manifest")
    layers=("${layers[@]/#/$archive/blobs/sha256/}")
}

# image_digest ARCHIVE: $digest is the digest of the manifest of
# $HELLO_IMAGE in ARCHIVE.
image_digest() {
    needs jq jq "the archive's index cannot be read"
    digest=$(archive_digest "$1" "$HELLO_IMAGE")
    [[ $digest == sha256:* ]] ||
        fail_case "expected $1 to name $HELLO_IMAGE in its index, saw:" "$(tar -xOf "$1" index.json)"
}

# image_arch: the OCI name of the architecture that hello is built for: that
# of the platform of the build's row of targets/table.
image_arch() {
    target processor "$HELLO_PROCESSOR" ||
        fail_case "expected targets/table to have a row for $HELLO_PROCESSOR, which has an image"
    local platform=${target_image#*/}
    echo "${platform%%/*}"
}

# image_variant: the OCI variant of that platform, where it names one (arm's
# v7); nothing where it names none.
image_variant() {
    target processor "$HELLO_PROCESSOR" ||
        fail_case "expected targets/table to have a row for $HELLO_PROCESSOR, which has an image"
    local platform=${target_image#*/}
    [[ $platform != */* ]] || echo "${platform#*/}"
}

# needs_runtime [OPTIONS...]: skips the case where podman cannot run a
# container here with OPTIONS, or not one of the image's architecture. The
# probe runs the floor, a static program of this build that is not in the
# image, so that a broken image fails its cases instead of skipping them.
needs_runtime() {
    local root=$BATS_FILE_TMPDIR/probe arch machine status=0 probe reason
    arch=$(image_arch)
    machine=$(c_locale "$HELLO_PODMAN" info --format '{{.Host.Arch}}' 2>"$err") ||
        fail_case "expected podman info to name this machine's architecture, saw:" "$(cat "$err")"
    [[ $arch == "$machine" ]] || skip "the image is for $arch, and podman here runs $machine containers"
    probe=$root-$(echo "$*" | cksum | cut -d ' ' -f 1)
    if [[ ! -e $probe.status ]]; then
        mkdir -p "$probe"
        cp "$HELLO_FLOOR" "$probe/floor"
        timeout "$podman_limit" "$HELLO_PODMAN" run --rm "$@" --rootfs "$probe" /floor >"$probe.log" 2>&1 ||
            status=$?
        echo "$status" >"$probe.status"
    fi
    [[ $(cat "$probe.status") == 0 ]] || {
        # A helper's output, quoted in podman's last line, is cut at its first line.
        reason=$(tail -n 1 "$probe.log")
        skip "podman cannot run a container here${*:+ with $*} (${reason%%\\n*}); BUILDING.md gives the settings that some machines need, in a file that CONTAINERS_CONF names"
    }
}

# podman_run EXPECTED OPTIONS...: podman run --rm OPTIONS writes EXPECTED
# (a file) to standard output, nothing to standard error, and exits with 0.
# podman's own log lines are left out of standard error, as they are not the
# container's: where the user has no subordinate IDs, every command logs so.
podman_run() {
    local expected=$1 status=0
    shift
    timeout "$podman_limit" "$HELLO_PODMAN" run --rm "$@" </dev/null >"$out" 2>"$err.podman" || status=$?
    grep -Ev "$podman_notices" "$err.podman" >"$err" || true
    assert_status 0 "$status" podman run --rm "$@"
    assert_bytes "standard output" "$out" "$expected" podman run --rm "$@"
    assert_bytes "standard error" "$err" "$BATS_TEST_TMPDIR/nothing" podman run --rm "$@"
}

# The arguments that each run gives hello, which it ignores.
arguments=("" "--help" "--version some words" "-x --help")

@test "the image target of a build that makes no image fails, saying why in one line" {
    local status=0 said
    [[ -n ${HELLO_NO_IMAGE:-} ]] || skip "this build makes an image; the other cases judge it"
    "$CMAKE" --build "$HELLO_BUILD_DIR" --config "$HELLO_CONFIG" --target image >"$out" 2>&1 || status=$?
    [[ $status != 0 ]] || fail_case "expected the image target to fail, saw it succeed:" "$(cat "$out")"
    said=$(grep '^hello: ' "$out" || true)
    [[ $said == "hello: no image: $HELLO_NO_IMAGE" ]] ||
        fail_case "expected one line: hello: no image: $HELLO_NO_IMAGE" "saw:" "$(cat "$out")"
    # A build without the static link names it as the reason.
    [[ $HELLO_LINK == static || $said == *"links hello $HELLO_LINK"*static* ]] ||
        fail_case "expected the reason to be that the $HELLO_LINK build is not static, saw: $said"
}

@test "the image holds the stripped hello, the license, and the notice and licenses of what it links in alone, timed by debian/changelog, near hello's size" {
    local layer listing expected time size stripped file
    needs_image
    unpack
    time=$(changelog_time '%F %T')
    listing=$(for layer in "${layers[@]}"; do
        TZ=UTC0 c_locale tar --numeric-owner --full-time -tvzf "$layer"
    done | awk '{ print $1, $2, $4, $5, $6 }' | c_locale sort -k 5)
    # The notice and license texts, as the build wrote them.
    expected=$({
        echo "-rw-r--r-- 0/0 $time LICENSE"
        (cd "$HELLO_LINKED_DIR" && find . -mindepth 1 -printf '%y %P\n') | while read -r type file; do
            if [[ $type == d ]]; then echo "drwxr-xr-x 0/0 $time $file/"; else echo "-rw-r--r-- 0/0 $time $file"; fi
        done
        echo "-rwxr-xr-x 0/0 $time hello"
    } | c_locale sort -k 5)
    [[ $listing == "$expected" ]] ||
        fail_case "expected the image's layers to hold (mode, owner, time, name):" "$expected" "saw:" "$listing"
    for layer in "${layers[@]}"; do
        tar -C "$BATS_TEST_TMPDIR" -xzf "$layer"
    done
    "$HELLO_STRIP" -o "$BATS_TEST_TMPDIR/stripped" "$HELLO"
    assert_bytes "the image's hello" "$BATS_TEST_TMPDIR/hello" "$BATS_TEST_TMPDIR/stripped" "the image"
    assert_bytes "the image's license" "$BATS_TEST_TMPDIR/LICENSE" "$HELLO_SOURCE_DIR/LICENSES/MIT.txt" "the image"
    while read -r file; do
        assert_bytes "the image's $file" "$BATS_TEST_TMPDIR/$file" "$HELLO_LINKED_DIR/$file" "the image"
    done < <(cd "$HELLO_LINKED_DIR" && find . -type f -printf '%P\n')
    size=$("$HELLO_PODMAN" image inspect --format '{{.Size}}' "$HELLO_IMAGE")
    stripped=$(stat -c %s "$BATS_TEST_TMPDIR/stripped")
    ((size * 10 <= stripped * 11)) ||
        fail_case "expected the image to be within 10% of the stripped hello's $stripped bytes, saw $size bytes"
}

@test "the image is marked with hello's architecture, runs hello, and carries its labels" {
    local arch variant created case key expected seen
    needs_image
    unpack
    arch=$(image_arch)
    variant=$(image_variant)
    created=$(changelog_time '%FT%TZ')
    # jq reads a variant that the image does not carry as null.
    for case in "os linux" "architecture $arch" "variant ${variant:-null}" "created $created" 'config.Entrypoint ["/hello"]' \
        "config.Labels.\"org.opencontainers.image.title\" hello" \
        "config.Labels.\"org.opencontainers.image.version\" $HELLO_VERSION" \
        "config.Labels.\"org.opencontainers.image.licenses\" $HELLO_LINKED_LICENSES" \
        "config.Labels.\"org.opencontainers.image.created\" $created"; do
        key=${case%% *} expected=${case#* }
        seen=$(jq -c -r ".$key" "$config")
        [[ $seen == "$expected" ]] || fail_case "expected the image's $key to be $expected, saw $seen"
    done
    seen=$(jq -r '.config.Labels."org.opencontainers.image.description" // ""' "$config")
    [[ -n $seen ]] || fail_case "expected the image to carry a description, saw none in:" "$(jq . "$config")"
}

@test "podman load reads back the archive as the image built" {
    local built loaded
    needs_image
    built=$("$HELLO_PODMAN" image inspect --format '{{.Id}}' "$HELLO_IMAGE")
    use_store "$BATS_TEST_TMPDIR/store"
    "$HELLO_PODMAN" load --quiet --input "$HELLO_IMAGE_ARCHIVE" >"$out" 2>&1 ||
        fail_case "expected podman load to read $HELLO_IMAGE_ARCHIVE, saw:" "$(cat "$out")"
    # podman's notices go to standard error, kept apart from the ID.
    loaded=$("$HELLO_PODMAN" image inspect --format '{{.Id}}' "$HELLO_IMAGE" 2>"$err") || loaded+=$(cat "$err")
    [[ $loaded == "$built" ]] ||
        fail_case "expected the archive to load as $HELLO_IMAGE with the built image's ID, $built, saw: $loaded"
}

@test "podman run writes the greeting and exits with 0, whatever the arguments" {
    local words
    needs_image
    needs_runtime
    for words in "${arguments[@]}"; do
        read -ra words <<<"$words"
        podman_run "$greeting" "$HELLO_IMAGE" "${words[@]}"
    done
}

@test "podman run greets read-only, without network, capabilities or new privileges, as nobody" {
    local words
    needs_image
    needs_runtime "${restricted_options[@]}"
    for words in "${arguments[@]}"; do
        read -ra words <<<"$words"
        podman_run "$greeting" "${restricted_options[@]}" "$HELLO_IMAGE" "${words[@]}"
    done
}

@test "podman run with a terminal greets, each line ended as the terminal ends it" {
    needs_image
    needs_runtime -t
    printf 'hello\r\nhello\r\nhello\r\n' >"$BATS_TEST_TMPDIR/on-terminal"
    podman_run "$BATS_TEST_TMPDIR/on-terminal" -t "$HELLO_IMAGE"
}

@test "a copy of the sources built in another folder, with another umask, gives the same image" {
    local copy=$BATS_TEST_TMPDIR/some/where/else built copied
    needs_image
    # Stripped, such a build still carries an ID of its debug information.
    needs_reproducible
    image_digest "$HELLO_IMAGE_ARCHIVE"
    built="$("$HELLO_PODMAN" image inspect --format '{{.Id}} {{.Digest}}' "$HELLO_IMAGE") $digest"
    mkdir -p "$copy"
    "$HELLO_SOURCE_DIR/common/copy-sources" "$copy"
    chmod -R g+w "$copy"
    touch "$copy/LICENSES/MIT.txt" "$copy/Containerfile"
    use_store "$BATS_TEST_TMPDIR/store"
    (umask 002 && "$CMAKE" -S "$copy" -B "$copy/build" -G "$HELLO_GENERATOR" -C "$HELLO_SETTINGS" &&
        "$CMAKE" --build "$copy/build" --config "$HELLO_CONFIG" --target image) >"$out" 2>&1 ||
        fail_case "building the copy's image in $copy failed:" "$(cat "$out")"
    image_digest "$copy/build/${HELLO_IMAGE_ARCHIVE#"$HELLO_BUILD_DIR"/}"
    copied="$("$HELLO_PODMAN" image inspect --format '{{.Id}} {{.Digest}}' "$HELLO_IMAGE") $digest"
    [[ $copied == "$built" ]] ||
        fail_case "expected the copy's image to have the ID, digest and archived digest of the image under test:" \
            "$built" "saw:" "$copied"
}

# missing_named: runs the manifest target, which must fail in a store that
# lacks an image; $named holds the images that its message names as not
# built, a line each, and $commands the commands it gives, a line each.
missing_named() {
    local status=0
    "$CMAKE" --build "$HELLO_BUILD_DIR" --config "$HELLO_CONFIG" --target manifest >"$out" 2>&1 || status=$?
    [[ $status != 0 ]] || fail_case "expected the manifest target to fail, saw it succeed:" "$(cat "$out")"
    grep -q 'hello: not built: ' "$out" ||
        fail_case "expected the message: hello: not built: IMAGES; build them with: COMMANDS, saw:" "$(cat "$out")"
    # What the target writes for a program to read: IMAGE<tab>COMMAND a line.
    named=$(cut -f 1 "$HELLO_BUILD_DIR/manifest.missing")
    commands=$(cut -f 2 "$HELLO_BUILD_DIR/manifest.missing")
}

@test "the manifest target names every image that is missing, each with the command that builds it" {
    local named commands all command
    needs_image
    use_store "$BATS_TEST_TMPDIR/store"
    missing_named
    all=$named
    grep -qxF "$HELLO_IMAGE" <<<"$named" ||
        fail_case "expected an empty store to lack $HELLO_IMAGE among others, saw it name:" "$named"
    (($(wc -l <<<"$named") > 1 && $(wc -l <<<"$named") == $(wc -l <<<"$commands"))) ||
        fail_case "expected an empty store to lack every image, each named with its command, saw:" "$named" \
            "and:" "$commands"
    while read -r command; do
        [[ $command =~ ^cmake\ --preset\ ([a-z0-9]+)\ \&\&\ cmake\ --build\ --preset\ ([a-z0-9]+)\ --target\ image$ &&
            ${BASH_REMATCH[1]} == "${BASH_REMATCH[2]}" ]] ||
            fail_case "expected each command to build a preset's image, saw: $command"
    done <<<"$commands"
    # With this build's image there, the others are named alone.
    "$HELLO_PODMAN" load --quiet --input "$HELLO_IMAGE_ARCHIVE" >"$out" 2>&1 ||
        fail_case "expected podman load to read $HELLO_IMAGE_ARCHIVE, saw:" "$(cat "$out")"
    missing_named
    [[ $named == "$(grep -vxF "$HELLO_IMAGE" <<<"$all")" && $(wc -l <<<"$commands") == $(wc -l <<<"$named") ]] ||
        fail_case "expected the images other than $HELLO_IMAGE to be named, each with its command:" \
            "$(grep -vxF "$HELLO_IMAGE" <<<"$all")" "saw:" "$named" "and:" "$commands"
}
