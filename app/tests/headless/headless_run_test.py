"""The built `harvel` without a window, driven as a user and the other
programs drive it: it starts, answers on the channel, stops on signals and
on `harvel /exit` with the list saved, keeps its own settings out of the
list file, refuses a second instance and bad ports, makes every folder of
its data folder 0700 (torrents/, files/, session/ among them), and a
windowed start hands its request over or says why not.

Usage: headless_run_test.py HARVEL_PROGRAM"""
import fcntl
import json
import os
import signal
import stat
import subprocess
import sys
import tempfile
import time

import harvel_instance
from checks import check, environment, finish, wait_for

HARVEL = sys.argv[1]
STOPPED_LINE = "Stopping: the list is saved.\n"

# A .torrent of one 1-byte file whose piece no peer has: taken, never finished.
ONE_FILE_TORRENT = (b"d8:announce22:http://127.0.0.1:9/ann4:infod6:lengthi1e4:name5:x.bin"
                    b"12:piece lengthi16384e6:pieces20:" + bytes(20) + b"ee")


def run(arguments, data=None, **extra):
    # No window opens here, whatever display the run has: the window's own
    # tests are ui/host's.
    env = environment(data, **extra)
    env.pop("DISPLAY", None)
    done = subprocess.run([HARVEL] + arguments, env=env, capture_output=True, text=True, timeout=60)
    return done.returncode, done.stdout, done.stderr


def Instance(data, *more, **extra):
    return harvel_instance.Instance(HARVEL, data, *more, **extra)


def saved_settings(data):
    with open(os.path.join(data, "downloads.json")) as file:
        return json.load(file)


def find_setting(record, name):
    if isinstance(record, dict):
        if name in record:
            return record[name]
        for value in record.values():
            found = find_setting(value, name)
            if found is not None:
                return found
    return None


def mode(path):
    return stat.S_IMODE(os.stat(path).st_mode)


def folder_modes(data, aside):
    """Each folder under `data`, but the one named `aside`, with its mode."""
    modes = {}
    for root, folders, _ in os.walk(data):
        if root == data and aside in folders:
            folders.remove(aside)
        modes[os.path.relpath(root, data)] = oct(mode(root))
    return modes


def starts_answers_and_stops_on_signals(folder):
    for number, name in ((signal.SIGINT, "SIGINT"), (signal.SIGTERM, "SIGTERM"), (signal.SIGHUP, "SIGHUP")):
        data = os.path.join(folder, name, "a", "data")
        instance = Instance(data)
        check(f"{name}: the remote's state", instance.first_line, "The remote control is off (QRV_REMOTE=off).\n")
        check(f"{name}: a request is taken", instance.ask(url="http://127.0.0.1:9/file.bin"), "ok\n")
        for path, wanted in ((data, 0o700), (os.path.join(folder, name, "a"), 0o700),
                             (os.path.join(data, "ipc.json"), 0o600), (os.path.join(data, "instance.lock"), 0o600)):
            check(f"{name}: mode of {os.path.relpath(path, folder)}", oct(mode(path)), oct(wanted))
        code, out, err = instance.end(number)
        check(f"{name}: mode of the list file", oct(mode(os.path.join(data, "downloads.json"))), oct(0o600))
        check(f"{name}: exit code", code, 0)
        check(f"{name}: the stop is told", out.endswith(STOPPED_LINE), True)
        check(f"{name}: the list file is whole", isinstance(saved_settings(data), dict), True)


def an_updates_leftover_is_removed_by_the_instance(folder):
    for arguments in (["--headless"], []):
        data = os.path.join(folder, "updates-" + str(len(arguments)))
        os.makedirs(os.path.join(data, "updates", "inner"))
        open(os.path.join(data, "updates", "inner", "setup.bin"), "w").close()
        if arguments:
            Instance(data).end(signal.SIGTERM)
        else:
            run(arguments, data)
        check(f"the updates folder after a start with {arguments}", os.path.exists(os.path.join(data, "updates")),
              False)


def a_hangup_under_nohup_leaves_it_running(folder):
    data = os.path.join(folder, "nohup")
    instance = Instance(data, ignore_hangup=True)
    instance.process.send_signal(signal.SIGHUP)
    check("after SIGHUP under nohup it still answers", instance.ask(url="http://127.0.0.1:9/x"), "ok\n")
    code, out, _ = instance.end(signal.SIGTERM)
    check("under nohup SIGTERM still stops it", (code, out.endswith(STOPPED_LINE)), (0, True))


def its_own_settings_stay_out_of_the_list_file(folder):
    data = os.path.join(folder, "overrides")
    # The windowed program's defaults, which two runs must leave as they are.
    defaults = {"remote_on": False, "remote_port": 8463, "remote_listen": "", "language_asked": True,
                "show_start_dialog": True, "show_complete": True}
    for more in ((), ("--port", "9011", "--listen", " 127.0.0.1 ")):
        code, _, _ = Instance(data, *more, QRV_REMOTE="on").end(signal.SIGTERM)
        check(f"the run with {more} stops", code, 0)
        stored = saved_settings(data)
        for name, value in defaults.items():
            check(f"after the run with {more}: stored {name}", find_setting(stored, name), value)


def exit_from_a_second_start_stops_it(folder):
    data = os.path.join(folder, "exit")
    instance = Instance(data)
    check("a second window-less start", run(["--headless", "--data", data])[0::2],
          (1, f"Another Harvel uses the data folder {data}.\n"))
    check("a windowed start hands over an address", run(["/d", "http://127.0.0.1:9/a.bin"], data), (0, "", ""))
    check("--data names the instance to hand over to",
          run(["--data", data, "/d", "http://127.0.0.1:9/b.bin"]), (0, "", ""))
    work = os.path.join(folder, "elsewhere")
    os.makedirs(work, exist_ok=True)
    with open(os.path.join(work, "x.torrent"), "wb") as file:
        file.write(ONE_FILE_TORRENT)
    done = subprocess.run([HARVEL, "x.torrent"], env=environment(data), capture_output=True, text=True, cwd=work,
                          timeout=60)
    # Taken over (made absolute): its look-up reads it from the given path.
    check("a relative .torrent is handed over", (done.returncode, done.stderr), (0, ""))
    torrents = os.path.join(data, "torrents")
    wait_for("the torrent is kept in torrents/files and its session in torrents/session",
             lambda: all(os.path.isdir(os.path.join(torrents, name)) for name in ("files", "session")))
    check("every folder the program made in the data folder is 0700 (the downloads folder aside)",
          {name: folder_mode for name, folder_mode in folder_modes(data, "dl").items() if folder_mode != oct(0o700)},
          {})
    check("harvel /exit", run(["/exit"], data), (0, "", ""))
    code, out, _ = instance.end()
    check("the instance stops after /exit", (code, out.endswith(STOPPED_LINE)), (0, True))


def refusals_are_one_sentence_and_code_1(folder):
    data = os.path.join(folder, "refusals")
    for value in ("0", "-1", "65536", "84a3"):
        check(f"port {value}", run(["--headless", "--data", data, "--port", value]),
              (1, "", f"Not a port: {value}\n"))
    blocker = os.path.join(folder, "a-file")
    open(blocker, "w").close()
    code, _, err = run(["--headless", "--data", os.path.join(blocker, "data")])
    check("a data folder under a file", (code, err.startswith(f"The data folder {blocker}/data can't be used: ")),
          (1, True))
    locked_out = os.path.join(folder, "lock-is-a-folder")
    os.makedirs(os.path.join(locked_out, "instance.lock"))
    check("a lock file that can't be opened", run(["--headless", "--data", locked_out]),
          (1, "", f"The data folder {locked_out} can't be used: instance.lock: Is a directory\n"))
    check("a windowed start with a lock file that can't be opened", run(["/d", "http://127.0.0.1:9/a.bin"], locked_out),
          (1, "", f"Error: no usable data folder: {locked_out}/instance.lock: Is a directory\n"))
    code, _, err = run(["--headless", "--data", data, "--downloads", os.path.join(blocker, "dl")])
    check("a downloads folder under a file",
          (code, err.startswith(f"The downloads folder {blocker}/dl can't be used: ")), (1, True))


def windowed_starts_without_an_instance(folder):
    data = os.path.join(folder, "windowed")
    check("exit without an instance", run(["/exit"], data), (0, "", ""))
    check("a windowed start without a display takes the lock, then lets it go", run([], data),
          (1, "", "Error: the native event loop failed: no X display (DISPLAY is not set)\n"
                  "Run harvel --headless to download without a window.\n"))
    blocker = os.path.join(folder, "windowed-file")
    open(blocker, "w").close()
    code, _, err = run([], os.path.join(blocker, "data"))
    check("a windowed start without a usable data folder",
          (code, err.startswith(f"Error: no usable data folder: {blocker}/data: ")), (1, True))
    # An instance that holds the lock but never answers.
    os.makedirs(data, exist_ok=True)
    with open(os.path.join(data, "instance.lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
        code, _, err = run(["/d", "http://127.0.0.1:9/a.bin"], data)
    check("a hand-over nobody takes", (code, err.startswith("Error: Harvel is running but didn't take the request: ")),
          (1, True))


def main():
    with tempfile.TemporaryDirectory() as folder:
        for test in (starts_answers_and_stops_on_signals, a_hangup_under_nohup_leaves_it_running,
                     an_updates_leftover_is_removed_by_the_instance,
                     its_own_settings_stay_out_of_the_list_file, exit_from_a_second_start_stops_it,
                     refusals_are_one_sentence_and_code_1, windowed_starts_without_an_instance):
            test(folder)
    finish()


main()
