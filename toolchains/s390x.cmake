# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# Builds for Debian's s390x with its cross compiler (Debian package
# g++-s390x-linux-gnu); the tests run what it builds under qemu-user
# (qemu-user-static), with the cross C library as its root.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)
# qemu-user names its program qemu-s390x-static up to Debian 13 and qemu-s390x after.
find_program(HELLO_QEMU NAMES qemu-s390x-static qemu-s390x NO_CACHE)
if(NOT HELLO_QEMU)
    set(HELLO_QEMU qemu-s390x-static)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${HELLO_QEMU} -L /usr/s390x-linux-gnu)
