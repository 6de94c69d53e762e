# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
hello_suite(targets/targets LABELS developer)   # targets/table agrees with the presets and documents
