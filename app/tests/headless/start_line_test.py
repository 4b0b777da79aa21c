"""What `harvel` makes of its command line, driven as a user types it: help,
version and refused lines end before any file is made; a line of which
nothing is read says so; adds the running instance refuses are answered with
the refusal on the channel and by a second start, and logged as refused;
what loading set aside reaches standard error; the remote's line shows only
when QRV_REMOTE=off asks for it.

Usage: start_line_test.py HARVEL_PROGRAM"""
import json
import os
import signal
import socket
import subprocess
import sys
import tempfile

import harvel_instance
from checks import check, environment, finish

HARVEL = sys.argv[1]
USAGE_END = "For more information, try '--help'.\n"

# A .torrent of one 1-byte file whose piece no peer has: taken, never finished.
ONE_FILE_TORRENT = (b"d8:announce22:http://127.0.0.1:9/ann4:infod6:lengthi1e4:name5:x.bin"
                    b"12:piece lengthi16384e6:pieces20:" + bytes(20) + b"ee")


def run(arguments, data=None, **extra):
    done = subprocess.run([HARVEL] + arguments, env=environment(data, **extra), capture_output=True, text=True,
                          timeout=60)
    return done.returncode, done.stdout, done.stderr


def Instance(data, *more, **extra):
    return harvel_instance.Instance(HARVEL, data, *more, **extra)


def fresh_home(folder, name):
    home = os.path.join(folder, name)
    os.makedirs(home)
    return home, {"HOME": home, "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
                  "XDG_CONFIG_HOME": os.path.join(home, ".config")}


def everything_under(folder):
    found = []
    for root, folders, files in os.walk(folder):
        found += [os.path.relpath(os.path.join(root, name), folder) for name in folders + files]
    return sorted(found)


# (arguments, exit code, what standard output starts with, what standard
#  error starts with, what standard error ends with)
LINES = [
    (["--help"], 0, "Harvel, a download manager.\n\nUsage: harvel ", "", ""),
    (["--headless", "--help"], 0, "Harvel, a download manager.\n\nUsage: harvel ", "", ""),
    (["-d", "http://127.0.0.1:9/a", "--help"], 0, "Harvel, a download manager.", "", ""),
    (["--version"], 0, "harvel 0.5.3 (", "", ""),
    (["--headless", "-V"], 0, "harvel 0.5.3 (", "", ""),
    (["--bogus"], 2, "", "error: unknown option '--bogus'\n\nUsage: harvel ", USAGE_END),
    (["--headless", "--bogus"], 2, "", "error: unknown option '--bogus'\n\nUsage: harvel ", USAGE_END),
    (["--download", "/tmp/x"], 2, "", "error: unknown option '--download'\n", USAGE_END),
    (["--headless", "-d", "http://127.0.0.1:9/a"], 2, "", "error: unknown option '-d'\n", USAGE_END),
    (["--headless", "http://127.0.0.1:9/a"], 2, "", "error: unexpected argument 'http://127.0.0.1:9/a'", USAGE_END),
    (["--headless", "--data"], 2, "", "error: a value is required for '--data' but none was supplied\n", USAGE_END),
    # A switch that ends the line without its value is a usage error.
    (["-d"], 2, "", "error: a value is required for '-d' but none was supplied\n\nUsage: harvel ", USAGE_END),
    (["-s", "/P"], 2, "", "error: a value is required for '/P' but none was supplied\n", USAGE_END),
    (["-d", "http://127.0.0.1:9/a", "-f"], 2, "", "error: a value is required for '-f' but none was supplied\n",
     USAGE_END),
    (["--show"], 2, "", "error: a value is required for '--show' but none was supplied\n", USAGE_END),
    (["http://127.0.0.1:9/a.bin"], 2, "",
     "nothing to do with: http://127.0.0.1:9/a.bin; add an address with harvel -d URL\n", ""),
    (["plain", "b.txt", "/updates"], 2, "",
     "nothing to do with: plain b.txt /updates; add an address with harvel -d URL\n", ""),
]


def lines_that_end_before_any_file(folder):
    for at, (arguments, code, out, err_start, err_end) in enumerate(LINES):
        home, paths = fresh_home(folder, f"home-{at}")
        got_code, got_out, got_err = run(arguments, **paths)
        name = " ".join(arguments)
        check(f"{name}: exit code", got_code, code)
        check(f"{name}: standard output", got_out.startswith(out) and bool(out or not got_out), True)
        check(f"{name}: standard error starts", got_err[:len(err_start)], err_start)
        check(f"{name}: standard error ends", got_err.endswith(err_end), True)
        check(f"{name}: nothing made in a fresh HOME", everything_under(home), [])
    _, out, _ = run(["--help"])
    for said in ("-d URL", "-p FOLDER", "-f NAME", "--data DIR", "$QRV_DATA_DIR", "--downloads DIR",
                 "the phone\n                   remote serves HTTPS there"):
        check(f"the help names {said!r}", said in out, True)


def the_switches_are_read_as_the_running_instance_reads_them(folder):
    data = os.path.join(folder, "grammar")
    instance = Instance(data)
    check("a start-up switch in another spelling", run(["--D", "http://127.0.0.1:9/a.bin", "/A"], data), (0, "", ""))
    check("a switch's value that looks like an option", run(["-d", "--bogus"], data)[0], 1)
    check("an unrecognised plain word beside a switch is skipped", run(["-s", "extra"], data), (0, "", ""))
    run(["/exit"], data)
    instance.end()


REFUSED_ADDS = [
    ("file:///etc/passwd", "not an address Harvel downloads"),
    ("javascript:alert(1)", "not an address Harvel downloads"),
    ("data:text/plain,hello", "not an address Harvel downloads"),
    ("", "the address is empty"),
    ("   ", "the address is empty"),
    ("http://127.0.0.1:9/a\r\nHost: elsewhere", "the address holds a control character"),
    # Cut at the NUL it would be another address than the one given.
    ("http://127.0.0.1:9/tiny.bin\u0000evil", "the address holds a control character"),
    ("http://127.0.0.1:9/a\tb", "the address holds a control character"),
    ("http://127.0.0.1:9/a\x7fb", "the address holds a control character"),
    # A C1 control (NEL) and the direction controls, which make a name show
    # other than it reads.
    ("http://127.0.0.1:9/tiny.bin\u0085evil", "the address holds a control character"),
    ("http://127.0.0.1:9/\u202Egnp.exe", "the address holds a control character"),
    ("http://127.0.0.1:9/a\u2066b", "the address holds a control character"),
    # A line separator forges a line wherever the address is quoted; an
    # invisible character makes a look-alike of another address.
    ("http://127.0.0.1:9/a\u2028b", "the address holds a control character"),
    ("http://127.0.0.1:9/a\u2029b", "the address holds a control character"),
    ("http://exa\u200Bmple.com/a.bin", "the address holds an invisible character"),
    ("http://example.com/a\u200Fb", "the address holds an invisible character"),
    ("http://example.com/\uFEFFa.bin", "the address holds an invisible character"),
    ("http://example.com/a\u2064b", "the address holds an invisible character"),
    ("http://127.0.0.1:9/a b", "not an address Harvel downloads"),
    ("not a url", "not an address Harvel downloads"),
    ("http:///x", "the address has no host"),
    ("https://user@/x", "the address has no host"),
    ("http:/x", "the address has no host"),
]


def listed_ids(instance):
    instance.ask(api=True)
    return [row["id"] for row in json.loads(instance.ask(query="list"))["downloads"]]


def refused_adds_are_answered_with_their_refusal(folder):
    data = os.path.join(folder, "refused")
    instance = Instance(data)
    for address, why in REFUSED_ADDS:
        check(f"the channel's answer to {address!r}", json.loads(instance.ask(url=address)),
              {"error": why, "code": "unsupported"})
    for name in ("tiny\u0085evil.bin", "gnp\u202E.exe", "a\u2066b.bin", "a\nb.bin", "a\u2028b.bin"):
        check(f"the channel's answer to the name {name!r}",
              json.loads(instance.ask(url="http://127.0.0.1:9/tiny.bin", name=name)),
              {"error": "the name holds a control character", "code": "unsupported"})
    check("the list after the refusals", listed_ids(instance), [])
    for address, why in (("not a url", "not an address Harvel downloads"), ("http:///x", "the address has no host"),
                         ("http://127.0.0.1:9/a\tb", "the address holds a control character")):
        check(f"harvel -d {address!r}", run(["-d", address], data),
              (1, "", f"Error: Harvel didn't add the address: {why}\n"))
    torrent = os.path.join(folder, "x.torrent")
    with open(torrent, "wb") as file:
        file.write(ONE_FILE_TORRENT)
    # A torrent is taken at once; its look-up ends in the log.
    check("a .torrent file is taken", run([torrent], data), (0, "", ""))
    check("a magnet is taken", instance.ask(url="magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567"),
          "ok\n")
    check("an add that is made is answered ok", instance.ask(url="http://127.0.0.1:9/file.bin"), "ok\n")
    check("harvel -d of an address it takes", run(["-d", "http://127.0.0.1:9/other.bin", "-a"], data), (0, "", ""))
    # The magnet is a row before its answer; the .torrent's row follows its
    # look-up, now or later.
    check("the list after the adds holds the magnet's row and both addresses'", len(listed_ids(instance)) >= 3,
          True)
    run(["/exit"], data)
    instance.end()
    with open(os.path.join(data, "logs", "qrv.log"), errors="replace") as log:
        logged = log.read()
    check("the log says refused", "headless: refused: the address has no host" in logged, True)
    check("no refusal is logged as added", "added: {\"error\"" in logged, False)


def the_load_report_reaches_standard_error(folder):
    data = os.path.join(folder, "damaged")
    harvel_instance.prepared_list(HARVEL, data, lambda listed: None)
    with open(os.path.join(data, "downloads.json"), "w") as file:
        file.write('{"version": 1, "items": [')
    instance = Instance(data)
    run(["/exit"], data)
    code, _, err = instance.end()
    check("the damaged list's start", code, 0)
    check("what loading set aside is on standard error", err.strip() != "", True)
    with open(os.path.join(data, "logs", "qrv.log"), errors="replace") as log:
        logged = log.read()
    check("and in the log", err.strip().splitlines()[0] in logged if err.strip() else False, True)


DESKTOP_ENTRY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "packaging",
                             "harvel.desktop")


def launcher_line(dropped):
    """The desktop entry's Exec line as a launcher expands it for the
    `dropped` addresses and files (the field codes freedesktop.org's desktop
    entries use; a deprecated or unknown one expands to nothing)."""
    with open(DESKTOP_ENTRY) as entry:
        exec_line = next(line[len("Exec="):].strip() for line in entry if line.startswith("Exec="))
    words = []
    for word in exec_line.split():
        if word in ("%U", "%F"):
            words += dropped
        elif word in ("%u", "%f"):
            words += dropped[:1]
        elif not word.startswith("%"):
            words.append(word)
    return words


def the_desktop_entry_passes_nothing_the_program_refuses(folder):
    data = os.path.join(folder, "launcher")
    instance = Instance(data)
    for dropped in ([], ["http://127.0.0.1:9/dropped.bin"], ["/tmp/a.txt", "https://127.0.0.1:9/b.zip"]):
        words = launcher_line(dropped)
        check(f"the entry runs harvel ({dropped})", words[:1], ["harvel"])
        code, _, err = run(words[1:], data)
        check(f"the entry's line for {dropped}: accepted", (code, err), (0, ""))
    run(["/exit"], data)
    instance.end()


def the_remote_line_shows_only_when_asked(folder):
    data = os.path.join(folder, "remote-on")
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
    instance = Instance(data, "--listen", "127.0.0.1", "--port", str(port), QRV_REMOTE="on")
    check("a request handed over", run(["/exit"], data)[0], 0)
    code, out, _ = instance.end()
    check("a remote that is on says where it listens",
          (code, out.startswith(f"The remote control listens at: https://127.0.0.1:{port}/\n")), (0, True))


def main():
    with tempfile.TemporaryDirectory() as folder:
        for test in (lines_that_end_before_any_file, the_switches_are_read_as_the_running_instance_reads_them,
                     refused_adds_are_answered_with_their_refusal, the_load_report_reaches_standard_error,
                     the_desktop_entry_passes_nothing_the_program_refuses, the_remote_line_shows_only_when_asked):
            test(folder)
    finish()


main()
