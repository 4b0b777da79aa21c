"""harvel-nmhost's registration in a throw-away home: the six manifests in
the browsers' folders, a second run that writes nothing, a manifest equal
as JSON left alone, repair of a moved host (and, as root, removal where the
machine's registration works), the refusals of copies in a temporary or
unpacked folder and of a portable copy, and unregistration.

Usage: registration_test.py HARVEL_NMHOST"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

from checks import check, environment, finish
from outside_temp import copy_outside_temporary_folders
from program_copy import place_program

HOST = copy_outside_temporary_folders(sys.argv[1])
# A safety net for a host that hangs, not a measure of speed.
RUN_LIMIT = 60
NAME = "com.harvel.host.json"
CHROMIUM_FOLDERS = [".config/google-chrome/NativeMessagingHosts", ".config/chromium/NativeMessagingHosts",
                    ".config/microsoft-edge/NativeMessagingHosts",
                    ".config/BraveSoftware/Brave-Browser/NativeMessagingHosts",
                    ".config/vivaldi/NativeMessagingHosts"]
FIREFOX_FOLDER = ".mozilla/native-messaging-hosts"
MACHINE_FOLDERS = ["/etc/opt/chrome/native-messaging-hosts", "/etc/chromium/native-messaging-hosts",
                   "/etc/opt/edge/native-messaging-hosts", "/usr/lib/mozilla/native-messaging-hosts"]
TEMPORARY_REFUSAL = ("harvel-nmhost: {} is a temporary folder, deleted once it quits (an archive run without "
                     "extracting it first): browser integration is not registered. Extract Harvel to a folder of "
                     "its own and run it from there\n")


def chromium_text(program):
    return ('{\n  "allowed_origins": [\n    "chrome-extension://mmbfekheofkoajkfelfhkfiakijcpjlo/"\n  ],\n'
            '  "description": "Harvel",\n  "name": "com.harvel.host",\n'
            f'  "path": {json.dumps(program)},\n  "type": "stdio"\n}}')


def firefox_text(program):
    return ('{\n  "allowed_extensions": [\n    "browser-extension@harvel.org"\n  ],\n'
            '  "description": "Harvel",\n  "name": "com.harvel.host",\n'
            f'  "path": {json.dumps(program)},\n  "type": "stdio"\n}}')


def run(home, *arguments, program=HOST):
    env = environment(HOME=home)
    env.pop("XDG_CONFIG_HOME", None)
    done = subprocess.run([program, *arguments], capture_output=True, env=env, timeout=RUN_LIMIT)
    return done.returncode, done.stdout.decode(), done.stderr.decode()


def files(home):
    return [os.path.join(home, folder, NAME) for folder in CHROMIUM_FOLDERS + [FIREFOX_FOLDER]]


def stamps(paths):
    return [(os.stat(p).st_ino, os.stat(p).st_mtime_ns) for p in paths]


def contents(paths):
    found = []
    for path in paths:
        with open(path) as file:
            found.append((file.read(), oct(os.stat(path).st_mode & 0o777)))
    return found


def expected_contents(program):
    return [(chromium_text(program), "0o644")] * 5 + [(firefox_text(program), "0o644")]


def copy_of_host(folder):
    os.makedirs(folder, exist_ok=True)
    copy = os.path.join(folder, "harvel-nmhost")
    place_program(HOST, copy)
    return copy


def register_and_unregister(home):
    paths = files(home)
    code, out, err = run(home, "--register")
    check("register: result", (code, err), (0, ""))
    check("register: report", out, "registered com.harvel.host for Chrome, Edge, Brave, Helium and the other Chromium "
          f"browsers ({paths[0]}), and for Firefox, Zen and its other forks ({paths[5]})\n")
    check("register: the six files", contents(paths), expected_contents(HOST))
    before = stamps(paths)
    check("register again: result", run(home, "--register")[0], 0)
    check("register again: nothing written", stamps(paths), before)

    # Equal as JSON though laid out otherwise: left alone; a changed value:
    # written over.
    with open(paths[1], "w") as file:
        json.dump(dict(reversed(list(json.loads(chromium_text(HOST)).items()))), file)
    with open(paths[2], "w") as file:
        file.write(chromium_text(HOST).replace('"Harvel"', '"Other"'))
    kept = stamps(paths[1:2])
    run(home, "--register")
    check("register: an equal manifest is kept", stamps(paths[1:2]), kept)
    check("register: a different manifest is rewritten", contents(paths[2:3]), expected_contents(HOST)[2:3])

    check("repair: nothing broken", run(home, "--repair"), (0, "com.harvel.host: nothing to repair\n", ""))

    check("unregister", run(home, "--unregister"), (0, "unregistered com.harvel.host\n", ""))
    check("unregister: files and their empty folders gone",
          [os.path.exists(os.path.dirname(p)) for p in paths], [False] * 6)


def repair_of_a_moved_host(home, outside):
    paths = files(home)
    moved = copy_of_host(os.path.join(outside, "moved"))
    check("repair: the copy registers", run(home, "--register", program=moved)[0], 0)
    os.remove(moved)
    code, out, err = run(home, "--repair")
    lines = [f"{p}: Some(ProgramGone({json.dumps(moved)})), now {p}\n" for p in paths]
    check("repair: a moved host's files rewritten", (code, out, err), (0, "".join(lines), ""))
    check("repair: the files name this host", contents(paths), expected_contents(HOST))
    run(home, "--unregister")


def repair_where_the_machine_works(home, outside):
    """As root only: the machine's folders are the system's."""
    paths = files(home)
    check("all users: register", run(home, "--register", "--all-users")[0], 0)
    machine = [os.path.join(folder, NAME) for folder in MACHINE_FOLDERS]
    check("all users: the machine's files", contents(machine),
          [(chromium_text(HOST), "0o644")] * 3 + [(firefox_text(HOST), "0o644")])
    moved = copy_of_host(os.path.join(outside, "moved-again"))
    run(home, "--register", program=moved)
    os.remove(moved)
    code, out, _ = run(home, "--repair")
    broken = f"Some(ProgramGone({json.dumps(moved)}))"
    removed = [f"{p}: {broken}, removed (the computer's works)\n" for p in paths[0:3]]
    rewritten = [f"{p}: {broken}, now {p}\n" for p in paths[3:5]]
    check("all users: repair", (code, out),
          (0, "".join(removed + rewritten) + f"{paths[5]}: {broken}, removed (the computer's works)\n"))
    run(home, "--unregister")
    check("all users: unregister", run(home, "--unregister", "--all-users")[0], 0)
    check("all users: the machine's files gone", [os.path.exists(p) for p in machine], [False] * 4)


def refusals(home, outside):
    temporary = copy_of_host(os.path.join(tempfile.mkdtemp(dir=home), "copy"))
    unpacked = copy_of_host(os.path.join(outside, "7zO1234ABCD"))
    portable = copy_of_host(os.path.join(outside, "portable"))
    os.makedirs(os.path.join(outside, "portable", "data"))
    for name, program, refusal in [
        ("a temporary folder", temporary, TEMPORARY_REFUSAL.format(os.path.dirname(temporary))),
        ("an unpacked archive", unpacked, TEMPORARY_REFUSAL.format(os.path.dirname(unpacked))),
        ("a portable copy", portable, "harvel-nmhost: portable mode: browser integration is not registered "
                                      "(nothing is written outside its folder); install Harvel to use it\n"),
    ]:
        for mode in ("--register", "--repair"):
            check(f"{name}: {mode} refused", run(home, mode, program=program), (1, "", refusal))
    check("refusals: nothing written", [os.path.exists(p) for p in files(home)], [False] * 6)


def main():
    # Copies that must not count as temporary lie beside the host program.
    outside = tempfile.mkdtemp(prefix="registration-", dir=os.path.dirname(HOST))
    try:
        with tempfile.TemporaryDirectory() as home:
            register_and_unregister(home)
            repair_of_a_moved_host(home, outside)
            if os.geteuid() == 0:
                repair_where_the_machine_works(home, outside)
            refusals(home, outside)
    finally:
        shutil.rmtree(outside)
    finish()


main()
