# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# Builds for Debian's s390x with its cross compiler (Debian package
# g++-s390x-linux-gnu); the tests run what it builds under qemu-user
# (qemu-user-static), with the cross C library as its root.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x-static -L /usr/s390x-linux-gnu)
