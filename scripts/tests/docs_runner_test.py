#!/usr/bin/env python3
"""The docs runner's own rules, on fixtures: one file whose blocks all pass
(counted, so that a runner that runs nothing cannot pass it), and one file per
fault, each of which must fail with the file, the line and the cause named."""

import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
RUNNER = os.path.join(HERE, "..", "docs_commands.py")
FIXTURES = os.path.join(HERE, "docs_fixtures")

# Fixture, then texts its report must hold.
FAILING = [
    ("fail_status.md", ["fail_status.md:3: block 1 of 1: exit status 1, expected 0", "    before"]),
    ("fail_pipefail.md", ["fail_pipefail.md:3: block 1 of 1: exit status 1, expected 0"]),
    ("fail_wrong_status.md", ["fail_wrong_status.md:4: block 1 of 1: exit status 1, expected 2"]),
    ("fail_stdout.md", ["fail_stdout.md:10: shown stdout of the block at line 3 differs", "shown: ' 5.958'"]),
    ("fail_trailing_blank.md", ["fail_trailing_blank.md:9: shown stdout of the block at line 3 differs",
                                "shown: 'value '"]),
    ("fail_excerpt.md", ["fail_excerpt.md:9: shown stdout of the block at line 3 differs", "without `...` is the whole output"]),
    ("fail_missing_file.md", ["fail_missing_file.md:8: output result.txt of the block at line 3",
                              "No such file"]),
    ("fail_stops.md", ["fail_stops.md:3: block 1 of 2: exit status 4, expected 0",
                       "fail_stops.md: 1 blocks run, 0 not run, 0 outputs checked"]),
    ("fail_output_of_not_run.md", ["fail_output_of_not_run.md:9: shown output of the block at line 4, "
                                   "which is not run"]),
    ("fail_indented.md", ["fail_indented.md:3: a ```sh fence must start in column 1"]),
    ("fail_unknown_marker.md", ["fail_unknown_marker.md:8: unknown marker <!-- outptu: ... -->"]),
]


def run(args, files):
    with tempfile.TemporaryDirectory(prefix="docs-runner-test-") as scratch:
        proc = subprocess.run([sys.executable, RUNNER, "--source", args.source, "--build", args.build,
                               "--jobs", "4", "--scratch", scratch] + [os.path.join(FIXTURES, f) for f in files],
                              capture_output=True, text=True)
    return proc.returncode, proc.stdout + proc.stderr


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--build", required=True)
    args = parser.parse_args()
    faults = []

    status, out = run(args, ["pass.md"])
    if status != 0 or "pass.md: 3 blocks run, 1 not run, 4 outputs checked" not in out:
        faults.append(f"pass.md: status {status}, expected 0 with 3 blocks run, 1 not run, 4 outputs checked:\n{out}")

    status, out = run(args, [name for name, _ in FAILING])
    if status == 0:
        faults.append("the failing fixtures together ended with status 0")
    # Each file's report begins with "ok" or "FAILED" and its path.
    reports = {}
    current = None
    for line in out.splitlines():
        if line.startswith(("FAILED ", "ok     ")):
            current = next((name for name, _ in FAILING if f"/{name}:" in line.split()[1]), None)
            if current and line.startswith("ok"):
                faults.append(f"{current} passed: {line}")
        if current:
            reports[current] = reports.get(current, "") + line + "\n"
    for name, texts in FAILING:
        report = reports.get(name, "")
        for text in texts:
            if text not in report:
                faults.append(f"{name}: the report lacks {text!r}; it reads:\n{report or out}")
    if f"0 passed, {len(FAILING)} failed" not in out:
        faults.append(f"expected the summary 0 passed, {len(FAILING)} failed:\n{out[-400:]}")

    for fault in faults:
        print(fault)
    print("runner rules hold" if not faults else f"{len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
