# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
"""One run of a program traced by valgrind's lackey, which the benchmark and
startup/startup-order read."""

import re
import subprocess
import tempfile
from pathlib import Path


def trace(program, environment):
    """The addresses of every instruction that one run of PROGRAM executes
    and of every datum it reads or writes, each in the order of the run, as
    addresses in the file: a position-independent executable runs where
    valgrind loaded it, and its first instruction is its entry point."""
    with tempfile.NamedTemporaryFile("r") as log:
        subprocess.run(["valgrind", "--tool=lackey", "--trace-mem=yes", f"--log-file={log.name}", str(program)],
                       env=environment, check=True, stdout=subprocess.DEVNULL)
        text = Path(log.name).read_text()
    header = subprocess.run(["readelf", "-h", str(program)], env=environment, check=True, capture_output=True,
                            text=True).stdout
    entry = int(re.search(r"Entry point address: +0x([0-9a-f]+)", header).group(1), 16)
    code, data = [], []
    for kind, address in re.findall(r"^ ?([ILSM]) +([0-9a-f]+),", text, re.MULTILINE):
        (code if kind == "I" else data).append(int(address, 16))
    base = code[0] - entry
    return [address - base for address in code], [address - base for address in data]
