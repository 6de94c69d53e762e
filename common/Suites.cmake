# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The suites: each folder names its own, FOLDER/NAME.bats, with
# hello_suite(), and each becomes a CTest test of its NAME that runs it with
# bats, told of the build by its environment below. Their labels say what
# they test, and select them (ctest -L LABEL):
#   program    the program, its manual page and its build: the suites that
#              a plain configure, and so Debian's, defines and runs
#   installed  those that hold for an installed hello as well, which
#              autopkgtest runs against the package (debian/tests/installed)
#   developer  the developers' house, defined only with HELLO_DEVELOPER_MODE
# With HELLO_TEST_INSTALLED, the suites are not told of a build: they run
# against the hello that HELLO names in the environment that ctest is run in.
#
# Uses every variable of the environment below; HELLO_LINK and the rest are
# read once the top folder is read to its end, whichever module sets them.
# Defines hello_suite(PATH LABELS LABEL... [BUILDS TARGET...]).

include_guard(GLOBAL)

# CTest's dashboards, and its memory check with valgrind, are the
# developers'; a plain configure gives BUILD_TESTING alone.
if(HELLO_DEVELOPER_MODE)
    include(CTest)
else()
    option(BUILD_TESTING "Build the tests" ON)
    if(BUILD_TESTING)
        enable_testing()
    endif()
endif()

if(BUILD_TESTING)
    find_program(BATS_EXECUTABLE bats)
    if(NOT BATS_EXECUTABLE)
        message(NOTICE "hello: bats not found (Debian package bats); the tests are not built")
    endif()
endif()

# hello_suite(PATH LABELS LABEL... [BUILDS TARGET...] [TIMEOUT SECONDS]): the suite PATH.bats,
# relative to the top of the sources, as a test of the file's name, with
# those labels, ended after SECONDS (300 unless given); where the tests are
# built, so are the TARGETs that it runs (built otherwise only when asked
# for by name).
function(hello_suite path)
    cmake_parse_arguments(PARSE_ARGV 1 suite "" "TIMEOUT" "LABELS;BUILDS")
    if(NOT suite_LABELS OR suite_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "hello_suite: expected PATH LABELS LABEL... [BUILDS TARGET...] [TIMEOUT SECONDS], saw: ${path} ${ARGN}")
    endif()
    foreach(label IN LISTS suite_LABELS)
        if(NOT label MATCHES "^(program|installed|developer)$")
            message(FATAL_ERROR "hello_suite: ${path}: expected the labels program, installed or developer, saw: ${label}")
        endif()
    endforeach()
    if(NOT BUILD_TESTING OR NOT BATS_EXECUTABLE)
        return()
    endif()
    if(suite_BUILDS)
        set_target_properties(${suite_BUILDS} PROPERTIES EXCLUDE_FROM_ALL OFF)
    endif()
    set_property(GLOBAL APPEND PROPERTY HELLO_SUITES "${path}")
    set_property(GLOBAL PROPERTY HELLO_SUITE_LABELS_${path} "${suite_LABELS}")
    if(NOT suite_TIMEOUT)
        set(suite_TIMEOUT 300)
    endif()
    set_property(GLOBAL PROPERTY HELLO_SUITE_TIMEOUT_${path} "${suite_TIMEOUT}")
endfunction()

# hello_add_suites(): the tests of the suites named, called once the top
# folder is read, when every variable of their environment is set.
function(hello_add_suites)
    get_property(paths GLOBAL PROPERTY HELLO_SUITES)
    if(NOT paths)
        return()
    endif()
    if(HELLO_TEST_INSTALLED)
        set(suite_environment "")
    else()
        hello_suite_environment(suite_environment)
    endif()
    foreach(path IN LISTS paths)
        get_property(labels GLOBAL PROPERTY HELLO_SUITE_LABELS_${path})
        get_property(timeout GLOBAL PROPERTY HELLO_SUITE_TIMEOUT_${path})
        get_filename_component(suite ${path} NAME)
        add_test(NAME ${suite} COMMAND ${BATS_EXECUTABLE} ${PROJECT_SOURCE_DIR}/${path}.bats)
        set_tests_properties(${suite} PROPERTIES LABELS "${labels}" TIMEOUT ${timeout})
        if(suite_environment)
            set_tests_properties(${suite} PROPERTIES ENVIRONMENT "${suite_environment}")
        endif()
    endforeach()
endfunction()
cmake_language(DEFER CALL hello_add_suites)

# hello_suite_environment(OUT): what the suites are told of the build.
function(hello_suite_environment out)
    # How this build was configured, a file for each configuration, so that a
    # test can build the same sources again elsewhere and compare.
    configure_file(${PROJECT_SOURCE_DIR}/common/settings.cmake.in tests/settings.cmake.in @ONLY)
    file(GENERATE OUTPUT tests/settings-$<CONFIG>.cmake INPUT ${PROJECT_BINARY_DIR}/tests/settings.cmake.in)

    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
    if(CMAKE_CROSSCOMPILING)
        set(objdump ${CMAKE_OBJDUMP})
    endif()
    # What the suites are told of the build: every variable that a suite reads,
    # and the one place that says what each means. The installed package's tests
    # set HELLO alone, and HELLO_MANUAL and HELLO_VERSION for the manual page.
    # What the modules of the developers' house define (the image's and the
    # release set's) is empty without HELLO_DEVELOPER_MODE.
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
        # the compiler, asked for the start-up objects it links with, and the
        # options that tell it where they are (targets/cross.cmake), words
        # split at spaces
        HELLO_CXX=${CMAKE_CXX_COMPILER}
        HELLO_CXX_OPTIONS=${CMAKE_CXX_FLAGS}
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
        # the tarball's name, less its suffix (release-set/Packaging.cmake)
        HELLO_TARBALL=${HELLO_TARBALL}
        # the cmake that configured the build
        CMAKE=${CMAKE_COMMAND}
        # the container image that the image target tags, and its OCI archive
        # (image/Image.cmake); both empty where the build makes none, and then
        # HELLO_NO_IMAGE says why
        HELLO_IMAGE=${HELLO_IMAGE}
        HELLO_IMAGE_ARCHIVE=${HELLO_IMAGE_ARCHIVE}
        HELLO_NO_IMAGE=${HELLO_NO_IMAGE}
        # the manifest list that the manifest target joins (image/Image.cmake)
        HELLO_IMAGE_LIST=${HELLO_IMAGE_LIST}
        # the notice and license texts of the libraries linked into the static
        # hello, which its image and tarball carry (release-set/Linked.cmake); empty
        # where it links shared
        HELLO_LINKED_DIR=${HELLO_LINKED_DIR}
        # the SPDX expression of the program's file as a whole: MIT, and the
        # licenses of what it links in (release-set/Linked.cmake)
        HELLO_LINKED_LICENSES=${HELLO_LINKED_LICENSES}
        # the folder of the release set that the dist suite checks: where the
        # target dist makes it, unless configured to name another
        # (release-set/Dist.cmake)
        HELLO_DIST=${HELLO_DIST}
        # the podman that builds the image, and the toolchain's strip
        HELLO_PODMAN=$<IF:$<BOOL:${HELLO_PODMAN}>,${HELLO_PODMAN},podman>
        HELLO_STRIP=${CMAKE_STRIP})
    set(${out} "${suite_environment}" PARENT_SCOPE)
endfunction()
