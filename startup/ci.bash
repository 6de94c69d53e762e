# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash disable=SC2154 # .ci/steps.bash sets scratch and host_codename
# shellcheck source=releases/releases.bash
source releases/releases.bash

step "benchmark: startup/bench --quick still measures every command (figures not judged)" startup/bench --quick

# startup_order_again: in a copy of the tree, so the committed list stays.
startup_order_again() {
    local copy=$scratch/startup-order/hello
    copy_sources "${copy%/*}"
    (cd "$copy" && startup/write-startup-order --here)
    diff <(grep -Fxf "$copy/startup/startup.order" startup/startup.order) "$copy/startup/startup.order" ||
        { echo "expected the list written again (>) to hold the committed list's names (<) in its order"; return 1; }
}
startup_first=$(release_codenames | sed -n 1p)
startup_what="start-up order: written again here, it is the committed list less the names only other releases take"
[[ $host_codename != "$startup_first" ]] || step "$startup_what" startup_order_again
[[ $host_codename == "$startup_first" ]] || skipped "$startup_what" "it is written first on $startup_first, not here"
