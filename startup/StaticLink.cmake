# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# How hello is linked. Static linking spares each run the dynamic loader and
# the shared C++ runtime's relocations, which cost more than everything the
# program does. What is left is the executable relocating itself at start,
# which packed relative relocations make cheaper, and its first touch of each
# page, which fewer pages make cheaper: lld lays out the functions and data
# that a run touches in the order it touches them (startup.order), where it
# links the target as well as GNU ld does. A program linked with
# hello_options is linked again when a file that the link takes changes, as
# an upgrade of the C library or the compiler changes it.
#
# Uses hello_options and HELLO_HARDENING (WarningsAndHardening.cmake).
# Defines hello_order_startup(TARGET), which lays out TARGET's start-up as
# hello's is; HELLO_LINK_FILES, the archives and objects that the link takes
# from outside the build, as real paths (release-set/Linked.cmake reads it); and,
# for the tests:
#   HELLO_LINK          static, or shared where asked or where no static PIE links
#   HELLO_ORDERED       ON where the start-up of hello is laid out in order
#   HELLO_PACKS_RELOCS  ON where the static PIE packs its relative relocations

include(CheckCXXSourceCompiles)
include(CheckCXXSourceRuns)
include(CheckLinkerFlag)
include(CheckPIESupported)

set(hello_program "#include <iostream>\nint main() { std::cout << 1; }")
set(HELLO_STARTUP_ORDER ${CMAKE_CURRENT_LIST_DIR}/startup.order)
# A name that this toolchain lacks is passed over.
set(hello_ordering -Wl,--symbol-ordering-file=${HELLO_STARTUP_ORDER} -Wl,--no-warn-symbol-ordering)

# hello_order_startup(TARGET): where hello's start-up is laid out in order,
# TARGET's is laid out in the same order.
function(hello_order_startup target)
    if(HELLO_ORDERED)
        target_link_options(${target} PRIVATE ${hello_ordering})
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${HELLO_STARTUP_ORDER})
    endif()
endfunction()

# hello_lld_options(OUT): the options that make the compiler link with lld. A
# cross compiler looks for lld under its target's prefix alone, so it is
# shown a folder that holds lld under its plain name.
function(hello_lld_options out)
    set(lld -fuse-ld=lld)
    find_program(HELLO_LLD ld.lld)
    if(CMAKE_CROSSCOMPILING AND HELLO_LLD)
        file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/lld)
        file(CREATE_LINK ${HELLO_LLD} ${PROJECT_BINARY_DIR}/lld/ld.lld SYMBOLIC)
        list(APPEND lld -B${PROJECT_BINARY_DIR}/lld/)
    endif()
    set(${out} ${lld} PARENT_SCOPE)
endfunction()

# hello_why_nothing_runs(OUT): empty where a check can run what it builds:
# natively, or under the emulator that the toolchain names, where that is
# installed; or else why not. CMake itself can crash running such a check for
# a cross build that names no emulator.
function(hello_why_nothing_runs out)
    set(${out} "" PARENT_SCOPE)
    if(NOT CMAKE_CROSSCOMPILING)
        return()
    endif()
    if(CMAKE_CROSSCOMPILING_EMULATOR)
        list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 runner)
        if(NOT IS_ABSOLUTE "${runner}")
            find_program(runner "${runner}" NO_CACHE)
        endif()
        if(EXISTS "${runner}" AND NOT IS_DIRECTORY "${runner}")
            return()
        endif()
    endif()
    set(${out} "nothing here runs what is built for ${CMAKE_SYSTEM_PROCESSOR} (the toolchain names no emulator, \
or it is not installed), so whether lld links a static PIE that runs cannot be checked" PARENT_SCOPE)
endfunction()

# hello_marks(OUT OPTIONS...): the control-flow marks (readelf's "feature:"
# lines) of a hardened static PIE linked with OPTIONS.
function(hello_marks out)
    string(MD5 name "${ARGN}")
    set(binary ${PROJECT_BINARY_DIR}/CMakeFiles/marks-${name})
    try_compile(probed SOURCE_FROM_VAR marks.cpp hello_program
        COMPILE_DEFINITIONS -fPIE ${HELLO_HARDENING} LINK_OPTIONS -static-pie ${ARGN}
        COPY_FILE ${binary})
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${CMAKE_READELF} -nW ${binary}
        OUTPUT_VARIABLE notes)
    string(REGEX MATCHALL "feature: [^\n]*" marks "${notes}")
    set(${out} "${marks}" PARENT_SCOPE)
endfunction()

# hello_why_unordered(OUT LLD...): empty where lld, given as the options LLD,
# lays out the start-up of a static PIE that runs and keeps the control-flow
# marks that GNU ld gives; or else why not.
function(hello_why_unordered out)
    set(${out} "" PARENT_SCOPE)
    if(NOT HELLO_LLD)
        set(${out} "lld is not installed (Debian package lld)" PARENT_SCOPE)
        return()
    endif()
    # Some targets' start-up code cannot relocate a static PIE that lld
    # linked, so the check runs what it links. A cross build whose check
    # could not run sets it to FAILED_TO_RUN.
    set(CMAKE_REQUIRED_FLAGS -fPIE)
    set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie ${ARGN} -Wl,--fatal-warnings ${hello_ordering})
    check_cxx_source_runs("${hello_program}" HELLO_LLD_RUNS)
    if(NOT HELLO_LLD_RUNS STREQUAL "1")
        set(${out} "lld (Debian package lld) cannot link a static PIE that runs for ${CMAKE_SYSTEM_PROCESSOR} here"
            PARENT_SCOPE)
        return()
    endif()
    # lld may not read the control-flow marks that the compiler writes.
    hello_marks(gnu)
    hello_marks(lld ${ARGN})
    if(NOT gnu STREQUAL lld)
        set(${out} "lld drops the control-flow marks that GNU ld gives (${gnu})" PARENT_SCOPE)
    endif()
endfunction()

# hello_pack_relocs(LINKER_OPTIONS LD): packs the static PIE's relative
# relocations where the linker, LD (LD or LLD), can; an older lld knows the
# second spelling alone.
function(hello_pack_relocs linker ld)
    set(CMAKE_REQUIRED_FLAGS -fPIE)
    foreach(flag -Wl,-z,pack-relative-relocs -Wl,--pack-dyn-relocs=relr)
        string(MAKE_C_IDENTIFIER "HELLO_${ld}${flag}" supported)
        check_linker_flag(CXX "${linker};-Wl,--fatal-warnings;${flag}" ${supported})
        if(${supported})
            target_link_options(hello_options INTERFACE ${flag})
            set(HELLO_PACKS_RELOCS ON PARENT_SCOPE)
            return()
        endif()
    endforeach()
endfunction()

set(HELLO_LINK shared)
set(HELLO_ORDERED OFF)
set(HELLO_PACKS_RELOCS OFF)
if(HELLO_STATIC)
    set(CMAKE_REQUIRED_FLAGS -fPIE)
    set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie -Wl,--fatal-warnings)
    check_cxx_source_compiles("${hello_program}" HELLO_CAN_LINK_STATIC_PIE)
    unset(CMAKE_REQUIRED_FLAGS)
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
    if(NOT HELLO_CAN_LINK_STATIC_PIE)
        message(NOTICE "hello: this toolchain cannot link a static PIE for ${CMAKE_SYSTEM_PROCESSOR}; building the shared form")
    endif()
endif()

if(HELLO_STATIC AND HELLO_CAN_LINK_STATIC_PIE)
    set(HELLO_LINK static)
    target_link_options(hello_options INTERFACE -static-pie)
    hello_lld_options(lld)
    hello_why_nothing_runs(why_unordered)
    # What the decision depends on: the lld found, the compiler, and the
    # flags that the checks compile and link with, the hardening among them,
    # which gives the control-flow marks that lld must keep.
    set(decided_for "${HELLO_LLD}|${CMAKE_CXX_COMPILER}|${CMAKE_CXX_COMPILER_VERSION}|${HELLO_HARDENING}|\
${CMAKE_CXX_FLAGS}|${CMAKE_EXE_LINKER_FLAGS}")
    if(why_unordered)
        # Not cached: a later configure, with the emulator installed, checks.
        message(NOTICE "hello: ${why_unordered}, and the start-up of hello is linked in no particular order")
        set(HELLO_LLD_ORDERS_STARTUP OFF)
    elseif(NOT DEFINED HELLO_LLD_ORDERS_STARTUP OR NOT HELLO_LLD_DECIDED_FOR STREQUAL "${decided_for}")
        # Decided once, and cached: a change of any of those makes the
        # check again.
        unset(HELLO_LLD_RUNS CACHE)
        unset(HELLO_LLD_RUNS_EXITCODE CACHE)
        unset(HELLO_LLD_RUNS_COMPILED CACHE)
        set(HELLO_LLD_DECIDED_FOR "${decided_for}" CACHE INTERNAL "what HELLO_LLD_ORDERS_STARTUP was decided for")
        hello_why_unordered(why_unordered ${lld})
        if(why_unordered)
            message(NOTICE "hello: ${why_unordered}, so the start-up of hello is linked in no particular order")
            set(HELLO_LLD_ORDERS_STARTUP OFF CACHE INTERNAL "lld lays out the start-up of hello")
        else()
            set(HELLO_LLD_ORDERS_STARTUP ON CACHE INTERNAL "lld lays out the start-up of hello")
        endif()
    endif()
    if(HELLO_LLD_ORDERS_STARTUP)
        set(HELLO_ORDERED ON)
        target_link_options(hello_options INTERFACE ${lld})
        hello_order_startup(hello)
        hello_pack_relocs("${lld}" LLD)
    else()
        hello_pack_relocs("" LD)
    endif()
else()
    check_pie_supported()
endif()

# hello_link_files(OUT): the archives and objects, as real paths, that a
# program linked with hello_options takes from outside the build, as a probe
# linked so names them: GNU ld's --trace names each file that it opens, and
# lld's --verbose each, with the archives it takes no member of.
function(hello_link_files out)
    set(${out} "" PARENT_SCOPE)
    get_target_property(options hello_options INTERFACE_LINK_OPTIONS)
    if(NOT options)
        set(options "")
    endif()
    # CMake makes the probe position-independent as it does hello.
    try_compile(probed SOURCE_FROM_VAR link-files.cpp hello_program NO_CACHE
        CMAKE_FLAGS -DCMAKE_POSITION_INDEPENDENT_CODE=ON
            "-DCMAKE_CXX_LINK_PIE_SUPPORTED=${CMAKE_CXX_LINK_PIE_SUPPORTED}"
        LINK_OPTIONS ${options} -Wl,--trace -Wl,--verbose
        OUTPUT_VARIABLE trace)
    if(NOT probed)
        message(NOTICE "hello: the probe of the files that the link takes did not link, so a newer one does not link hello again")
        return()
    endif()
    # The lines that name a path, after the linker's name where lld gives it;
    # lld names the member that it takes after its archive.
    string(REGEX MATCHALL "(^|\n)([^ \n]*: )?/[^\n]*" lines "${trace}")
    # try_compile builds the probe in there.
    file(REAL_PATH ${PROJECT_BINARY_DIR}/CMakeFiles probe)
    set(files "")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^\n?([^ \n]*: )?(/.*)$" "\\2" path "${line}")
        string(REGEX REPLACE "\\([^()]*\\)$" "" path "${path}")
        if(path MATCHES "\\.[ao]$" AND EXISTS "${path}" AND NOT IS_DIRECTORY "${path}")
            file(REAL_PATH "${path}" path)
            cmake_path(IS_PREFIX probe "${path}" own)
            if(NOT own)
                list(APPEND files "${path}")
            endif()
        endif()
    endforeach()
    list(REMOVE_DUPLICATES files)
    list(SORT files)
    set(${out} "${files}" PARENT_SCOPE)
endfunction()

hello_link_files(HELLO_LINK_FILES)
# Every build checks the files' contents (LinkFiles.cmake); the stamp, which
# changes with them, is what the link depends on.
set(stamp ${PROJECT_BINARY_DIR}/link-files.md5)
add_custom_target(hello_link_files
    COMMAND ${CMAKE_COMMAND} "-DFILES=${HELLO_LINK_FILES}" -DSTAMP=${stamp} -P ${CMAKE_CURRENT_LIST_DIR}/LinkFiles.cmake
    BYPRODUCTS ${stamp} VERBATIM)
set_property(TARGET hello_options APPEND PROPERTY INTERFACE_LINK_DEPENDS ${stamp})
# A file that an upgrade removes would stop the build: it configures anew
# first, which lists the files again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${HELLO_LINK_FILES})
