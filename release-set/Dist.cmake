# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The release set: the target dist runs release-set/make-set on this build folder,
# which makes the set in dist/ of the build folder it from the commit checked out (see
# the script's header). Every build folder also holds dist.facts, what the
# script reads of each preset's build that it makes: a line "NAME VALUE"
# each, NAME one of the words below.
#
# Uses HELLO_TARBALL (Packaging.cmake), HELLO_LINKED_DIR,
# HELLO_LINKED_LICENSES, HELLO_LINKED_PACKAGES, HELLO_LINKED_SOURCES and
# HELLO_LINKED_PATH_<FILE> (Linked.cmake), HELLO_RELEASE_EPOCH (ReleaseDate.cmake), HELLO_LLD and HELLO_ORDERED (StaticLink.cmake), and
# HELLO_IMAGE_ARCHIVE and HELLO_IMAGE_LIST (Image.cmake).
# Defines HELLO_DIST, the set's folder, which a build of another preset may
# name to check its part of a set that the release build made.

# The linker that links hello: lld where it lays out the start-up, else the
# compiler's own.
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
    "Where the target dist makes the release set, which the dist suite checks")
add_custom_target(dist
    COMMAND ${PROJECT_SOURCE_DIR}/release-set/make-set ${PROJECT_BINARY_DIR} ${HELLO_DIST}
    COMMENT "Making the release set in ${HELLO_DIST}"
    USES_TERMINAL
    VERBATIM)
# The corresponding sources of the libraries linked in, added to that set
# (release-set/add-sources).
add_custom_target(dist-sources
    COMMAND ${PROJECT_SOURCE_DIR}/release-set/add-sources ${HELLO_DIST}
    COMMENT "Adding to ${HELLO_DIST} the sources of the libraries linked into hello"
    USES_TERMINAL
    VERBATIM)

# The suites of the release set and of the archives (hello_suite,
# common/Suites.cmake).
hello_suite(release-set/archives LABELS developer)
hello_suite(release-set/dist LABELS developer)
# A kill at each of five moments: five runs of make-set, near its end.
hello_suite(release-set/dist-kills LABELS developer TIMEOUT 1200)
