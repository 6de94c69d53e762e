# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# Included by each cross toolchain file: the tests run what it builds under
# qemu-user, given as hello_qemu(PROGRAM SYSROOT), with the cross C library
# at SYSROOT as its root. qemu-user's program is PROGRAM-static in package
# qemu-user-static, where a release has it, and PROGRAM in qemu-user.
macro(hello_qemu program sysroot)
    find_program(HELLO_QEMU NAMES ${program}-static ${program} NO_CACHE)
    if(NOT HELLO_QEMU)
        set(HELLO_QEMU ${program}-static)
    endif()
    set(CMAKE_CROSSCOMPILING_EMULATOR ${HELLO_QEMU} -L ${sysroot})
endmacro()
