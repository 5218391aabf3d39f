#!/usr/bin/env python3
"""The docs runner's own rules, on fixtures: one file whose blocks all pass
both ways (counted, so that a runner that runs nothing cannot pass it), and
files with a fault, each of which must fail with the file, the line and the
cause named, block by block, in one shell, or before either when the fault
is the file's own."""

import argparse
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
RUNNER = os.path.join(HERE, "..", "docs_commands.py")
FIXTURES = os.path.join(HERE, "docs_fixtures")

BLOCKS, SHELL, FILE = "block by block", "one shell", None
BOTH = (BLOCKS, SHELL)

# Fixture, the ways its run is reported (FILE: a fault of the file itself,
# reported once before any run), whether it passes, and texts its report must
# hold ("{way}" stands for the way; a text that begins with "!" must not be
# there).
CASES = [
    ("fail_status.md", BOTH, False, ["fail_status.md:3: block 1 of 1 ({way}): exit status 1, expected 0",
                                     "    before", "!after"]),
    ("fail_pipefail.md", BOTH, False, ["fail_pipefail.md:3: block 1 of 1 ({way}): exit status 1, expected 0"]),
    ("fail_shell_function.md", BOTH, False, ["fail_shell_function.md:3: block 1 of 1 ({way}): exit status 1, "
                                             "expected 0", "!went on", "!after the call"]),
    ("fail_wrong_status.md", BOTH, False, ["fail_wrong_status.md:4: block 1 of 1 ({way}): exit status 1, "
                                           "expected 2"]),
    ("fail_stdout.md", BOTH, False, ["fail_stdout.md:10: shown stdout of the block at line 3 ({way}) differs",
                                     "shown: ' 5.958'"]),
    ("fail_trailing_blank.md", BOTH, False, ["fail_trailing_blank.md:9: shown stdout of the block at line 3 "
                                             "({way}) differs", "shown: 'value '"]),
    ("fail_excerpt.md", BOTH, False, ["fail_excerpt.md:9: shown stdout of the block at line 3 ({way}) differs",
                                      "without `...` is the whole output"]),
    ("fail_missing_file.md", BOTH, False, ["fail_missing_file.md:8: output result.txt of the block at line 3 "
                                           "({way})", "No such file"]),
    ("fail_stops.md", BOTH, False, ["fail_stops.md:3: block 1 of 2 ({way}): exit status 4, expected 0",
                                    "fail_stops.md ({way}): 1 blocks run, 0 not run, 0 outputs checked"]),
    ("fail_progress.md", BOTH, False, ["fail_progress.md:4: progress of the block ({way}): rows of standard "
                                       "output not listed:\n    'FeII   6247.557   5.953  18.974'\n"]),
    ("fail_progress_twice.md", BOTH, False, ["fail_progress_twice.md:4: progress of the block ({way}): listed, "
                                             "but no row of standard output (or listed more often than it stands "
                                             "there):\n    'FeI    4919.001   5.959'\n"]),
    # One shell: the folder, $OLDPWD, variables and functions carry over; a
    # block with a status runs to its end, as in a terminal.
    ("shell_top_folder.md", [BLOCKS], True, ["shell_top_folder.md ({way}): 2 blocks run"]),
    ("shell_top_folder.md", [SHELL], False, ["shell_top_folder.md:9: block 2 of 2 ({way}): exit status 1, "
                                             "expected 0", "cannot stat 'example/vek.lines'"]),
    ("shell_oldpwd.md", [BLOCKS], True, ["shell_oldpwd.md ({way}): 2 blocks run"]),
    ("shell_oldpwd.md", [SHELL], False, ["shell_oldpwd.md:9: block 2 of 2 ({way}): exit status 1, expected 0",
                                         "/runs/example/example/boxes.dat"]),
    ("shell_state.md", [SHELL], True, ["shell_state.md ({way}): 3 blocks run, 0 not run, 1 outputs checked"]),
    ("shell_state.md", [BLOCKS], False, ["shell_state.md:17: block 3 of 3 ({way}): exit status 1, expected 0"]),
    ("shell_exit.md", [BLOCKS], True, ["shell_exit.md ({way}): 2 blocks run"]),
    ("shell_exit.md", [SHELL], False, ["shell_exit.md:8: block 2 of 2 ({way}): not run: block 1 ended the "
                                       "shell with exit status 3"]),
    ("fail_status_before_last.md", [BLOCKS], True, ["fail_status_before_last.md ({way}): 1 blocks run"]),
    ("fail_status_before_last.md", [SHELL], False, ["fail_status_before_last.md:5: block 1 of 1 ({way}): exit "
                                                    "status 1 as expected; a command before its last one failed "
                                                    "(status 1)"]),
    # Faults of the file: nothing is run.
    ("fail_output_of_not_run.md", [FILE], False, ["fail_output_of_not_run.md:9: shown output of the block at "
                                                  "line 4, which is not run"]),
    ("fail_indented.md", [FILE], False, ["fail_indented.md:3: a ```sh fence must start in column 1"]),
    ("fail_unknown_marker.md", [FILE], False, ["fail_unknown_marker.md:8: unknown marker <!-- outptu: ... -->"]),
    ("fail_marker_case.md", [FILE], False, ["fail_marker_case.md:8: unknown marker <!-- Output: ... --> before "
                                            "the fence: markers are written in lower case"]),
    ("fail_marker_blank_line.md", [FILE], False, ["fail_marker_blank_line.md:7: the marker <!-- output: ... --> "
                                                  "is not on the line right before a fence"]),
    ("fail_marker_comment.md", [FILE], False, ["fail_marker_comment.md:4: the comment before the fence is no "
                                               "marker, so it says nothing: <!-- not run -->"]),
    ("fail_fence_bash.md", [FILE], False, ["fail_fence_bash.md:3: a ```bash fence is not run: only ```sh is"]),
    ("fail_fence_shell.md", [FILE], False, ["fail_fence_shell.md:3: a ```shell fence is not run: only ```sh is"]),
    ("fail_fence_console.md", [FILE], False, ["fail_fence_console.md:3: a ```console fence is not run"]),
    ("fail_fence_sh_title.md", [FILE], False, ["fail_fence_sh_title.md:3: '```sh title=\"check\"' is not run: "
                                               "only a fence that is exactly ```sh, with nothing after it, is"]),
    ("fail_fence_tilde.md", [FILE], False, ["fail_fence_tilde.md:3: a fence of tildes (~~~sh) is not run"]),
    ("fail_unclosed_heredoc.md", [FILE], False, ["fail_unclosed_heredoc.md:3: the block is not complete shell "
                                                 "text", "here-document"]),
]


def run(args, files):
    with tempfile.TemporaryDirectory(prefix="docs-runner-test-") as scratch:
        proc = subprocess.run([sys.executable, RUNNER, "--source", args.source, "--build", args.build,
                               "--jobs", "8", "--scratch", scratch] + [os.path.join(FIXTURES, f) for f in files],
                              capture_output=True, text=True)
    return proc.returncode, proc.stdout + proc.stderr


def reports(out):
    """Each report of the runner's output by (fixture, way): it begins with
    "ok" or "FAILED", the fixture's path and, for a run, the way it ran."""
    found = {}
    key = None
    for line in out.splitlines():
        if line.startswith(("FAILED ", "ok     ")):
            name = re.search(r"([\w.-]+\.md)[:( ]", line)
            way = next((w for w in BOTH if f"({w})" in line), FILE)
            key = (name.group(1) if name else line, way)
            found[key] = ""
        elif line.endswith(" failed") and re.fullmatch(r"\d+ passed, \d+ failed", line):
            key = None
        if key:
            found[key] += line + "\n"
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--build", required=True)
    args = parser.parse_args()
    faults = []

    status, out = run(args, ["pass.md"])
    for way in BOTH:
        text = f"pass.md ({way}): 4 blocks run, 1 not run, 5 outputs checked"
        if status != 0 or text not in out:
            faults.append(f"pass.md: status {status}, expected 0 with {text!r}:\n{out}")

    files = sorted({name for name, _, _, _ in CASES})
    status, out = run(args, files)
    if status == 0:
        faults.append("the fixtures with faults together ended with status 0")
    found = reports(out)
    expected = 0
    for name, ways, passes, texts in CASES:
        for way in ways:
            expected += 1
            report = found.get((name, way))
            if report is None:
                faults.append(f"{name}, {way or 'the file'}: no report; the runner said:\n{out}")
                continue
            if report.startswith("ok") != passes:
                faults.append(f"{name}, {way or 'the file'}: expected {'ok' if passes else 'FAILED'}:\n{report}")
            for text in texts:
                text = text.replace("{way}", str(way))
                absent = text.startswith("!")
                if (text[1:] in report) if absent else (text not in report):
                    faults.append(f"{name}, {way or 'the file'}: the report {'holds' if absent else 'lacks'} "
                                  f"{text.lstrip('!')!r}; it reads:\n{report}")
    failing = sum(1 for _, ways, passes, _ in CASES for _ in ways if not passes)
    summary = f"{expected - failing} passed, {failing} failed"
    if summary not in out or len(found) != expected:
        faults.append(f"expected {expected} reports and the summary {summary}:\n{out[-600:]}")

    for fault in faults:
        print(fault)
    print("runner rules hold" if not faults else f"{len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
