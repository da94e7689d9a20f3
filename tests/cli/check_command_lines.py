#!/usr/bin/env python3
"""Runs the rows of a table of command lines and checks what each gives.

Usage: check_command_lines.py ENV_FILE SAMPLES_DIR[:SAMPLES_DIR...] TABLE...

Each row of a TABLE is four fields separated by tabs:

    command   status   first line of standard error   output

The command runs with sh in a folder of its own that holds the sample
files of the SAMPLES_DIRs (so that a row names them as the README and the
pages do, montpellier.blq), after sourcing ENV_FILE, which puts the
programs to check first on PATH: the build tree's or an installed suite's.
Standard input is empty.  The status is the exit status; the error field
is the first line of standard error, "-" for none at all.  The output is
one of
    -                 nothing on standard output
    line N: TEXT      line N of standard output begins with TEXT
    same as: CMD      standard output is that of CMD, which ends with 0
    not as: CMD       standard output differs from that of CMD
    TEXT              the first line of standard output is TEXT
A command that begins with "[gnuplot] " is left out, and said so, where
gnuplot is not on PATH.  Lines that begin with "#", and empty ones, are
not rows.  Exits 1 if a row gives anything else, naming it.
"""
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

TIMEOUT = 60


def rows(path):
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) != 4:
                sys.exit("%s:%d: %d fields, not 4" % (path, number, len(fields)))
            yield number, fields


def run(command, env_file, samples):
    with tempfile.TemporaryDirectory(prefix="command-line-") as folder:
        for directory in samples:
            for name in os.listdir(directory):
                source = os.path.join(directory, name)
                if os.path.isfile(source):
                    shutil.copy(source, folder)
        script = ". %s\n%s\n" % (shlex.quote(env_file), command)
        done = subprocess.run(["sh", "-c", script], cwd=folder,
                              stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=TIMEOUT)
        return done.returncode, done.stdout, done.stderr


def check(fields, env_file, samples):
    """What is wrong with the row, or None."""
    command, status, error, output = fields
    code, out, err = run(command, env_file, samples)
    text = out.decode("utf-8", "replace")
    problems = []
    if str(code) != status:
        problems.append("status %d, not %s" % (code, status))
    first_error = err.decode("utf-8", "replace").split("\n")[0]
    if error == "-":
        if err:
            problems.append("standard error %r, expected none" % first_error)
    elif first_error != error:
        problems.append("standard error begins %r, not %r" % (first_error, error))
    lines = text.split("\n")
    if output == "-":
        if out:
            problems.append("standard output %r, expected none" % lines[0])
    elif output.startswith("line "):
        number, _, begins = output[5:].partition(": ")
        line = lines[int(number) - 1] if int(number) <= len(lines) else ""
        if not line.startswith(begins):
            problems.append("line %s is %r, not %r..." % (number, line, begins))
    elif output.startswith("same as: ") or output.startswith("not as: "):
        other = output.partition(": ")[2]
        other_code, other_out, _ = run(other, env_file, samples)
        if output.startswith("same as: ") and (other_code != 0 or other_out != out):
            problems.append("standard output is not that of `%s`" % other)
        if output.startswith("not as: ") and other_out == out:
            problems.append("standard output is that of `%s`" % other)
    elif lines[0] != output:
        problems.append("standard output begins %r, not %r" % (lines[0], output))
    return "; ".join(problems) or None


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    # A problem may quote what a program wrote, which the caller's
    # locale may have no character for (a Latin-1 one): shown escaped.
    if hasattr(sys.stdout, "reconfigure"):
        sys.stdout.reconfigure(errors="backslashreplace")
    env_file = os.path.abspath(sys.argv[1])
    samples = [os.path.abspath(d) for d in sys.argv[2].split(":") if d]
    have_gnuplot = shutil.which("gnuplot") is not None
    failed = checked = 0
    for path in sys.argv[3:]:
        for number, fields in rows(path):
            if fields[0].startswith("[gnuplot] "):
                if not have_gnuplot:
                    print("%s:%d: left out, no gnuplot (Debian package gnuplot-nox)"
                          % (path, number))
                    continue
                fields[0] = fields[0][len("[gnuplot] "):]
            checked += 1
            problem = check(fields, env_file, samples)
            if problem:
                failed += 1
                print("%s:%d: `%s`: %s" % (path, number, fields[0], problem))
    print("%d rows, %d failed" % (checked, failed))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
