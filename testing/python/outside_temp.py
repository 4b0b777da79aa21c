"""A program that refuses to run from a temporary folder (the browsers'
host does: a copy there may be gone tomorrow) tested from a build tree
that lies in one: a copy in a folder of the user's cache, removed when the
test ends."""
import atexit
import os
import shutil
import tempfile

from program_copy import place_program

TEMPORARY_ROOTS = [tempfile.gettempdir(), "/tmp", "/var/tmp"] + [
    os.environ[name] for name in ("TMPDIR", "TMP", "TEMP") if os.environ.get(name)]


def in_temporary_folder(path):
    real = os.path.realpath(path)
    return any(real == os.path.realpath(root) or real.startswith(os.path.realpath(root) + os.sep)
               for root in TEMPORARY_ROOTS)


def folder_outside_temporary_folders(prefix="harvel-test-"):
    """A new folder under ~/.cache, removed when the test ends."""
    cache = os.path.join(os.path.expanduser("~"), ".cache")
    os.makedirs(cache, exist_ok=True)
    folder = tempfile.mkdtemp(prefix=prefix, dir=cache)
    atexit.register(shutil.rmtree, folder, True)
    return folder


def copy_outside_temporary_folders(program):
    """`program` itself when it lies outside the temporary folders, else a
    copy of it under ~/.cache."""
    program = os.path.realpath(program)
    if not in_temporary_folder(program):
        return program
    copy = os.path.join(folder_outside_temporary_folders(), os.path.basename(program))
    place_program(program, copy)
    return copy
