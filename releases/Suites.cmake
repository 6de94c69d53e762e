# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# releases/table is well formed, and what cannot read it agrees with it: the documents' tables, the readers of
# os-release and of the static column; release-chroot refuses a release that it does not list.
hello_suite(releases/releases-table releases/releases-debian-release releases/releases-static releases/releases-chroot
    LABELS developer)
