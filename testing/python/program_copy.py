"""A program placed at another path for a test that needs it there (the
program looks at where it runs from). A hard link where the file system
allows one: a copy of the window program with its debugging data is close
to a gigabyte, and several tests at once would fill a small disk."""
import os
import shutil


def place_program(program, target):
    """`program` at `target`, linked where it can be, else copied."""
    source = os.path.realpath(program)
    try:
        os.link(source, target)
    except OSError:
        shutil.copy2(source, target)
    return target
