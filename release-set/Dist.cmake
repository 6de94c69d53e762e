# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The targets dist and dist-sources (release-set/make-set, add-sources), and
# dist.facts: what make-set reads of each preset's build, a line "NAME VALUE"
# each. HELLO_DIST, the set's folder, may name the set that the release build
# made, for a build of another preset to check its part of it.
# lld where it lays out the start-up, else the compiler's linker.
if(HELLO_ORDERED)
    set(linker ${HELLO_LLD})
else()
    set(linker ${CMAKE_LINKER})
endif()
list(JOIN HELLO_LINKED_PACKAGES " " linked_packages)
list(JOIN HELLO_LINKED_SOURCES " " linked_sources)
file(CONFIGURE OUTPUT dist.facts CONTENT "\
version ${PROJECT_VERSION}
source ${PROJECT_SOURCE_DIR}
epoch ${HELLO_RELEASE_EPOCH}
tarball ${HELLO_TARBALL}
image_archive ${HELLO_IMAGE_ARCHIVE}
image_list ${HELLO_IMAGE_LIST}
compiler ${CMAKE_CXX_COMPILER}
libc ${HELLO_LINKED_PATH_libc.a}
libstdcxx ${HELLO_LINKED_PATH_libstdc++.a}
linker ${linker}
linked_dir ${HELLO_LINKED_DIR}
linked_licenses ${HELLO_LINKED_LICENSES}
linked_packages ${linked_packages}
linked_sources ${linked_sources}
")

set(HELLO_DIST ${PROJECT_BINARY_DIR}/dist CACHE PATH
    "Where the target dist makes the release set, which the dist suites check")
add_custom_target(dist COMMAND ${PROJECT_SOURCE_DIR}/release-set/make-set ${PROJECT_BINARY_DIR} ${HELLO_DIST}
    COMMENT "Making the release set in ${HELLO_DIST}" USES_TERMINAL VERBATIM)
add_custom_target(dist-sources COMMAND ${PROJECT_SOURCE_DIR}/release-set/add-sources ${HELLO_DIST}
    COMMENT "Adding to ${HELLO_DIST} the sources of the libraries linked into hello" USES_TERMINAL VERBATIM)

hello_suite(release-set/archives release-set/dist-sums release-set/dist-signature release-set/dist-build
    release-set/dist-bill release-set/dist-bill-link release-set/dist-notices release-set/dist-sources LABELS developer)
# Runs of make-set, which CI's presets make side by side, each under its emulator.
hello_suite(release-set/dist-failures release-set/dist-kills LABELS developer TIMEOUT 1200)
