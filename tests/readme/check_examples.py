#!/usr/bin/env python3
"""Runs the examples of Markdown files and compares what they print.

Usage: check_examples.py ENV_FILE ROOT FILE...

An example is a block fenced with ```console.  In it, each line that
begins with "$ " is a command, and the lines after it, up to the next
command or the end of the block, are exactly what it prints (standard
output and standard error as they come).  Each command runs on its own
with sh, in ROOT, with standard input empty, after sourcing ENV_FILE (which
puts the build's programs first on PATH).  Blocks with any other fence are
not run.  Exits 1 if any command prints something else, naming the block.
"""
import difflib
import re
import shlex
import subprocess
import sys

FENCE = re.compile(r"^(```+|~~~+)\s*([^`\s]*)")
PROMPT = "$ "
TIMEOUT = 60


def console_blocks(lines):
    """Yields (line number of the fence, body lines) of each console block."""
    number = 0
    while number < len(lines):
        opening = FENCE.match(lines[number])
        number += 1
        if not opening:
            continue
        fence, info = opening.groups()
        start = number
        while number < len(lines) and not (
                lines[number].startswith(fence[0] * len(fence))
                and lines[number].strip(fence[0] + " \t") == ""):
            number += 1
        if info == "console":
            yield start, lines[start:number]
        number += 1


def commands(body):
    """Splits a block's body into (command, expected output) pairs; None if
    the body does not begin with a command."""
    if body and not body[0].startswith(PROMPT):
        return None
    pairs = []
    for line in body:
        if line.startswith(PROMPT):
            pairs.append((line[len(PROMPT):], []))
        else:
            pairs[-1][1].append(line)
    return pairs


def run(command, env_file, root):
    script = ". %s\n%s\n" % (shlex.quote(env_file), command)
    try:
        done = subprocess.run(["sh", "-c", script], cwd=root,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        return "(no end after %d s)\n" % TIMEOUT
    return done.stdout.decode("utf-8", "replace")


def check_file(path, env_file, root):
    """Returns the number of failed commands, after reporting each."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    failures = 0
    checked = 0
    for start, body in console_blocks(lines):
        where = "%s:%d" % (path, start)
        pairs = commands(body)
        if pairs is None:
            print("%s: console block does not begin with a \"$ \" command"
                  % where)
            failures += 1
            continue
        for command, expected in pairs:
            checked += 1
            wanted = "".join(line + "\n" for line in expected)
            printed = run(command, env_file, root)
            if printed != wanted:
                failures += 1
                print("%s: console block, `%s` prints otherwise:" % (where,
                                                                   command))
                sys.stdout.writelines(difflib.unified_diff(
                    wanted.splitlines(True), printed.splitlines(True),
                    "shown", "printed"))
    if checked == 0 and failures == 0:
        print("%s: no console blocks" % path)
        failures += 1
    elif failures == 0:
        print("%s: %d commands print what is shown" % (path, checked))
    return failures


def main(argv):
    if len(argv) < 4:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    env_file, root = argv[1], argv[2]
    failures = sum(check_file(path, env_file, root) for path in argv[3:])
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
