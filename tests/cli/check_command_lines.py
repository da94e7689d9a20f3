#!/usr/bin/env python3
"""Runs the rows of a table of command lines and checks what each gives.

Usage: check_command_lines.py [--programs=PROGRAMS_TABLE --built=NAME,...
           --version=VERSION --usages=DIR] ENV_FILE SAMPLES_DIR[:SAMPLES_DIR...]
           TABLE...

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

With --programs, the rows of PROGRAMS_TABLE are the programs' answers to
--help and --version and to a standard output that cannot be written, as
its head tells; those of the programs in the --built list are checked,
with the usage texts of DIR (PROGRAM-usage.err) and VERSION for
@VERSION@, and a program of the list without a row is a failure.
"""
import argparse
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


def run(command, env_file, samples, reader_gone=False):
    """The status, standard output and standard error of command; with
    reader_gone, its standard output is a pipe whose reader has gone, and
    SIGPIPE is left ignored as this interpreter ignores it."""
    with tempfile.TemporaryDirectory(prefix="command-line-") as folder:
        for directory in samples:
            for name in os.listdir(directory):
                source = os.path.join(directory, name)
                if os.path.isfile(source):
                    shutil.copy(source, folder)
        script = ". %s\n%s\n" % (shlex.quote(env_file), command)
        if not reader_gone:
            done = subprocess.run(["sh", "-c", script], cwd=folder,
                                  stdin=subprocess.DEVNULL, capture_output=True,
                                  timeout=TIMEOUT)
            return done.returncode, done.stdout, done.stderr
        reader, writer = os.pipe()
        os.close(reader)
        try:
            done = subprocess.run(["sh", "-c", script], cwd=folder,
                                  stdin=subprocess.DEVNULL, stdout=writer,
                                  stderr=subprocess.PIPE, timeout=TIMEOUT,
                                  restore_signals=False)
        finally:
            os.close(writer)
        return done.returncode, b"", done.stderr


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


def check_program(fields, env_file, samples, settings, prints):
    """What is wrong with the answers of a row of the programs' table, or
    None; prints is the run that prints, or None to leave it out."""
    program, help_text, version_line = fields[:3]
    problems = []
    with open(os.path.join(settings.usages, program + "-usage.err"),
              encoding="utf-8") as text:
        usage = text.read().replace("@PROGRAM@", program)
    code, out, err = run(program + " --help", env_file, samples)
    text = out.decode("utf-8", "replace")
    if code != 0:
        problems.append("--help: status %d, not 0" % code)
    if err:
        problems.append("--help: standard error %r, expected none" % err[:80])
    if help_text == "usage" and text != usage:
        problems.append("--help: standard output is not the usage text")
    elif help_text == "usage, then more" and (not text.startswith(usage) or text == usage):
        problems.append("--help: standard output is not the usage text, then more")
    elif help_text not in ("usage", "usage, then more"):
        problems.append("--help: %r is neither usage nor \"usage, then more\"" % help_text)
    code, out, err = run(program + " --version", env_file, samples)
    expected = version_line.replace("@VERSION@", settings.version) + "\n"
    if code != 0:
        problems.append("--version: status %d, not 0" % code)
    if err:
        problems.append("--version: standard error %r, expected none" % err[:80])
    if out.decode("utf-8", "replace") != expected:
        problems.append("--version: standard output %r, not %r" % (out[:80], expected))
    full = program + ": standard output: No space left on device\n"
    commands = [program + " --help", program + " --version"]
    if prints:
        commands.append(prints)
    for command in commands:
        code, _, err = run(command + " > /dev/full", env_file, samples)
        if code != 1 or err.decode("utf-8", "replace") != full:
            problems.append("`%s > /dev/full`: status %d and standard error %r, not 1 and %r"
                            % (command, code, err[:200], full))
    if prints:
        code, _, err = run(prints, env_file, samples, reader_gone=True)
        if code != 1 or err:
            problems.append("`%s` to a reader that has gone: status %d and standard"
                            " error %r, not 1 and none" % (prints, code, err[:200]))
    return "; ".join(problems) or None


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("--programs")
    parser.add_argument("--built", default="")
    parser.add_argument("--version")
    parser.add_argument("--usages")
    parser.add_argument("env_file")
    parser.add_argument("samples")
    parser.add_argument("tables", nargs="+")
    settings = parser.parse_args()
    if settings.programs and not (settings.version and settings.usages):
        parser.error("--programs needs --version and --usages")
    # A problem may quote what a program wrote, which the caller's
    # locale may have no character for (a Latin-1 one): shown escaped.
    if hasattr(sys.stdout, "reconfigure"):
        sys.stdout.reconfigure(errors="backslashreplace")
    env_file = os.path.abspath(settings.env_file)
    samples = [os.path.abspath(d) for d in settings.samples.split(":") if d]
    have_gnuplot = shutil.which("gnuplot") is not None
    no_gnuplot = "left out, no gnuplot (Debian package gnuplot-nox)"
    failed = checked = 0
    if settings.programs:
        path = settings.programs
        built = [name for name in settings.built.split(",") if name]
        listed = set()
        for number, fields in rows(path):
            listed.add(fields[0])
            if fields[0] not in built:
                print("%s:%d: %s left out, not built" % (path, number, fields[0]))
                continue
            prints = None if fields[3] == "-" else fields[3]
            if prints and prints.startswith("[gnuplot] "):
                prints = prints[len("[gnuplot] "):]
                if not have_gnuplot:
                    print("%s:%d: the run that prints %s" % (path, number, no_gnuplot))
                    prints = None
            checked += 1
            problem = check_program(fields, env_file, samples, settings, prints)
            if problem:
                failed += 1
                print("%s:%d: %s: %s" % (path, number, fields[0], problem))
        for name in built:
            if name not in listed:
                failed += 1
                print("%s: no row for %s, a program of the suite" % (path, name))
    for path in settings.tables:
        for number, fields in rows(path):
            if fields[0].startswith("[gnuplot] "):
                if not have_gnuplot:
                    print("%s:%d: %s" % (path, number, no_gnuplot))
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
