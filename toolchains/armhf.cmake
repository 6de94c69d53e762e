# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# Builds for Debian's armhf with its cross compiler (Debian package
# g++-arm-linux-gnueabihf); the tests run what it builds under qemu-user
# (qemu-user-static), with the cross C library as its root.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm-static -L /usr/arm-linux-gnueabihf)
