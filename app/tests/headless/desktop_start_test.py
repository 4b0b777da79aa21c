"""What a start of `harvel --headless` does to the desktop session, in a
private HOME: an autostart entry of this program without "/startup" is
written again with it (and desktop-file-validate accepts it), and a browser
registration of a removed copy is repaired once in the background through
the harvel-nmhost beside the program, a recording stand-in here; a
portable copy, one in a temporary folder and an off-screen run repair
nothing.

Usage: desktop_start_test.py HARVEL_PROGRAM"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile

import harvel_instance
from checks import check, finish, wait_for
from program_copy import place_program

HARVEL = sys.argv[1]

STAND_IN = """#!/bin/sh
echo "$1" >> "$(dirname "$0")/record"
echo com.harvel.host: nothing to repair
"""


def copy_of_harvel(parent, name):
    """The program copied into a folder of its own with a stand-in host."""
    folder = os.path.join(parent, name)
    os.makedirs(folder)
    program = os.path.join(folder, "harvel")
    place_program(HARVEL, program)
    host = os.path.join(folder, "harvel-nmhost")
    with open(host, "w") as file:
        file.write(STAND_IN)
    os.chmod(host, 0o755)
    return program


def record(program):
    path = os.path.join(os.path.dirname(program), "record")
    if not os.path.exists(path):
        return ""
    with open(path) as file:
        return file.read()


def home_with_broken_setup(parent, name, program):
    """A HOME whose autostart entry lacks the switch and whose Chromium
    registration names a removed copy."""
    home = os.path.join(parent, name)
    config = os.path.join(home, ".config")
    os.makedirs(os.path.join(config, "autostart"))
    entry = os.path.join(config, "autostart", "harvel.desktop")
    with open(entry, "w") as file:
        file.write(f'[Desktop Entry]\nType=Application\nName=Harvel\nExec="{program}"\n')
    hosts = os.path.join(config, "chromium", "NativeMessagingHosts")
    os.makedirs(hosts)
    with open(os.path.join(hosts, "com.harvel.host.json"), "w") as file:
        file.write('{"name": "com.harvel.host", "path": "/nowhere/removed/harvel-nmhost", "type": "stdio"}')
    return home, entry, {"HOME": home, "XDG_CONFIG_HOME": config, "XDG_DATA_HOME": os.path.join(home, ".local", "share")}


def run_once(program, data, **extra):
    instance = harvel_instance.Instance(program, data, **extra)
    return instance


def installed_copy_repairs(outside, inside):
    program = copy_of_harvel(outside, "installed")
    _, entry, paths = home_with_broken_setup(inside, "home-installed", program)
    data = os.path.join(inside, "data-installed")
    instance = run_once(program, data, **paths)
    wait_for("the repair's log line", lambda: "browser integration set up: " in harvel_instance.log_text(data))
    instance.end(signal.SIGTERM)
    check("the stand-in ran once with --repair", record(program), "--repair\n")
    log = harvel_instance.log_text(data)
    check("the outcome logged once", log.count("browser integration set up: com.harvel.host: nothing to repair"), 1)
    check("no failure logged", "browser integration not set up" in log, False)
    with open(entry) as file:
        text = file.read()
    check("the entry has the switch", f'Exec="{program}" /startup' in text, True)
    check("the entry logged", log.count("startup entry written again, to start in the notification area"), 1)
    validated = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
    check("desktop-file-validate accepts it", (validated.returncode, validated.stdout), (0, ""))


def no_repair(name, outside, inside, make_copy_in, **more):
    program = copy_of_harvel(make_copy_in, name)
    if name == "portable":
        os.makedirs(os.path.join(os.path.dirname(program), "data"))
    _, entry, paths = home_with_broken_setup(inside, "home-" + name, program)
    data = os.path.join(inside, "data-" + name)
    instance = run_once(program, data, **paths, **more)
    # The list answers once the start, and so the check, is behind it.
    wait_for("an answer", lambda: instance.ask(query="list").startswith("{"))
    instance.end(signal.SIGTERM)
    check(f"{name}: the stand-in recorded nothing", record(program), "")
    log = harvel_instance.log_text(data)
    check(f"{name}: no outcome logged", "browser integration set up" in log or "browser integration not set up" in log,
          False)
    return log, entry


def main():
    cache = os.path.join(os.path.expanduser("~"), ".cache")
    os.makedirs(cache, exist_ok=True)
    outside = tempfile.mkdtemp(prefix="harvel-desktop-test-", dir=cache)
    inside = tempfile.mkdtemp(prefix="harvel-desktop-test-")
    try:
        installed_copy_repairs(outside, inside)
        log, _ = no_repair("temporary", outside, inside, inside)
        check("temporary: the warning", "browser integration: not set up, this copy runs from a temporary folder ("
              in log, True)
        no_repair("portable", outside, inside, outside)
        _, entry = no_repair("offscreen", outside, inside, outside, QRV_OFFSCREEN="1")
        with open(entry) as file:
            check("offscreen: the user's entry is left alone", "/startup" in file.read(), False)
    finally:
        shutil.rmtree(outside, True)
        shutil.rmtree(inside, True)
    finish()


main()
