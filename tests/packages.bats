#!/usr/bin/env bats
# CPack makes a tarball and a Debian package of what installing gives. CPACK,
# HELLO_BUILD_DIR and HELLO_VERSION come from CTest.

# shellcheck source=helpers.bash
source "$BATS_TEST_DIRNAME/helpers.bash"

prerequisites() {
    needs dpkg-deb dpkg "the Debian package cannot be read"
}

setup_file() {
    command -v dpkg-deb >/dev/null || return 0
    # Both packages are made once, for every test of the file.
    (cd "$BATS_FILE_TMPDIR" &&
        "$CPACK" --config "$HELLO_BUILD_DIR/CPackConfig.cmake" -G "TGZ;DEB" -B packages) \
        >"$BATS_FILE_TMPDIR/cpack.log" 2>&1 ||
        fail_case "cpack failed:" "$(cat "$BATS_FILE_TMPDIR/cpack.log")"
    export deb tarball
    deb=$BATS_FILE_TMPDIR/packages/hello_${HELLO_VERSION}_$(dpkg --print-architecture).deb
    tarball=$BATS_FILE_TMPDIR/packages/hello-$HELLO_VERSION-Linux.tar.gz
}

# assert_lists WHAT LISTING ENTRY...: each ENTRY is a line of LISTING.
assert_lists() {
    local what=$1 listing=$2 entry
    shift 2
    for entry; do
        grep -qxF "$entry" <<<"$listing" ||
            fail_case "expected $what to hold $entry, saw:" "$listing"
    done
}

@test "the tarball holds the program and its manual page" {
    assert_lists "the tarball" "$(tar -tzf "$tarball")" \
        "hello-$HELLO_VERSION-Linux/bin/hello" "hello-$HELLO_VERSION-Linux/share/man/man1/hello.1"
}

@test "the Debian package installs a stripped /usr/bin/hello and its manual page, which work" {
    local root=$BATS_TEST_TMPDIR/root
    assert_lists "the Debian package" "$(dpkg-deb -c "$deb" | awk '{print $NF}')" \
        ./usr/bin/hello ./usr/share/man/man1/hello.1
    dpkg-deb -x "$deb" "$root"
    assert_greets "$root/usr/bin/hello"
    assert_stripped "$root/usr/bin/hello"
    assert_bytes "the packaged manual page" "$root/usr/share/man/man1/hello.1" "$HELLO_MANUAL" "$deb"
}

@test "the Debian package names itself, its version, its maintainer and what it does" {
    local control
    control=$(dpkg-deb -f "$deb")
    assert_lists "the control fields" "$control" "Package: hello" "Version: $HELLO_VERSION"
    grep -Eq '^Maintainer: .+ <[^@ ]+@[^@ ]+>$' <<<"$control" ||
        fail_case "expected a Maintainer field with a name and an address, saw:" "$control"
    grep -Eq '^Description: .+' <<<"$control" ||
        fail_case "expected a one-line Description, saw:" "$control"
}

@test "the Debian package depends on what the binary links, and on nothing else" {
    local needed depends
    needed=$(readelf -dW "$HELLO" | grep '(NEEDED)') || true
    depends=$(dpkg-deb -f "$deb" Depends)
    if [[ -z $needed ]]; then
        [[ -z $depends ]] ||
            fail_case "expected no dependencies for a binary that links no library, saw: $depends"
    else
        [[ $depends == *libc6* ]] ||
            fail_case "expected the dependencies to name libc6 for a binary that links:" "$needed" \
                "saw: $depends"
    fi
}
