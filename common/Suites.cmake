# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The suites listed in common/suites, each a CTest test of its name that runs
# FOLDER/NAME.bats with bats, told of the build by its environment below.

find_program(BATS_EXECUTABLE bats)
if(NOT BATS_EXECUTABLE)
    message(NOTICE "hello: bats not found (Debian package bats); the tests are not built")
    return()
endif()

# The start-up cases measure hello against the floors.
set_target_properties(floor streams-floor PROPERTIES EXCLUDE_FROM_ALL OFF)

# How this build was configured, a file for each configuration, so that a
# test can build the same sources again elsewhere and compare.
configure_file(${CMAKE_CURRENT_LIST_DIR}/settings.cmake.in tests/settings.cmake.in @ONLY)
file(GENERATE OUTPUT tests/settings-$<CONFIG>.cmake INPUT ${PROJECT_BINARY_DIR}/tests/settings.cmake.in)

list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
if(CMAKE_CROSSCOMPILING)
    set(objdump ${CMAKE_OBJDUMP})
endif()
# What the suites are told of the build: every variable that a suite reads,
# and the one place that says what each means. The installed package's tests
# set HELLO alone, and HELLO_MANUAL and HELLO_VERSION for the manual page.
set(suite_environment
    # the program under test
    HELLO=$<TARGET_FILE:hello>
    # the floor it is measured against: three bare writes in C, linked as it is
    HELLO_FLOOR=$<TARGET_FILE:floor>
    # the streams floor: the standard streams made ready, then one write of
    # the greeting, built and laid out as hello is
    HELLO_STREAMS_FLOOR=$<TARGET_FILE:streams-floor>
    # for a cross build, the command that runs a program of the target here,
    # words split at spaces; empty for a native build
    HELLO_EMULATOR=${emulator}
    # for a cross build, the toolchain's disassembler, which knows the
    # target's instructions; empty for a native build, which uses objdump
    HELLO_OBJDUMP=${objdump}
    # the compiler, asked for the start-up objects it links with
    HELLO_CXX=${CMAKE_CXX_COMPILER}
    # the toolchain file of a cross build, for a build of another program
    HELLO_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
    # the row of targets/table that the cross toolchain file was given
    # (targets/cross.cmake); empty for a native build
    HELLO_ARCH=${HELLO_ARCH}
    # the processor the build is for, which names its row of
    # targets/table
    HELLO_PROCESSOR=${CMAKE_SYSTEM_PROCESSOR}
    # static or shared, as configured (startup/StaticLink.cmake)
    HELLO_LINK=${HELLO_LINK}
    # 1 where the static link was asked for (HELLO_STATIC), else 0
    HELLO_STATIC=$<BOOL:${HELLO_STATIC}>
    # 1 where the static PIE packs its relative relocations, else 0
    HELLO_PACKS_RELOCS=$<BOOL:${HELLO_PACKS_RELOCS}>
    # 1 where lld laid out the start-up in order, else 0
    HELLO_ORDERED=$<BOOL:${HELLO_ORDERED}>
    # the sanitizers hello is built with, as -fsanitize takes them; or empty
    HELLO_SANITIZE=${HELLO_SANITIZE}
    # the version that project() gives
    HELLO_VERSION=${PROJECT_VERSION}
    # the manual page in the build folder
    HELLO_MANUAL=${HELLO_MANUAL}
    # the source and build folders
    HELLO_SOURCE_DIR=${PROJECT_SOURCE_DIR}
    HELLO_BUILD_DIR=${PROJECT_BINARY_DIR}
    # this build's settings as a cache script (settings.cmake.in)
    HELLO_SETTINGS=${PROJECT_BINARY_DIR}/tests/settings-$<CONFIG>.cmake
    # the configuration under test, and the generator that builds it
    HELLO_CONFIG=$<CONFIG>
    HELLO_GENERATOR=${CMAKE_GENERATOR}
    # the tarball's name, less its suffix (dist/Packaging.cmake)
    HELLO_TARBALL=${HELLO_TARBALL}
    # the cmake and cpack that configured the build
    CMAKE=${CMAKE_COMMAND}
    CPACK=${CMAKE_CPACK_COMMAND}
    # the container image that the image target tags, and its OCI archive
    # (image/Image.cmake); both empty where the build makes none, and then
    # HELLO_NO_IMAGE says why
    HELLO_IMAGE=${HELLO_IMAGE}
    HELLO_IMAGE_ARCHIVE=${HELLO_IMAGE_ARCHIVE}
    HELLO_NO_IMAGE=${HELLO_NO_IMAGE}
    # the manifest list that the manifest target joins (image/Image.cmake)
    HELLO_IMAGE_LIST=${HELLO_IMAGE_LIST}
    # the notice and license texts of the libraries linked into the static
    # hello, which its image and tarball carry (dist/Linked.cmake); empty
    # where it links shared
    HELLO_LINKED_DIR=${HELLO_LINKED_DIR}
    # the SPDX expression of the program's file as a whole: MIT, and the
    # licenses of what it links in (dist/Linked.cmake)
    HELLO_LINKED_LICENSES=${HELLO_LINKED_LICENSES}
    # the folder of the release set that the dist suite checks: where the
    # target dist makes it, unless configured to name another
    # (dist/Dist.cmake)
    HELLO_DIST=${HELLO_DIST}
    # the podman that builds the image, and the toolchain's strip
    HELLO_PODMAN=$<IF:$<BOOL:${HELLO_PODMAN}>,${HELLO_PODMAN},podman>
    HELLO_STRIP=${CMAKE_STRIP})

file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/suites suites REGEX "^[a-z]")
foreach(line IN LISTS suites)
    string(REGEX MATCH "^[a-z_/]+" path "${line}")
    get_filename_component(suite ${path} NAME)
    add_test(NAME ${suite} COMMAND ${BATS_EXECUTABLE} ${PROJECT_SOURCE_DIR}/${path}.bats)
    set_tests_properties(${suite} PROPERTIES ENVIRONMENT "${suite_environment}" TIMEOUT 300)
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/suites)
