# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The suite of the table of architectures (hello_suite, common/Suites.cmake),
# a part of the developers' house.

hello_suite(targets/targets LABELS developer)                   # targets/table agrees with the presets and documents
