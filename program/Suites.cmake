# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The suites of the program and its manual page, which hold for any built or
# installed hello (hello_suite, common/Suites.cmake).

hello_suite(program/greeting program/system_calls program/write_errors program/manual LABELS program installed)
hello_suite(program/install LABELS program)                     # cmake --install
