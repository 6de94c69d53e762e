# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# releases/table is well formed, and its readers, its chroots and the documents agree with it.
hello_suite(releases/releases-table releases/releases-debian-release releases/releases-static releases/releases-chroot
    LABELS developer)
