# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# Builds for Debian's arm64 with its cross compiler (Debian package
# g++-aarch64-linux-gnu); the tests run what it builds under qemu-user
# (see qemu.cmake).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
include(${CMAKE_CURRENT_LIST_DIR}/qemu.cmake)
hello_qemu(qemu-aarch64 /usr/aarch64-linux-gnu)
