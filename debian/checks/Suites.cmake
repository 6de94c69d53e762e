# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
hello_suite(debian/checks/debian LABELS program)                # debian/ agrees with the build and the sources
