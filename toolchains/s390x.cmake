# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# Builds for Debian's s390x with its cross compiler (Debian package
# g++-s390x-linux-gnu); the tests run what it builds under qemu-user
# (see qemu.cmake).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)
include(${CMAKE_CURRENT_LIST_DIR}/qemu.cmake)
hello_qemu(qemu-s390x /usr/s390x-linux-gnu)
