# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The suites of the program and its manual page, which hold for any built or
# installed hello (hello_suite, common/Suites.cmake).

hello_suite(program/greeting LABELS program installed)          # the greeting, however the program is started
hello_suite(program/system_calls LABELS program installed)      # a write a line, the close, standard input untouched
hello_suite(program/write_errors LABELS program installed)      # a greeting that cannot be written fails with its reason
hello_suite(program/manual LABELS program installed)            # the manual page: clean roff, its sections, its example
hello_suite(program/install LABELS program)                     # cmake --install
