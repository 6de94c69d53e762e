# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# Builds for Debian's i386 with its cross compiler (Debian package
# g++-i686-linux-gnu); the tests run what it builds under qemu-user
# (qemu-user-static), with the cross C library as its root.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
# qemu-user names its program qemu-i386-static up to Debian 13 and qemu-i386 after.
find_program(HELLO_QEMU NAMES qemu-i386-static qemu-i386 NO_CACHE)
if(NOT HELLO_QEMU)
    set(HELLO_QEMU qemu-i386-static)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${HELLO_QEMU} -L /usr/i686-linux-gnu)
