# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# CI's check of the benchmark: startup/bench --quick still measures every
# command, its figures not judged. Read by .ci/run last; uses step
# (.ci/steps.bash). releases/ci.bash runs it in the chroots of other
# releases.
# shellcheck shell=bash

step "benchmark: startup/bench --quick still measures every command (figures not judged)" \
    startup/bench --quick
