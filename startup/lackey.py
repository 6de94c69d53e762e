# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
"""A run traced by valgrind's lackey, for startup/bench and startup-order."""

import re
import subprocess
import tempfile

# The C library's start-up reads all of the environment, so every figure is
# taken in this one (startup/count-instructions too).
environment = {"PATH": "/usr/bin:/bin", "LC_ALL": "C"}


def trace(program):
    """The file's addresses of the code and data a run touches, in order."""
    with tempfile.NamedTemporaryFile("r") as log:
        subprocess.run(["valgrind", "--tool=lackey", "--trace-mem=yes",
                        f"--log-file={log.name}", str(program)],
                       env=environment, check=True, stdout=subprocess.DEVNULL)
        lines = re.findall(r"^ ?([ILSM]) +([0-9a-f]+),", log.read(), re.M)
    header = subprocess.run(["readelf", "-h", str(program)], env=environment,
                            check=True, capture_output=True, text=True).stdout
    entry = re.search(r"Entry point address: +0x([0-9a-f]+)", header)[1]
    # A PIE runs where valgrind loads it, from its entry point.
    base = int(next(a for k, a in lines if k == "I"), 16) - int(entry, 16)
    return ([int(a, 16) - base for kind, a in lines if kind == "I"],
            [int(a, 16) - base for kind, a in lines if kind != "I"])
