"""Programs of a checker's test, first on PATH as build/env.sh puts the
build's."""
import os
import tempfile


def scratch_programs(test, programs):
    """A folder of the test's own, removed at its end, whose bin/ holds
    programs (name: text, made executable); returns the folder and the
    environment file that puts bin/ first on PATH."""
    scratch = tempfile.TemporaryDirectory()
    test.addCleanup(scratch.cleanup)
    bindir = os.path.join(scratch.name, "bin")
    os.mkdir(bindir)
    for name, text in programs.items():
        with open(os.path.join(bindir, name), "w") as f:
            f.write(text)
        os.chmod(os.path.join(bindir, name), 0o755)
    env_file = os.path.join(scratch.name, "env.sh")
    with open(env_file, "w") as f:
        f.write("PATH='%s':$PATH\nexport PATH\n" % bindir)
    return scratch.name, env_file
