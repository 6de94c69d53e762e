# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The suite of the Debian package's sources (hello_suite, common/Suites.cmake).

hello_suite(debian/checks/debian LABELS program)                # debian/ agrees with the build and the sources
