# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The cross presets' toolchain file, for the row of targets/table that
# HELLO_ARCH names: cmake --toolchain targets/cross.cmake -DHELLO_ARCH=arm64
set(HELLO_ARCH "" CACHE STRING "The row of targets/table to cross-build for, by its preset")
# try_compile reads this file again, in a project of its own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES HELLO_ARCH)
include(${CMAKE_CURRENT_LIST_DIR}/Targets.cmake)
hello_target(preset "${HELLO_ARCH}" hello_arch)
if(NOT hello_arch_preset OR hello_arch_emulator STREQUAL "-")
    message(FATAL_ERROR "hello: no cross build for HELLO_ARCH='${HELLO_ARCH}': give -DHELLO_ARCH= the preset of a row of targets/table that has an emulator")
endif()
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${hello_arch_processor})
set(CMAKE_CXX_COMPILER ${hello_arch_triplet}-g++)
# The cross toolchain's own C and C++ libraries miss the release's later
# fixes: libc6-dev:ARCH's and libstdc++-N-dev:ARCH's come first where
# installed, as compiler options, so that CMake's first test of the compiler
# takes none of the toolchain's either. -B also puts GCC's headers first;
# the C++ library shares only <stdatomic.h> with them, a C++23 header.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpversion OUTPUT_VARIABLE hello_gcc_major OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-multiarch OUTPUT_VARIABLE hello_multiarch OUTPUT_STRIP_TRAILING_WHITESPACE)
set(hello_gcc_dir /usr/lib/gcc/${hello_arch_triplet}/${hello_gcc_major})
if(hello_multiarch AND EXISTS /usr/lib/${hello_multiarch}/libc.a AND EXISTS ${hello_gcc_dir}/libstdc++.a)
    set(hello_cxx_include /usr/include/c++/${hello_gcc_major})
    string(JOIN " " CMAKE_CXX_FLAGS_INIT -B${hello_gcc_dir}/ -B/usr/lib/${hello_multiarch}/ -nostdinc
        -isystem ${hello_cxx_include} -isystem /usr/include/${hello_multiarch}/c++/${hello_gcc_major}
        -isystem ${hello_cxx_include}/backward -isystem /usr/include/${hello_multiarch} -isystem /usr/include)
elseif(NOT CMAKE_PROJECT_NAME STREQUAL "CMAKE_TRY_COMPILE")
    # Said once, where the table predicts a static build.
    hello_static_here(${hello_arch_static} hello_arch_static_here)
    get_property(hello_arch_said GLOBAL PROPERTY hello_arch_libraries_said)
    if(hello_arch_static_here AND NOT hello_arch_said)
        set_property(GLOBAL PROPERTY hello_arch_libraries_said ON)
        message(NOTICE "hello: libc6-dev:${hello_arch_debian} or libstdc++-${hello_gcc_major}-dev:${hello_arch_debian} \
is not installed, so the static build links the cross toolchain's own copies of the C and C++ libraries, \
which may lack the release's later fixes (BUILDING.md, \"Cross builds\")")
    endif()
endif()
# qemu-user-static's, else qemu-user's; named where neither is installed.
find_program(hello_qemu NAMES ${hello_arch_emulator}-static ${hello_arch_emulator} NO_CACHE)
if(NOT hello_qemu)
    set(hello_qemu ${hello_arch_emulator}-static)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${hello_qemu} -L /usr/${hello_arch_triplet})
