# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# How hello is linked: a static PIE spares each run the loader and the shared
# C++ runtime's relocations, the most of its cost; packed relocations, and lld
# laying out the start-up in the order a run takes it, make the rest cheaper.

include(CheckCXXSourceCompiles)
include(CheckCXXSourceRuns)
include(CheckLinkerFlag)
include(CheckPIESupported)

set(hello_program "#include <iostream>\nint main() { std::cout << 1; }")
set(hello_order ${CMAKE_CURRENT_LIST_DIR}/startup.order)
# A name that this toolchain lacks is passed over.
set(hello_ordering -Wl,--symbol-ordering-file=${hello_order} -Wl,--no-warn-symbol-ordering)

# hello_order_startup(TARGET): TARGET's start-up laid out as hello's.
function(hello_order_startup target)
    if(HELLO_ORDERED)
        target_link_options(${target} PRIVATE ${hello_ordering})
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${hello_order})
    endif()
endfunction()

# hello_decide_order(LLD...): HELLO_LLD_ORDERS_STARTUP, where lld links a static
# PIE that runs with GNU ld's control-flow marks; cached with what it depends on.
function(hello_decide_order)
    string(REGEX REPLACE ";.*" "" runner "${CMAKE_CROSSCOMPILING_EMULATOR}")
    set(decided_for "${HELLO_LLD}|${CMAKE_CXX_COMPILER}|${CMAKE_CXX_COMPILER_VERSION}|${HELLO_HARDENING}|\
${CMAKE_CXX_FLAGS}|${CMAKE_EXE_LINKER_FLAGS}")
    set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie ${ARGN} -Wl,--fatal-warnings ${hello_ordering})
    if(CMAKE_CROSSCOMPILING AND NOT (IS_ABSOLUTE "${runner}" AND EXISTS "${runner}" AND NOT IS_DIRECTORY "${runner}"))
        # CMake can crash running a check with no emulator; not cached, for one installed later.
        message(NOTICE "hello: nothing here runs what is built for ${CMAKE_SYSTEM_PROCESSOR} (the toolchain names \
no emulator, or it is not installed), so the start-up of hello is linked in no particular order")
        set(HELLO_LLD_ORDERS_STARTUP OFF PARENT_SCOPE)
        return()
    elseif(DEFINED HELLO_LLD_ORDERS_STARTUP AND HELLO_LLD_DECIDED_FOR STREQUAL "${decided_for}")
        return()
    elseif(HELLO_LLD)
        # Some targets' start-up code cannot relocate a static PIE that lld links.
        unset(HELLO_LLD_RUNS CACHE)
        check_cxx_source_runs("${hello_program}" HELLO_LLD_RUNS)
        # The control-flow marks (readelf's "feature:" lines) each linker gives.
        set(options_lld ${ARGN})
        set(marks ${PROJECT_BINARY_DIR}/CMakeFiles/marks)
        foreach(linker gnu lld)
            try_compile(probed SOURCE_FROM_VAR marks.cpp hello_program COPY_FILE ${marks}-${linker}
                COMPILE_DEFINITIONS -fPIE ${HELLO_HARDENING} LINK_OPTIONS -static-pie ${options_${linker}})
            execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${CMAKE_READELF} -nW ${marks}-${linker}
                OUTPUT_VARIABLE notes)
            string(REGEX MATCHALL "feature: [^\n]*" ${linker} "${notes}")
        endforeach()
    endif()
    set(HELLO_LLD_DECIDED_FOR "${decided_for}" CACHE INTERNAL "what HELLO_LLD_ORDERS_STARTUP was decided for")
    set(HELLO_LLD_ORDERS_STARTUP OFF CACHE INTERNAL "lld lays out the start-up of hello")
    if(NOT HELLO_LLD)
        set(why "lld is not installed (Debian package lld)")
    elseif(NOT HELLO_LLD_RUNS STREQUAL "1")
        set(why "lld (Debian package lld) cannot link a static PIE that runs for ${CMAKE_SYSTEM_PROCESSOR} here")
    elseif(NOT gnu STREQUAL lld)
        set(why "lld drops the control-flow marks that GNU ld gives (${gnu})")
    else()
        set(HELLO_LLD_ORDERS_STARTUP ON CACHE INTERNAL "lld lays out the start-up of hello")
        return()
    endif()
    message(NOTICE "hello: ${why}, so the start-up of hello is linked in no particular order")
endfunction()

set(CMAKE_REQUIRED_FLAGS -fPIE)
set(HELLO_LINK shared CACHE INTERNAL "how hello is linked, static or shared")
if(HELLO_STATIC)
    set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie -Wl,--fatal-warnings)
    check_cxx_source_compiles("${hello_program}" HELLO_CAN_LINK_STATIC_PIE)
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
endif()
if(HELLO_STATIC AND HELLO_CAN_LINK_STATIC_PIE)
    set(HELLO_LINK static CACHE INTERNAL "how hello is linked, static or shared")
elseif(HELLO_STATIC)
    message(NOTICE "hello: this toolchain cannot link a static PIE for ${CMAKE_SYSTEM_PROCESSOR}; building the shared form")
endif()

if(HELLO_LINK STREQUAL shared)
    check_pie_supported()
else()
    target_link_options(hello_options INTERFACE -static-pie)
    find_program(HELLO_LLD ld.lld)
    set(lld -fuse-ld=lld)
    # A cross compiler looks for lld under its target's prefix alone.
    if(CMAKE_CROSSCOMPILING AND HELLO_LLD)
        file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/lld)
        file(CREATE_LINK ${HELLO_LLD} ${PROJECT_BINARY_DIR}/lld/ld.lld SYMBOLIC)
        list(APPEND lld -B${PROJECT_BINARY_DIR}/lld/)
    endif()
    hello_decide_order(${lld})
    set(linker LD)
    if(HELLO_LLD_ORDERS_STARTUP)
        set(HELLO_ORDERED ON)
        target_link_options(hello_options INTERFACE ${lld})
        hello_order_startup(hello)
        set(linker LLD ${lld})
    endif()
    # An older lld knows the second alone.
    list(POP_FRONT linker linker_name)
    foreach(flag -Wl,-z,pack-relative-relocs -Wl,--pack-dyn-relocs=relr)
        string(MAKE_C_IDENTIFIER "HELLO_${linker_name}${flag}" packs)
        check_linker_flag(CXX "${linker};-Wl,--fatal-warnings;${flag}" ${packs})
        if(${packs})
            target_link_options(hello_options INTERFACE ${flag})
            set(HELLO_PACKS_RELOCS ON)
            break()
        endif()
    endforeach()
endif()
unset(CMAKE_REQUIRED_FLAGS)

# HELLO_LINK_FILES: the real paths of the archives and objects from outside
# the build that a probe's link names (GNU ld's --trace, lld's --verbose).
block(PROPAGATE HELLO_LINK_FILES)
    get_property(options TARGET hello_options PROPERTY INTERFACE_LINK_OPTIONS)
    # CMake makes the probe position-independent as it does hello.
    try_compile(probed SOURCE_FROM_VAR link-files.cpp hello_program NO_CACHE
        CMAKE_FLAGS -DCMAKE_POSITION_INDEPENDENT_CODE=ON
            "-DCMAKE_CXX_LINK_PIE_SUPPORTED=${CMAKE_CXX_LINK_PIE_SUPPORTED}"
        LINK_OPTIONS ${options} -Wl,--trace -Wl,--verbose
        OUTPUT_VARIABLE trace)
    if(NOT probed)
        message(NOTICE "hello: the probe of the files that the link takes did not link, so a newer one does not link hello again")
        set(trace "")
    endif()
    string(REGEX MATCHALL "(^|\n)([^ \n]*: )?/[^\n]*" lines "${trace}")
    file(REAL_PATH ${PROJECT_BINARY_DIR}/CMakeFiles probe)
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^\n?([^ \n]*: )?(/.*)$" "\\2" path "${line}")
        string(REGEX REPLACE "\\([^()]*\\)$" "" path "${path}")
        file(REAL_PATH "${path}" path)
        cmake_path(IS_PREFIX probe "${path}" own)
        if(path MATCHES "\\.[ao]$" AND EXISTS "${path}" AND NOT IS_DIRECTORY "${path}" AND NOT own)
            list(APPEND HELLO_LINK_FILES "${path}")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES HELLO_LINK_FILES)
    list(SORT HELLO_LINK_FILES)
endblock()
# What the link depends on is a stamp of the files' contents, touched only where
# one changed, as dpkg dates a file by its package, not by its install; this file
# is summed too, so that the list is never empty.
set(stamp ${PROJECT_BINARY_DIR}/link-files.md5)
add_custom_target(hello_link_files
    COMMAND ${CMAKE_COMMAND} -E md5sum ${CMAKE_CURRENT_LIST_FILE} ${HELLO_LINK_FILES} > ${stamp}.new
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${stamp}.new ${stamp}
    BYPRODUCTS ${stamp} ${stamp}.new VERBATIM)
set_property(TARGET hello_options APPEND PROPERTY INTERFACE_LINK_DEPENDS ${stamp})
# A file that an upgrade removes would stop the build: it configures anew first.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${HELLO_LINK_FILES})
