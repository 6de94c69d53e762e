# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
hello_suite(releases/releases LABELS developer)   # releases/table is well formed, the documents agree with it, common/debian-release reads os-release
