# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The suites of the build's flags (hello_suite, common/Suites.cmake).

hello_suite(flags/hardening LABELS program installed)           # the hardening that the binary carries
hello_suite(flags/reproducible LABELS program)                  # the same sources give the same binary
