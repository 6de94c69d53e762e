# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# hello_suite(PATH... LABELS LABEL... [BUILDS TARGET...] [TIMEOUT SECONDS] [LOCK NAME]): each PATH.bats as a
# CTest test, run alone among the suites of its LOCK, labelled as common/README.md says, added once the top
# folder is read, when the variables of its environment (below) are all set, and told of nothing but HELLO
# with HELLO_TEST_INSTALLED; it builds the TARGETs it runs.

# Not include(CTest): a plain configure looks for no valgrind.
option(BUILD_TESTING "Build the tests" ON)
if(BUILD_TESTING)
    enable_testing()
    find_program(BATS_EXECUTABLE bats)
    if(NOT BATS_EXECUTABLE)
        message(NOTICE "hello: bats not found (Debian package bats); the tests are not built")
    elseif(NOT HELLO_TEST_INSTALLED)  # a test builds the same sources elsewhere with these settings
        cmake_language(DEFER CALL configure_file ${PROJECT_SOURCE_DIR}/common/settings.cmake.in tests/settings.cmake.in @ONLY)
        cmake_language(DEFER CALL file GENERATE OUTPUT tests/settings-$<CONFIG>.cmake
            INPUT ${PROJECT_BINARY_DIR}/tests/settings.cmake.in)
    endif()
endif()

function(hello_suite)
    cmake_parse_arguments(PARSE_ARGV 0 suite "" "TIMEOUT;LOCK" "LABELS;BUILDS")
    if(NOT suite_LABELS MATCHES "^((program|installed|developer);?)+$" OR NOT suite_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "hello_suite: expected PATH... LABELS LABEL... (program, installed or developer) "
            "[BUILDS TARGET...] [TIMEOUT SECONDS] [LOCK NAME], saw: ${ARGN}")
    endif()
    if(BUILD_TESTING AND BATS_EXECUTABLE)
        set_property(TARGET ${suite_BUILDS} PROPERTY EXCLUDE_FROM_ALL OFF)
        foreach(path IN LISTS suite_UNPARSED_ARGUMENTS)
            # A deferred call's arguments are read when it runs, so they are written in.
            cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL hello_add_suite
                [[${path}]] [[${suite_TIMEOUT}]] [[${suite_LOCK}]] [[${suite_LABELS}]])")
        endforeach()
    endif()
endfunction()

function(hello_add_suite path timeout lock)
    get_filename_component(suite ${path} NAME)
    add_test(NAME ${suite} COMMAND ${BATS_EXECUTABLE} ${PROJECT_SOURCE_DIR}/${path}.bats)
    list(APPEND timeout 300)    # the first: the suite's or this
    list(GET timeout 0 timeout)
    set_tests_properties(${suite} PROPERTIES LABELS "${ARGN}" TIMEOUT ${timeout} RESOURCE_LOCK "${lock}")
    if(HELLO_TEST_INSTALLED)
        return()
    endif()
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
    # The modules of the house leave theirs empty without HELLO_DEVELOPER_MODE.
    set(environment
        HELLO=$<TARGET_FILE:hello>                          # the program under test
        HELLO_FLOOR=$<TARGET_FILE:floor>                    # three bare writes in C, linked as hello is
        HELLO_STREAMS_FLOOR=$<TARGET_FILE:streams-floor>    # the streams made ready, one write, laid out as hello
        HELLO_EMULATOR=${emulator}                          # what runs the target's programs here, words split at spaces; empty when native
        HELLO_OBJDUMP=$<$<BOOL:${CMAKE_CROSSCOMPILING}>:${CMAKE_OBJDUMP}>  # the cross disassembler, or empty
        HELLO_CXX=${CMAKE_CXX_COMPILER}                     # the compiler, asked for its start-up objects,
        HELLO_CXX_OPTIONS=${CMAKE_CXX_FLAGS}                # with the options that say where they are (targets/cross.cmake)
        HELLO_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}        # for a build of another program
        HELLO_ARCH=${HELLO_ARCH}                            # the cross build's row of targets/table; empty when native
        HELLO_PROCESSOR=${CMAKE_SYSTEM_PROCESSOR}           # which names its row of targets/table
        HELLO_LINK=${HELLO_LINK}                            # static or shared, as linked (startup/StaticLink.cmake)
        HELLO_STATIC=$<BOOL:${HELLO_STATIC}>                # 1 where the static link was asked for
        HELLO_PACKS_RELOCS=$<BOOL:${HELLO_PACKS_RELOCS}>    # 1 where the static PIE packs its relative relocations
        HELLO_ORDERED=$<BOOL:${HELLO_ORDERED}>              # 1 where lld laid out the start-up in order
        HELLO_INSTRUMENTED=${HELLO_INSTRUMENTED}            # what makes hello write or trace things of its own; or empty
        HELLO_VERSION=${PROJECT_VERSION}
        HELLO_MANUAL=${HELLO_MANUAL}                        # the manual page in the build folder
        HELLO_SOURCE_DIR=${PROJECT_SOURCE_DIR}
        HELLO_BUILD_DIR=${PROJECT_BINARY_DIR}
        HELLO_SETTINGS=${PROJECT_BINARY_DIR}/tests/settings-$<CONFIG>.cmake  # a cache script (settings.cmake.in)
        HELLO_CONFIG=$<CONFIG>
        HELLO_GENERATOR=${CMAKE_GENERATOR}
        HELLO_TARBALL=${HELLO_TARBALL}                      # its name less suffix (release-set/Packaging.cmake)
        CMAKE=${CMAKE_COMMAND}
        HELLO_IMAGE=${HELLO_IMAGE}                          # the image the image target tags (image/Image.cmake),
        HELLO_IMAGE_ARCHIVE=${HELLO_IMAGE_ARCHIVE}          # its OCI archive; both empty where none is made,
        HELLO_NO_IMAGE=${HELLO_NO_IMAGE}                    # and this says why
        HELLO_IMAGE_LIST=${HELLO_IMAGE_LIST}                # the manifest list the manifest target joins
        HELLO_LINKED_DIR=${HELLO_LINKED_DIR}                # the linked libraries' notices and licenses; empty when shared
        HELLO_LINKED_LICENSES=${HELLO_LINKED_LICENSES}      # the SPDX expression of hello as a whole (release-set/Linked.cmake)
        HELLO_DIST=${HELLO_DIST}                            # the release set the dist suites check (release-set/Dist.cmake)
        HELLO_PODMAN=$<IF:$<BOOL:${HELLO_PODMAN}>,${HELLO_PODMAN},podman>
        HELLO_STRIP=${CMAKE_STRIP})
    set_tests_properties(${suite} PROPERTIES ENVIRONMENT "${environment}")
endfunction()
