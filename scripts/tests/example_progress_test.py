#!/usr/bin/env python3
"""scripts/example.sh lists every converged line exactly once, also lines
whose blocks reach log.output while the list is being read.

The script runs in a stand-in checkout: its build is a `cmake` that does
nothing, its driver a script that writes one converged line's block into
log.output and, once the progress list has read it, prints the result
table. The moment that loses a line is made certain rather than left to
timing: the `awk` on PATH is the system's, except that the first time it
has read log.output two more blocks reach the file, as when the driver
appends them while the list is being read. The progress lines must then be
the table's rows, as the docs test checks them (<!-- progress: done -->)."""

import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "scripts"))
from docs_commands import progress_fault  # noqa: E402

HEADING = "  I      EW(I)     WT(I)   EW(I)*WT(I)"
# Result rows of the table and the diagnostic rows of log.output, which lack
# the table's last column (EWcalc).
LINES = [
    ("FeI    4919.001   2.865  -0.342  125.5   5.959", " 127.240"),
    ("FeII   6247.557   3.892  -2.330   18.8   5.953", "  18.974"),
    ("CaI    6122.217   1.886  -0.315  137.7   5.137", " 135.257"),
]


def block(row):
    return f"{row}\n{HEADING}\n    1    100.000000  1.000000 100.000000\n"


DRIVER = """#!/bin/bash
# Stands in for ewmatch: the first line's block, then, once the progress
# list has read log.output (and two more blocks reached it meanwhile), the
# result table.
cat > /dev/null
printf '%s' "$FIRST_BLOCK" >> log.output
for _ in $(seq 600); do
  [ -e "$FLAGS/appended" ] && break
  sleep 0.1
done
[ -e "$FLAGS/appended" ] || { echo "the progress list never read log.output" >&2; exit 3; }
printf '%s' "$TABLE"
"""

AWK = """#!/bin/bash
# The system's awk; the first time it has read log.output, two more
# converged lines' blocks reach that file.
{awk} "$@"
status=$?
if [ -e log.output ] && [ ! -e "$FLAGS/appended" ]; then
  cat "$FLAGS/pending" >> log.output
  touch "$FLAGS/appended"
fi
exit $status
"""


def write(path, text, mode=0o644):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    os.chmod(path, mode)


def main():
    awk = shutil.which("awk")
    with tempfile.TemporaryDirectory(prefix="example-progress-") as scratch:
        top = os.path.join(scratch, "checkout")
        flags = os.path.join(scratch, "flags")
        tools = os.path.join(scratch, "bin")
        for folder, name in (("scripts", "example.sh"), ("example", "boxes.dat"), ("example", "vek.lines")):
            os.makedirs(os.path.join(top, folder), exist_ok=True)
            shutil.copy(os.path.join(SOURCE, folder, name), os.path.join(top, folder, name))
        write(os.path.join(top, "scripts", "install-deps.sh"), "exit 0\n")
        write(os.path.join(top, "build", "driver", "ewmatch"), DRIVER, 0o755)
        write(os.path.join(tools, "cmake"), "#!/bin/sh\nexit 0\n", 0o755)
        write(os.path.join(tools, "awk"), AWK.format(awk=awk), 0o755)
        write(os.path.join(flags, "pending"), "".join(block(row) for row, _ in LINES[1:]))
        os.makedirs(os.path.join(scratch, "tmp"))
        table = " ID   Wavelength    EP      GF   EWobs  Abund  EWcalc\n\n" + \
                "".join(row + ewcalc + "\n" for row, ewcalc in LINES)
        env = dict(os.environ, PATH=tools + ":" + os.environ.get("PATH", "/usr/bin:/bin"),
                   TMPDIR=os.path.join(scratch, "tmp"), FLAGS=flags, FIRST_BLOCK=block(LINES[0][0]), TABLE=table)
        proc = subprocess.run(["bash", os.path.join(top, "scripts", "example.sh")], env=env,
                              stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=300)
    faults = []
    if proc.returncode != 0:
        faults.append(f"example.sh ended with status {proc.returncode}")
    if proc.stdout != table:
        faults.append(f"standard output is not the table:\n{proc.stdout}")
    fault = progress_fault("done", proc.stdout, proc.stderr)
    if fault:
        faults.append(fault)
    for f in faults:
        print(f)
    if faults:
        print(f"standard error:\n{proc.stderr}")
        return 1
    print("every converged line listed once")
    return 0


if __name__ == "__main__":
    sys.exit(main())
