#!/usr/bin/env python3
"""Runs the command blocks of the docs as written, against one build.

Every file (README.md and docs/*.md of the checkout, or the files named on the
command line) runs on its own, in a fresh scratch directory T:

- the checkout's files are copied to T/checkout, as a fresh clone would have
  them (git's tracked files, and new files not ignored);
- HOME is T/home, the build is installed with
  `cmake --install BUILD --prefix "$HOME/cluster-toolkit"` (the README's own
  install block, which builds the copy, then installs over it), and PATH is
  the system's with $HOME/cluster-toolkit/bin last;
- every block opened by exactly ```sh runs in its own `bash -e -o pipefail`,
  in the order of the file, starting in T/checkout, with no standard input.
  A block whose fence follows the line `<!-- not run: REASON -->` is skipped;
  after `<!-- status: N -->` its exit status must be N, else 0;
- a ```text block after `<!-- output: stdout -->`, `<!-- output: stderr -->`
  or `<!-- output: PATH -->` must match the standard output, the standard
  error, or the file PATH (relative to the directory the block ended in, or
  ~/...) of the nearest ```sh block above it. Each shown line must equal a
  line of the real output, in order and one after the other; a line that is
  exactly `...` stands for any number of lines (none included). Shown text
  without a leading or trailing `...` must match from the first or to the
  last line of the output.

Any other fence (```text, ```python, bare ```) is not run. The first failing
block or output ends the file's run (later blocks may use what it left) and
is reported with the file, the line of its fence and what differed. The exit
status is 0 when every file passed and at least one block ran.
"""

import argparse
import concurrent.futures
import fcntl
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

FENCE = re.compile(r"^(`{3,})(.*)$")
INDENTED_SH = re.compile(r"^\s+`{3,}sh\s*$")
MARKER = re.compile(r"^<!--\s*([a-z][a-z ]*?)\s*:\s*(.*?)\s*-->$")
ELLIPSIS = "..."
SYSTEM_PATH = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"
BLOCK_TIMEOUT = 1200  # seconds; the whole 40-box example takes about two minutes


class DocError(Exception):
    """A fault of the docs file itself or of what its blocks do."""


class Block:
    def __init__(self, line, info, text):
        self.line = line        # line number of the opening fence, 1-based
        self.info = info        # what follows the backticks: "sh", "text", ...
        self.text = text        # lines between the fences
        self.marker = None      # (keyword, value) of the line before the fence
        self.outputs = []       # shown-output blocks that check this sh block
        self.source = None      # for a shown-output block: the sh block it checks


def parse(path, lines):
    """Splits a markdown file into its fenced blocks, with their markers."""
    blocks = []
    last_sh = None
    i = 0
    while i < len(lines):
        line = lines[i]
        if INDENTED_SH.match(line):
            raise DocError(f"{path}:{i + 1}: a ```sh fence must start in column 1, or it is not run")
        m = FENCE.match(line)
        if not m:
            i += 1
            continue
        ticks, info = m.group(1), m.group(2)
        start = i
        body = []
        i += 1
        while i < len(lines) and not (lines[i].startswith(ticks) and lines[i].strip("`") == ""):
            body.append(lines[i])
            i += 1
        if i == len(lines):
            raise DocError(f"{path}:{start + 1}: fence not closed")
        i += 1
        block = Block(start + 1, info, body)
        blocks.append(block)
        before = lines[start - 1] if start > 0 else ""
        mm = MARKER.match(before)
        if mm:
            block.marker = (mm.group(1), mm.group(2))
        where = f"{path}:{block.line}"
        keyword = block.marker[0] if block.marker else None
        if keyword not in (None, "not run", "status", "output"):
            raise DocError(f"{where}: unknown marker <!-- {keyword}: ... --> before the fence")
        if info == "sh":
            if keyword == "output":
                raise DocError(f"{where}: an output marker belongs before a ```text block, not a ```sh block")
            if keyword == "not run" and not block.marker[1]:
                raise DocError(f"{where}: <!-- not run: REASON --> needs its reason")
            if keyword == "status" and not re.fullmatch(r"\d+", block.marker[1]):
                raise DocError(f"{where}: <!-- status: N --> needs a number, not \"{block.marker[1]}\"")
            last_sh = block
        elif keyword in ("not run", "status"):
            raise DocError(f"{where}: <!-- {keyword}: ... --> stands before a ```{info} block, which is never run")
        elif keyword == "output":
            if info != "text":
                raise DocError(f"{where}: shown output must be a ```text block, not ```{info}")
            if last_sh is None:
                raise DocError(f"{where}: shown output without a ```sh block above it")
            if last_sh.marker and last_sh.marker[0] == "not run":
                raise DocError(f"{where}: shown output of the block at line {last_sh.line}, which is not run: "
                               "its numbers would be checked by nothing")
            block.source = last_sh
            last_sh.outputs.append(block)
    return blocks


def match(shown, real):
    """None when the shown lines match the real ones, else (index of the
    first shown line that does not fit, why).

    Shown lines between `...` lines form segments; each segment must stand in
    the real output as consecutive lines, the segments in order, the first one
    at the start and the last one at the end unless a `...` stands there."""
    segments = [[]]
    for k, line in enumerate(shown):
        if line == ELLIPSIS:
            segments.append([])
        else:
            segments[-1].append((k, line))

    def mismatch(segment, at):
        for j, (k, text) in enumerate(segment):
            if at + j < 0 or at + j >= len(real) or real[at + j] != text:
                return k
        return None

    if len(segments) == 1:  # no `...`: the whole output, line for line
        k = mismatch(segments[0], 0)
        if k is not None:
            return k, "not the real output's line here (shown text without `...` is the whole output)"
        if len(real) > len(shown):
            return (len(shown) - 1 if shown else 0,
                    f"the real output goes on after this line with {real[len(shown)]!r} (end the shown text with `...`)")
        return None
    first, middle, last = segments[0], segments[1:-1], segments[-1]
    pos, end = len(first), len(real) - len(last)
    if first:
        k = mismatch(first, 0)
        if k is not None:
            return k, "not the real output's line here (shown text without a leading `...` begins the output)"
    if last:
        k = mismatch(last, end)
        if k is not None or end < pos:
            return (k if k is not None else last[0][0],
                    "not the real output's line here (shown text without a trailing `...` ends the output)")
    for segment in middle:
        if not segment:
            continue
        at = next((a for a in range(pos, end - len(segment) + 1) if mismatch(segment, a) is None), None)
        if at is None:
            return segment[0][0], ("this line, with the ones after it up to the next `...`, does not stand "
                                   "in the real output after what was matched before")
        pos = at + len(segment)
    return None


def checkout_files(source):
    """Paths, relative to source, of the files a fresh clone would have."""
    try:
        out = subprocess.run(["git", "-C", source, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                             check=True, capture_output=True).stdout
        names = [n for n in out.decode().split("\0") if n]
        return [n for n in names if os.path.isfile(os.path.join(source, n))]
    except (OSError, subprocess.CalledProcessError):
        names = []
        for root, dirs, files in os.walk(source):
            rel = os.path.relpath(root, source)
            dirs[:] = [d for d in dirs if d != ".git" and not (rel == "." and d.startswith("build"))]
            names += [os.path.normpath(os.path.join(rel, f)) for f in files]
        return names


def copy_checkout(source, names, target):
    for name in names:
        dest = os.path.join(target, name)
        os.makedirs(os.path.dirname(dest), exist_ok=True)
        shutil.copy2(os.path.join(source, name), dest, follow_symlinks=False)


def tail(text, n=25):
    lines = text.splitlines()
    cut = lines[-n:]
    head = [f"    ({len(lines) - n} lines before these)"] if len(lines) > n else []
    return "\n".join(head + ["    " + l for l in cut])


def run_file(doc, display, args, names):
    """Runs one docs file; returns (ok, report text)."""
    started = time.monotonic()
    with open(doc, encoding="utf-8") as f:
        lines = f.read().split("\n")
    try:
        blocks = parse(display, lines)
    except DocError as e:
        return False, str(e), 0
    runnable = [b for b in blocks if b.info == "sh"]
    scratch = tempfile.mkdtemp(prefix="docs-", dir=args.scratch)
    checkout = os.path.join(scratch, "checkout")
    home = os.path.join(scratch, "home")
    work = os.path.join(scratch, "blocks")
    for d in (checkout, home, work, os.path.join(scratch, "tmp")):
        os.makedirs(d, exist_ok=True)
    copy_checkout(args.source, names, checkout)
    prefix = os.path.join(home, "cluster-toolkit")
    # Installs from one build write its install manifest: one at a time (the
    # install test takes the same lock).
    with open(os.path.join(args.build, "install.lock"), "a") as lock:
        fcntl.lockf(lock, fcntl.LOCK_EX)
        install = subprocess.run(["cmake", "--install", args.build, "--prefix", prefix],
                                 capture_output=True, text=True)
    if install.returncode != 0:
        return False, f"{display}: cmake --install {args.build} failed:\n{tail(install.stderr)}", 0
    env = {"HOME": home, "PATH": SYSTEM_PATH + ":" + os.path.join(prefix, "bin"), "LANG": "C.UTF-8",
           "LC_ALL": "C.UTF-8", "TMPDIR": os.path.join(scratch, "tmp"), "USER": os.environ.get("USER", "user"),
           "LOGNAME": os.environ.get("LOGNAME", "user"), "SHELL": "/bin/bash"}
    # Older OpenBLAS builds need these on some processors (numpy under pandas).
    for name in ("OPENBLAS_CORETYPE", "OPENBLAS_L2_SIZE"):
        if name in os.environ:
            env[name] = os.environ[name]
    ran = skipped = checked = 0
    failure = None
    for n, block in enumerate(runnable, 1):
        where = f"{display}:{block.line}: block {n} of {len(runnable)}"
        if block.marker and block.marker[0] == "not run":
            skipped += 1
            continue
        script = os.path.join(work, f"{n:02d}.sh")
        cwd_file = os.path.join(work, f"{n:02d}.cwd")
        with open(script, "w", encoding="utf-8") as f:
            # The directory the block ends in, for shown files named relative to it.
            f.write(f"trap 'printf %s \"$PWD\" > \"{cwd_file}\"' EXIT\n")
            f.write("\n".join(block.text) + "\n")
        try:
            proc = subprocess.run(["bash", "-e", "-o", "pipefail", script], cwd=checkout, env=env,
                                  stdin=subprocess.DEVNULL, capture_output=True, timeout=BLOCK_TIMEOUT)
        except subprocess.TimeoutExpired:
            failure = f"{where}: still running after {BLOCK_TIMEOUT} s"
            break
        ran += 1
        stdout = proc.stdout.decode("utf-8", "replace")
        stderr = proc.stderr.decode("utf-8", "replace")
        want = int(block.marker[1]) if block.marker and block.marker[0] == "status" else 0
        if proc.returncode != want:
            failure = (f"{where}: exit status {proc.returncode}, expected {want}\n"
                       f"  standard output:\n{tail(stdout)}\n  standard error:\n{tail(stderr)}")
            break
        try:
            with open(cwd_file, encoding="utf-8") as f:
                ended_in = f.read()
        except OSError:
            ended_in = checkout
        for shown in block.outputs:
            what = shown.marker[1]
            if what == "stdout":
                real = stdout
            elif what == "stderr":
                real = stderr
            else:
                path = what
                if path == "~" or path.startswith("~/"):
                    path = home + path[1:]
                path = os.path.join(ended_in, path)
                try:
                    with open(path, encoding="utf-8", errors="replace") as f:
                        real = f.read()
                except OSError as e:
                    failure = f"{display}:{shown.line}: output {what} of the block at line {block.line}: {e}"
                    break
            real_lines = real.split("\n")
            if real_lines and real_lines[-1] == "":
                real_lines.pop()
            result = match(shown.text, real_lines)
            checked += 1
            if result is not None:
                k, why = result
                text = repr(shown.text[k]) if k < len(shown.text) else "(no line)"
                failure = (f"{display}:{shown.line + 1 + k}: shown {what} of the block at line {block.line} "
                           f"differs: {why}\n  shown: {text}\n  real {what}:\n{tail(real, 40)}")
                break
        if failure:
            break
    seconds = time.monotonic() - started
    summary = f"{display}: {ran} blocks run, {skipped} not run, {checked} outputs checked ({seconds:.0f} s)"
    if failure:
        return False, f"{failure}\n{summary}; scratch directory kept: {scratch}", ran
    if not args.keep:
        shutil.rmtree(scratch, ignore_errors=True)
    return True, summary, ran


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--source", required=True, help="top folder of the checkout")
    parser.add_argument("--build", required=True, help="the build to install and test")
    parser.add_argument("--scratch", default=None, help="where the scratch directories go")
    parser.add_argument("--jobs", type=int, default=3, help="files run at once")
    parser.add_argument("--keep", action="store_true", help="keep the scratch directories")
    parser.add_argument("files", nargs="*", help="docs files (default: README.md and docs/*.md)")
    args = parser.parse_args()
    args.source = os.path.abspath(args.source)
    args.build = os.path.abspath(args.build)
    if args.files:
        docs = [(os.path.abspath(f), f) for f in args.files]
    else:
        docs = [(os.path.join(args.source, "README.md"), "README.md")]
        docs_dir = os.path.join(args.source, "docs")
        docs += [(os.path.join(docs_dir, f), "docs/" + f) for f in sorted(os.listdir(docs_dir)) if f.endswith(".md")]
    names = checkout_files(args.source)
    lock = threading.Lock()
    results = []

    def one(doc):
        ok, report, ran = run_file(doc[0], doc[1], args, names)
        with lock:
            print(("ok     " if ok else "FAILED ") + report, flush=True)
        return ok, ran

    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        results = list(pool.map(one, docs))
    passed = sum(1 for ok, _ in results if ok)
    total_ran = sum(ran for _, ran in results)
    print(f"{passed} passed, {len(results) - passed} failed")
    if total_ran == 0:
        print("no block was run at all", file=sys.stderr)
        return 1
    return 0 if passed == len(results) else 1


if __name__ == "__main__":
    sys.exit(main())
