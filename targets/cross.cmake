# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# Builds for the architecture whose preset HELLO_ARCH names, with Debian's
# cross compiler TRIPLET-g++ (package g++-TRIPLET), as the row of
# targets/table gives it; the tests run what it builds under qemu-user,
# with the cross C library at /usr/TRIPLET as its root. Each cross preset
# sets HELLO_ARCH; by hand:
#
#     cmake -S . -B build/mine --toolchain targets/cross.cmake -DHELLO_ARCH=arm64
set(HELLO_ARCH "" CACHE STRING "The row of targets/table to cross-build for, by its preset")
# try_compile reads this file again, in a project of its own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES HELLO_ARCH)
include(${CMAKE_CURRENT_LIST_DIR}/Targets.cmake)
hello_target(preset "${HELLO_ARCH}" hello_arch)
if(NOT hello_arch_preset OR hello_arch_emulator STREQUAL "-")
    hello_targets(presets)
    list(FILTER presets EXCLUDE REGEX "^release$")
    list(JOIN presets ", " presets)
    message(FATAL_ERROR "hello: no cross build for HELLO_ARCH='${HELLO_ARCH}': give -DHELLO_ARCH= one of ${presets} (targets/table)")
endif()
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${hello_arch_processor})
set(CMAKE_CXX_COMPILER ${hello_arch_triplet}-g++)
# qemu-user's program is PROGRAM-static in package qemu-user-static, where a
# release has it, and PROGRAM in qemu-user.
find_program(hello_qemu NAMES ${hello_arch_emulator}-static ${hello_arch_emulator} NO_CACHE)
if(NOT hello_qemu)
    set(hello_qemu ${hello_arch_emulator}-static)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${hello_qemu} -L /usr/${hello_arch_triplet})
