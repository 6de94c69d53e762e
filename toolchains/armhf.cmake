# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# Builds for Debian's armhf with its cross compiler (Debian package
# g++-arm-linux-gnueabihf); the tests run what it builds under qemu-user
# (qemu-user-static), with the cross C library as its root.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
# qemu-user names its program qemu-arm-static up to Debian 13 and qemu-arm after.
find_program(HELLO_QEMU NAMES qemu-arm-static qemu-arm NO_CACHE)
if(NOT HELLO_QEMU)
    set(HELLO_QEMU qemu-arm-static)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${HELLO_QEMU} -L /usr/arm-linux-gnueabihf)
