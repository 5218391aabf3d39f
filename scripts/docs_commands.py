#!/usr/bin/env python3
"""Runs the command blocks of the docs as written, against one build.

Every file (README.md and docs/*.md of the checkout, or the files named on the
command line) runs two ways, each in a fresh scratch directory T of its own:

- block by block: every block in its own `bash -e -o pipefail`, starting in
  T/checkout, as each block must work on its own;
- in one shell: the blocks in order in one bash process (with pipefail) that
  starts in T/checkout, as a user pastes them one after another into one
  terminal: the current folder, $OLDPWD, variables and functions carry over
  from block to block. A block stops at its first failing command, as under
  `bash -e`, and the shell keeps what the block did until then. A block
  marked with a status runs as in a terminal, to its end: its last command
  must end with that status and no command before it may fail; the shell
  goes on after it. Shell options that a block sets (`set -u`) end with the
  block; a block that ends the shell (`exit`) must be the last one run.

In both:

- the checkout's files are copied to T/checkout, as a fresh clone would have
  them (git's tracked files, and new files not ignored);
- HOME is T/home, the build is installed with
  `cmake --install BUILD --prefix "$HOME/cluster-toolkit"` (the README's own
  install block, which builds the copy, then installs over it), and PATH is
  the system's with $HOME/cluster-toolkit/bin last;
- every block opened by exactly ```sh (in column 1, nothing after it) runs,
  in the order of the file, with no standard input. Files carry over from
  block to block. A marker, the line right before a fence, says more:
  - `<!-- not run: REASON -->`: the ```sh block is skipped (it must leave
    nothing that later blocks need);
  - `<!-- status: N -->`: the ```sh block's exit status must be N, else 0;
  - `<!-- output: stdout -->`, `<!-- output: stderr -->` or
    `<!-- output: PATH -->` before a ```text block: it must match the
    standard output, the standard error, or the file PATH (relative to the
    directory the block ended in, or ~/...) of the nearest ```sh block above
    it. Each shown line must equal a line of the real output, in order and
    one after the other; a line that is exactly `...` stands for any number
    of lines (none included). Shown text without a leading or trailing `...`
    must match from the first or to the last line of the output;
  - `<!-- progress: WORD -->`: the ```sh block lists its results as it goes,
    on standard error, each as a line `WORD: ROW` (blanks before WORD
    aside); the rows are the lines of its standard output that begin with a
    character other than a blank (so not a table's heading, blank lines, or
    warnings indented by a blank). Every row must be listed exactly once, in
    the order of standard output, and nothing else; a listed ROW may leave
    out the row's last columns (it stands for the row that begins with it
    and a blank).

Any other fence (```text, ```python, bare ```) is not run. What would pass
with nothing run or checked is an error, naming the file and the line: a
fence that looks like commands but does not run (```bash, ```shell,
```console, ```sh with text after it, ~~~sh, an indented ```sh), a ```sh
block whose text does not end with the block (an unclosed quote or
here-document, which would leave a pasting user's shell waiting),
a comment right before a fence that is not one of the markers above (markers
are written in lower case), and a marker that does not stand on the line
right before a fence. A file with such errors is not run at all.

The first failing block or output ends the run (later blocks may use what it
left) and is reported with the file, the line of its fence, the way it ran
and what differed. The exit status is 0 when every file passed both ways and
at least one block ran.
"""

import argparse
import concurrent.futures
import fcntl
import os
import re
import select
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

FENCE = re.compile(r"^(\s*)(`{3,}|~{3,})(.*)$")
LANGUAGE = re.compile(r"^[\s{.]*([A-Za-z0-9_+-]*)")
COMMENT = re.compile(r"^\s*<!--.*-->\s*$")
MARKER = re.compile(r"^\s*<!--\s*([a-z][a-z ]*?)\s*:\s*(.*?)\s*-->\s*$")
MARKER_LIKE = re.compile(r"^\s*<!--\s*([A-Za-z][A-Za-z ]*?)\s*:")
MARKERS = ("not run", "status", "output", "progress")
MARKER_FORMS = "<!-- not run: REASON -->, <!-- status: N -->, <!-- output: WHAT -->, <!-- progress: WORD -->"
# Fence languages that hold commands for some shell: such a fence that is not
# exactly ```sh would be shown as commands and never run.
SHELL_LANGUAGES = {"sh", "bash", "shell", "console", "zsh", "ksh", "dash", "fish", "posix", "terminal",
                   "shell-session", "shellsession", "sh-session", "bash-session", "session"}
ELLIPSIS = "..."
SYSTEM_PATH = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"
BLOCK_TIMEOUT = 1200  # seconds; the whole 40-box example takes about two minutes
MODES = {"blocks": "block by block", "shell": "one shell"}


class Block:
    def __init__(self, line, info, text):
        self.line = line        # line number of the opening fence, 1-based
        self.info = info        # what follows the fence characters: "sh", "text", ...
        self.text = text        # lines between the fences
        self.runs = False       # a ```sh block, which is run
        self.marker = None      # (keyword, value) of the line before the fence
        self.outputs = []       # shown-output blocks that check this sh block
        self.source = None      # for a shown-output block: the sh block it checks

    def status(self):
        """The exit status a run block must end with, and whether its marker says so."""
        if self.marker and self.marker[0] == "status":
            return int(self.marker[1]), True
        return 0, False


def closes(line, fence):
    stripped = line.strip()
    return len(stripped) >= len(fence) and stripped == fence[0] * len(stripped)


def fence_fault(indent, fence, info):
    """Why a fence whose language is a shell's is not run, or None for ```sh."""
    language = LANGUAGE.match(info).group(1).lower()
    if language not in SHELL_LANGUAGES:
        return None
    written = (fence + info).strip()
    if fence[0] == "~":
        return f"a fence of tildes ({written}) is not run: only ```sh is"
    if info != "sh":
        if language == "sh":
            return f"{written!r} is not run: only a fence that is exactly ```sh, with nothing after it, is"
        return f"a ```{language} fence is not run: only ```sh is"
    if indent:
        return "a ```sh fence must start in column 1, or it is not run"
    return None


def names_marker(keyword):
    """Whether a comment's keyword is a marker's, whatever its case and spacing."""
    return " ".join(keyword.lower().split()) in MARKERS


def shell_function(text, first):
    """The block's text as the body of the shell function that the one shell
    runs, after the command `first`."""
    return "__docs_block() { " + first + "\n" + "\n".join(text) + "\n}\n"


def incomplete(text):
    """What bash says of a block's text that does not end where the block
    does (an unclosed quote or here-document, a trailing backslash), or None."""
    check = subprocess.run(["bash", "-n"], input=shell_function(text, ":"), capture_output=True, text=True)
    return check.stderr or "bash -n failed" if check.returncode != 0 or check.stderr else None


def parse(path, lines):
    """Splits a markdown file into its fenced blocks, with their markers.
    Returns the blocks and the faults found, each naming the file and line."""
    blocks = []
    faults = []  # (line, text)

    def fault_at(line, text):
        faults.append((line, f"{path}:{line}: {text}"))

    last_sh = None
    fence_starts = set()
    comments = []  # (index, keyword) of the prose's comments that look like markers
    i = 0
    while i < len(lines):
        line = lines[i]
        m = FENCE.match(line)
        if not m or (m.group(2)[0] == "`" and "`" in m.group(3)):
            like = MARKER_LIKE.match(line)
            if like:
                comments.append((i, like.group(1)))
            i += 1
            continue
        indent, fence, info = m.groups()
        start = i
        fence_starts.add(start)
        i += 1
        while i < len(lines) and not closes(lines[i], fence):
            i += 1
        if i == len(lines):
            fault_at(start + 1, "fence not closed")
            break
        block = Block(start + 1, info, lines[start + 1:i])
        i += 1
        blocks.append(block)
        shell_like = False
        fault = fence_fault(indent, fence, info)
        if fault:
            fault_at(block.line, f"{fault} (```text for what is only shown)")
            shell_like = True
        elif not indent and fence[0] == "`" and info == "sh":
            block.runs = shell_like = True
            fault = incomplete(block.text)
            if fault:
                fault_at(block.line, f"the block is not complete shell text: pasted, it leaves the shell "
                                     f"waiting for more\n{tail(fault)}")
        before = lines[start - 1] if start > 0 else ""
        if COMMENT.match(before):
            marker = MARKER.match(before)
            like = MARKER_LIKE.match(before)
            if marker and marker.group(1) in MARKERS:
                block.marker = (marker.group(1), marker.group(2))
            elif like and names_marker(like.group(1)):
                fault_at(block.line, f"unknown marker <!-- {like.group(1)}: ... --> before the fence: "
                                     "markers are written in lower case")
            elif like:
                fault_at(block.line, f"unknown marker <!-- {like.group(1)}: ... --> before the fence")
            else:
                fault_at(block.line, f"the comment before the fence is no marker, so it says nothing: "
                                     f"{before.strip()} (markers: {MARKER_FORMS})")
        keyword, value = block.marker if block.marker else (None, None)
        if shell_like:
            if keyword == "output":
                fault_at(block.line, "an output marker belongs before a ```text block, not a ```sh block")
            elif keyword == "not run" and not value:
                fault_at(block.line, "<!-- not run: REASON --> needs its reason")
            elif keyword == "status" and not re.fullmatch(r"\d+", value):
                fault_at(block.line, f"<!-- status: N --> needs a number, not \"{value}\"")
            elif keyword == "progress" and not re.fullmatch(r"[^\s:]+", value):
                fault_at(block.line, f"<!-- progress: WORD --> needs the one word that begins each listed line, "
                                     f"not \"{value}\"")
            last_sh = block
        elif keyword in ("not run", "status", "progress"):
            fault_at(block.line, f"<!-- {keyword}: ... --> stands before a ```{info} block, which is never run")
        elif keyword == "output":
            if info != "text" or fence[0] != "`":
                fault_at(block.line, f"shown output must be a ```text block, not {(fence + info).strip()}")
            elif last_sh is None:
                fault_at(block.line, "shown output without a ```sh block above it")
            elif last_sh.marker and last_sh.marker[0] == "not run":
                fault_at(block.line, f"shown output of the block at line {last_sh.line}, which is not run: "
                                     "its numbers would be checked by nothing")
            else:
                block.source = last_sh
                last_sh.outputs.append(block)
    for index, keyword in comments:
        if index + 1 in fence_starts:
            continue  # the marker of that fence, checked above
        following = next((k for k in range(index + 1, len(lines)) if lines[k].strip()), None)
        if names_marker(keyword) or following in fence_starts:
            fault_at(index + 1, f"the marker <!-- {keyword}: ... --> is not on the line right before a fence "
                     "(a blank line between them?), so it checks nothing")
    return blocks, [text for _, text in sorted(faults, key=lambda f: f[0])]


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


def progress_fault(word, stdout, stderr):
    """None when the lines `WORD: TEXT` of standard error (blanks before WORD
    aside) list the rows of standard output, the lines that begin with a
    character other than a blank, each exactly once and in order; else what
    differs. A TEXT stands for the row that is TEXT or begins with TEXT and
    a blank: a progress line may leave out a row's last columns."""
    prefix = word + ": "
    listed = [line.lstrip()[len(prefix):] for line in stderr.splitlines() if line.lstrip().startswith(prefix)]
    rows = [line for line in stdout.splitlines() if line[:1] not in ("", " ", "\t")]

    def lists(text, row):
        return row == text or (text != "" and row.startswith(text + " "))

    if not rows:
        return "standard output holds no row to list"
    if len(listed) == len(rows) and all(lists(t, r) for t, r in zip(listed, rows)):
        return None
    unlisted = list(rows)
    extra = []
    for text in listed:
        row = next((r for r in unlisted if lists(text, r)), None)
        if row is None:
            extra.append(text)
        else:
            unlisted.remove(row)
    parts = []
    if unlisted:
        parts.append("rows of standard output not listed:\n" + "\n".join(f"    {r!r}" for r in unlisted))
    if extra:
        parts.append("listed, but no row of standard output (or listed more often than it stands there):\n"
                     + "\n".join(f"    {t!r}" for t in extra))
    if not parts:
        parts.append("every row listed once, but in another order than standard output has them")
    return "\n  ".join(parts)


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


class BlockStopped(Exception):
    """A block that could not be run to its end: the reason."""


class Ran:
    """What one block did: its exit status, its standard output and error,
    the directory it ended in, the statuses of failing commands before its
    last one, and whether it ended the shell."""

    def __init__(self, status, stdout, stderr, ended_in, failed_before=(), ended_shell=False):
        self.status = status
        self.stdout = stdout
        self.stderr = stderr
        self.ended_in = ended_in
        self.failed_before = list(failed_before)
        self.ended_shell = ended_shell


def read_text(path, default=""):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except OSError:
        return default


class BlockByBlock:
    """Each block in its own `bash -e -o pipefail`, starting in the checkout."""

    def __init__(self, checkout, env, work):
        self.checkout, self.env, self.work = checkout, env, work

    def run(self, block, n):
        script = os.path.join(self.work, f"{n:02d}.sh")
        cwd_file = os.path.join(self.work, f"{n:02d}.cwd")
        with open(script, "w", encoding="utf-8") as f:
            # The directory the block ends in, for shown files named relative to it.
            f.write(f"trap 'printf %s \"$PWD\" > {shlex.quote(cwd_file)}' EXIT\n")
            f.write("\n".join(block.text) + "\n")
        try:
            proc = subprocess.run(["bash", "-e", "-o", "pipefail", script], cwd=self.checkout, env=self.env,
                                  stdin=subprocess.DEVNULL, capture_output=True, timeout=BLOCK_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise BlockStopped(f"still running after {BLOCK_TIMEOUT} s")
        return Ran(proc.returncode, proc.stdout.decode("utf-8", "replace"), proc.stderr.decode("utf-8", "replace"),
                   read_text(cwd_file, self.checkout))

    def close(self):
        pass


# Read once by the one shell. A failing command in a block (a shell function
# of its own) returns from that function with its status where errexit
# would end the shell: the ERR trap's `return` comes before errexit's exit.
# In a user's function the same return passes the status up to the block.
# Subshells keep errexit's own behaviour (a ( ... ) ends, a $( ... ) goes
# on), as under `bash -e`. Failing commands of the block itself are noted,
# for blocks run as in a terminal. The EXIT trap reports a block that ends
# the shell.
SHELL_PRELUDE = r"""
set -o pipefail -o errtrace
__docs_failed=
__docs_res=/dev/null
trap '__docs_status=$?
if (( BASH_SUBSHELL == 0 )) && [[ ${FUNCNAME[0]-} ]]; then
  [[ ${FUNCNAME[0]} == __docs_block ]] && __docs_failed+="$__docs_status "
  [[ $- == *e* ]] && return "$__docs_status"
fi' ERR
trap 'printf "%s\n%s\n%s\n" "$?" "$__docs_failed" "$PWD" > "$__docs_res"' EXIT
__docs_end() {
  printf '%s\n%s\n%s\n' "$1" "$__docs_failed" "$PWD" > "$__docs_res"
  __docs_failed=
  __docs_res=/dev/null
  printf '%s\n' "$2"
}
"""


class OneShell:
    """The blocks in one bash process, fed one at a time: each becomes a shell
    function that runs with its standard streams redirected to files of its
    own; a line on the shell's standard output says when it is done."""

    def __init__(self, checkout, env, work):
        self.checkout, self.work = checkout, work
        self.done = f"docs-block-done-{os.urandom(8).hex()}".encode()
        self.stderr_path = os.path.join(work, "shell.stderr")
        with open(self.stderr_path, "wb") as err:
            self.proc = subprocess.Popen(["bash"], cwd=checkout, env=env, stdin=subprocess.PIPE,
                                         stdout=subprocess.PIPE, stderr=err, start_new_session=True)
        self.pending = b""
        self.send(SHELL_PRELUDE)

    def send(self, text):
        try:
            self.proc.stdin.write(text.encode("utf-8"))
            self.proc.stdin.flush()
        except BrokenPipeError:
            pass  # the shell has ended; reading its output tells

    def wait_done(self):
        """True when the block's done line came, False when the shell ended."""
        fd = self.proc.stdout.fileno()
        deadline = time.monotonic() + BLOCK_TIMEOUT
        while self.done + b"\n" not in self.pending:
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not select.select([fd], [], [], remaining)[0]:
                self.kill()
                raise BlockStopped(f"still running after {BLOCK_TIMEOUT} s")
            chunk = os.read(fd, 4096)
            if not chunk:
                return False
            self.pending += chunk
        self.pending = self.pending.split(self.done + b"\n", 1)[1]
        return True

    def run(self, block, n):
        _, marked = block.status()
        base = os.path.join(self.work, f"{n:02d}")
        # A block with a status runs as in a terminal, to its end; any other
        # stops at its first failing command, as under `bash -e`. The parser
        # has made sure that the text ends where the block does.
        definition = shell_function(block.text, "local -" if marked else "local -; set -e")
        q = shlex.quote
        self.send(definition + f"__docs_res={q(base + '.res')}\n"
                  f"__docs_block < /dev/null > {q(base + '.out')} 2> {q(base + '.err')}\n"
                  f"__docs_end $? {q(self.done.decode())}\n")
        ended = not self.wait_done()
        if ended:
            self.proc.wait()
        res = read_text(base + ".res").split("\n")
        if len(res) < 3 or not res[0].strip().isdigit():
            res = [str(self.proc.returncode if ended else -1), "", self.checkout]
        failed = [int(s) for s in res[1].split()]
        status = int(res[0])
        return Ran(status, read_text(base + ".out"), read_text(base + ".err"), res[2],
                   failed[:-1] if status != 0 else failed, ended)

    def own_stderr(self):
        """What the shell itself said outside the blocks (its syntax errors)."""
        return read_text(self.stderr_path)

    def kill(self):
        """Ends the shell and whatever its blocks started (its own process group)."""
        try:
            os.killpg(self.proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass

    def close(self):
        if self.proc.returncode is None:
            # Between blocks the shell ends at the end of its input; it is
            # waited for without being reaped, so that its process group
            # cannot be another's when what the blocks left running in the
            # background is ended.
            try:
                self.proc.stdin.close()
            except BrokenPipeError:
                pass
            os.waitid(os.P_PID, self.proc.pid, os.WEXITED | os.WNOWAIT)
        self.kill()
        self.proc.wait()
        self.proc.stdout.close()


def check_outputs(block, ran, display, label, home):
    """The first difference between the block's shown outputs and what it did,
    or None; and the number of outputs checked."""
    checked = 0
    for shown in block.outputs:
        what = shown.marker[1]
        if what == "stdout":
            real = ran.stdout
        elif what == "stderr":
            real = ran.stderr
        else:
            path = what
            if path == "~" or path.startswith("~/"):
                path = home + path[1:]
            path = os.path.join(ran.ended_in, path)
            try:
                with open(path, encoding="utf-8", errors="replace") as f:
                    real = f.read()
            except OSError as e:
                return f"{display}:{shown.line}: output {what} of the block at line {block.line} ({label}): {e}", checked
        real_lines = real.split("\n")
        if real_lines and real_lines[-1] == "":
            real_lines.pop()
        result = match(shown.text, real_lines)
        checked += 1
        if result is not None:
            k, why = result
            text = repr(shown.text[k]) if k < len(shown.text) else "(no line)"
            return (f"{display}:{shown.line + 1 + k}: shown {what} of the block at line {block.line} ({label}) "
                    f"differs: {why}\n  shown: {text}\n  real {what}:\n{tail(real, 40)}"), checked
    if block.marker and block.marker[0] == "progress":
        fault = progress_fault(block.marker[1], ran.stdout, ran.stderr)
        checked += 1
        if fault:
            return (f"{display}:{block.line}: progress of the block ({label}): {fault}\n"
                    f"  standard output:\n{tail(ran.stdout, 40)}\n  standard error:\n{tail(ran.stderr, 40)}"), checked
    return None, checked


def run_file(doc, mode, args, names):
    """Runs one docs file one way; returns (ok, report text, blocks run)."""
    display, blocks = doc
    label = MODES[mode]
    started = time.monotonic()
    runnable = [b for b in blocks if b.runs]
    scratch = tempfile.mkdtemp(prefix=f"docs-{mode}-", dir=args.scratch)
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
        return False, f"{display} ({label}): cmake --install {args.build} failed:\n{tail(install.stderr)}", 0
    env = {"HOME": home, "PATH": SYSTEM_PATH + ":" + os.path.join(prefix, "bin"), "LANG": "C.UTF-8",
           "LC_ALL": "C.UTF-8", "TMPDIR": os.path.join(scratch, "tmp"), "USER": os.environ.get("USER", "user"),
           "LOGNAME": os.environ.get("LOGNAME", "user"), "SHELL": "/bin/bash"}
    # Older OpenBLAS builds need these on some processors (numpy under pandas).
    for name in ("OPENBLAS_CORETYPE", "OPENBLAS_L2_SIZE"):
        if name in os.environ:
            env[name] = os.environ[name]
    ran_count = skipped = checked = 0
    failure = None
    shell_ended_by = None
    runner = (OneShell if mode == "shell" else BlockByBlock)(checkout, env, work)
    try:
        for n, block in enumerate(runnable, 1):
            where = f"{display}:{block.line}: block {n} of {len(runnable)} ({label})"
            if block.marker and block.marker[0] == "not run":
                skipped += 1
                continue
            if shell_ended_by is not None:
                failure = (f"{where}: not run: block {shell_ended_by[0]} ended the shell with exit status "
                           f"{shell_ended_by[1]}, as a terminal would close")
                break
            try:
                ran = runner.run(block, n)
            except BlockStopped as e:
                failure = f"{where}: {e}"
                break
            ran_count += 1
            want, _ = block.status()
            if ran.status != want or ran.failed_before:
                failure = (f"{where}: exit status {ran.status}, expected {want}" if ran.status != want else
                           f"{where}: exit status {want} as expected")
                if ran.failed_before:
                    failure += (f"; a command before its last one failed (status "
                                f"{', '.join(map(str, ran.failed_before))}): in a terminal the commands after it "
                                "run on, so a block with a status ends with the command that fails")
                failure += f"\n  standard output:\n{tail(ran.stdout)}\n  standard error:\n{tail(ran.stderr)}"
                break
            failure, count = check_outputs(block, ran, display, label, home)
            checked += count
            if failure:
                break
            if ran.ended_shell:
                shell_ended_by = (n, ran.status)
    finally:
        runner.close()
    if failure and mode == "shell":
        own = runner.own_stderr()
        if own.strip():
            failure += f"\n  the shell's own standard error:\n{tail(own)}"
    seconds = time.monotonic() - started
    summary = (f"{display} ({label}): {ran_count} blocks run, {skipped} not run, {checked} outputs checked "
               f"({seconds:.0f} s)")
    if failure:
        return False, f"{failure}\n{summary}; scratch directory kept: {scratch}", ran_count
    if not args.keep:
        shutil.rmtree(scratch, ignore_errors=True)
    return True, summary, ran_count


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--source", required=True, help="top folder of the checkout")
    parser.add_argument("--build", required=True, help="the build to install and test")
    parser.add_argument("--scratch", default=None, help="where the scratch directories go")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 4, help="runs at once")
    parser.add_argument("--mode", choices=("both",) + tuple(MODES), default="both",
                        help="block by block (blocks), in one shell (shell), or both")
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
    modes = tuple(MODES) if args.mode == "both" else (args.mode,)
    lock = threading.Lock()
    results = []
    runs = []
    for path, display in docs:
        with open(path, encoding="utf-8") as f:
            blocks, faults = parse(display, f.read().split("\n"))
        if faults:
            print("FAILED " + "\n".join(faults), flush=True)
            results.append((False, 0))
        else:
            runs += [((display, blocks), mode) for mode in modes]
    names = checkout_files(args.source)

    def one(run):
        ok, report, ran = run_file(run[0], run[1], args, names)
        with lock:
            print(("ok     " if ok else "FAILED ") + report, flush=True)
        return ok, ran

    # The files in their order, README (the longest run) first, both ways of
    # each file next to each other.
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        results += list(pool.map(one, runs))
    passed = sum(1 for ok, _ in results if ok)
    total_ran = sum(ran for _, ran in results)
    print(f"{passed} passed, {len(results) - passed} failed")
    if total_ran == 0:
        print("no block was run at all", file=sys.stderr)
        return 1
    return 0 if passed == len(results) else 1


if __name__ == "__main__":
    sys.exit(main())
