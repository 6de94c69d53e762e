# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# Builds for Debian's i386 with its cross compiler (Debian package
# g++-i686-linux-gnu); the tests run what it builds under qemu-user
# (see qemu.cmake).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
include(${CMAKE_CURRENT_LIST_DIR}/qemu.cmake)
hello_qemu(qemu-i386 /usr/i686-linux-gnu)
