# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# Builds for Debian's arm64 with its cross compiler (Debian package
# g++-aarch64-linux-gnu); the tests run what it builds under qemu-user
# (qemu-user-static), with the cross C library as its root.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# qemu-user names its program qemu-aarch64-static up to Debian 13 and qemu-aarch64 after.
find_program(HELLO_QEMU NAMES qemu-aarch64-static qemu-aarch64 NO_CACHE)
if(NOT HELLO_QEMU)
    set(HELLO_QEMU qemu-aarch64-static)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${HELLO_QEMU} -L /usr/aarch64-linux-gnu)
