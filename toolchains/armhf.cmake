# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# Builds for Debian's armhf with its cross compiler (Debian package
# g++-arm-linux-gnueabihf); the tests run what it builds under qemu-user
# (see qemu.cmake).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
include(${CMAKE_CURRENT_LIST_DIR}/qemu.cmake)
hello_qemu(qemu-arm /usr/arm-linux-gnueabihf)
