# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The suite of the table of Debian releases (hello_suite, common/Suites.cmake),
# a part of the developers' house.

hello_suite(releases/releases LABELS developer)   # releases/table is well formed, the documents agree with it, common/debian-release reads os-release
