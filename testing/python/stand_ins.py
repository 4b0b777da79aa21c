"""Stand-ins for the desktop's programs that a window test puts first on
PATH: an xdg-open that only records what it is handed, and a zenity that
answers every file request from a file, or one that records each call."""
import os
import shutil
import stat

RECORDING_ZENITY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "ui", "pickers", "tests",
                                "bus", "zenity")


def recording_opener(bin_folder):
    """An xdg-open in `bin_folder` appending each of its argument lists as a
    line to the file named by $XDG_OPEN_RECORD."""
    os.makedirs(bin_folder, exist_ok=True)
    opener = os.path.join(bin_folder, "xdg-open")
    with open(opener, "w") as file:
        file.write("#!/bin/sh\necho \"$@\" >> \"$XDG_OPEN_RECORD\"\n")
    os.chmod(opener, stat.S_IRWXU)
    return opener


def answering_zenity(bin_folder):
    """A zenity in `bin_folder` that prints the file named by
    $ZENITY_ANSWER_FILE as the picked path."""
    os.makedirs(bin_folder, exist_ok=True)
    zenity = os.path.join(bin_folder, "zenity")
    with open(zenity, "w") as file:
        file.write("#!/bin/sh\ncat \"$ZENITY_ANSWER_FILE\"\n")
    os.chmod(zenity, stat.S_IRWXU)
    return zenity


def recording_zenity(bin_folder):
    """The pickers' recording zenity in `bin_folder`: each call's arguments
    appended as a JSON list to $ZENITY_RECORD, answered with $ZENITY_ANSWER
    or, with none, cancelled."""
    os.makedirs(bin_folder, exist_ok=True)
    zenity = os.path.join(bin_folder, "zenity")
    shutil.copyfile(RECORDING_ZENITY, zenity)
    os.chmod(zenity, stat.S_IRWXU)
    return zenity
