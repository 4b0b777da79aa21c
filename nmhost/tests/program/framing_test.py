"""harvel-nmhost driven as a browser drives it: frames of a 4-byte length
in the machine's byte order and a body, on its standard input and output.
The length limit and skipped bodies, the ends of input, the caller check,
the message dispatch against the endpoint stand-in (relayed requests and
video asks, a look-up answer too long for a browser), the marker
extension-seen, and a reader that is gone before the answer.

Usage: framing_test.py HARVEL_NMHOST IPC_ENDPOINT"""
import json
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile

from checks import check, environment, fail, finish
from ipc_stand_in import Endpoint
from program_copy import place_program

HOST, ENDPOINT = sys.argv[1:3]
MIB = 1024 * 1024
# A safety net for a host that hangs, not a measure of speed.
RUN_LIMIT = 60
EXTENSION_ID = "mmbfekheofkoajkfelfhkfiakijcpjlo"
FIREFOX_ID = "browser-extension@harvel.org"
CHROMIUM_CALLER = [f"chrome-extension://{EXTENSION_ID}/"]
FIREFOX_CALLER = ["/home/u/.mozilla/native-messaging-hosts/com.harvel.host.json", FIREFOX_ID]
FIREFOX_UA = "Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0"
CHROME_UA = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0 Safari/537.36"


def frame(body):
    if isinstance(body, dict):
        body = json.dumps(body).encode()
    return struct.pack("=I", len(body)) + body


def frames_of(output):
    """The answers, and whatever follows the last whole frame."""
    answers = []
    while len(output) >= 4:
        (length,) = struct.unpack("=I", output[:4])
        if len(output) < 4 + length:
            break
        answers.append(json.loads(output[4:4 + length]))
        output = output[4 + length:]
    return answers, output


def run(data, stdin, arguments=CHROMIUM_CALLER):
    done = subprocess.run([HOST, *arguments], input=stdin, capture_output=True, env=environment(data),
                          timeout=RUN_LIMIT)
    answers, rest = frames_of(done.stdout)
    if rest:
        fail("stdout holds only frames", f"{len(rest)} bytes after the last frame")
    return done.returncode, answers, done.stderr.decode()


def too_large(length):
    return {"ok": False, "error": f"a message of {length} bytes", "why": "too-large"}


NOT_DOWNLOADABLE = {"ok": False, "error": "not an http(s) or ftp(s) URL", "why": "refused"}
HELLO = b'{"hello":true}'


def settings(answer):
    """A greeting's answer, told by its members."""
    return answer.get("ok") is True and answer.get("version") == "0.5.3" and answer.get("videoLookup") is True


def framing(folder):
    data = os.path.join(folder, "framing")
    # name, input, answers (a dict or a test), exit code, standard error
    cases = [
        ("exactly the limit, then one byte over",
         frame(HELLO + b" " * (MIB - len(HELLO))) + struct.pack("=I", MIB + 1) + b"x" * (MIB + 1) + frame(b"{}"),
         [settings, too_large(MIB + 1), NOT_DOWNLOADABLE], 0, ""),
        ("a too-large length whose body ends early", struct.pack("=I", 5_000_000) + b"x" * 100,
         [too_large(5_000_000)], 0, ""),
        ("an end after two length bytes", frame(b"{}") + b"\x05\x00", [NOT_DOWNLOADABLE], 0, ""),
        ("an end inside a body", struct.pack("=I", 10) + b'{"a', [], 1,
         "harvel-nmhost: failed to fill whole buffer\n"),
        ("length zero", frame(b"") + frame(b"{}"), [lambda a: a["ok"] is False and a["why"] == "refused",
                                                    NOT_DOWNLOADABLE], 0, ""),
        ("text after the value", frame(b"{} x"), [lambda a: a["why"] == "refused" and "column" in a["error"]], 0, ""),
        ("an array of the wrong shape", frame(b"[1]"), [lambda a: a["why"] == "refused"], 0, ""),
        ("a greeting with a look-up gets the settings", frame({"hello": True, "videoLookup": {"page": "https://a.example/"}}),
         [settings], 0, ""),
        ("a download address of another scheme", frame({"url": "file:///etc/passwd"}), [NOT_DOWNLOADABLE], 0, ""),
        ("a notice", frame({"declined": {"why": "file-type", "site": "a.example", "name": "x.zip"}}),
         [{"ok": True}], 0, ""),
        ("a poll without a token", frame({"videoPoll": {"token": "   "}}),
         [{"ok": True, "lookup": {"state": "gone"}}], 0, ""),
        ("a pick with a token too long", frame({"videoPick": {"token": "t" * 129, "choice": 1}}),
         [{"ok": True, "lookup": {"state": "use-window"}}], 0, ""),
    ]
    for name, stdin, expected, code, stderr in cases:
        got_code, answers, got_stderr = run(data, stdin)
        check(f"{name}: exit code", got_code, code)
        check(f"{name}: standard error", got_stderr, stderr)
        check(f"{name}: answers", len(answers), len(expected))
        for answer, want in zip(answers, expected):
            if callable(want):
                if not want(answer):
                    fail(name, f"unexpected answer {answer!r}")
            else:
                check(f"{name}: answer", answer, want)


def callers(folder):
    data = os.path.join(folder, "callers")
    refused = "refusing caller {}: not the Harvel extension"
    cases = [
        ([], 1, "harvel-nmhost: " + refused.format("[]") + "\n"),
        (CHROMIUM_CALLER, 0, ""),
        (CHROMIUM_CALLER + ["--parent-window=0"], 0, ""),
        (FIREFOX_CALLER, 0, ""),
        (["chrome-extension://" + "a" * 32 + "/"], 1,
         "harvel-nmhost: " + refused.format('["chrome-extension://' + "a" * 32 + '/"]') + "\n"),
        ([FIREFOX_ID, "/path"], 1, "harvel-nmhost: " + refused.format(f'["{FIREFOX_ID}", "/path"]') + "\n"),
        (["--all-users", "--register"], 1,
         "harvel-nmhost: " + refused.format('["--all-users", "--register"]') + "\n"),
        (["--Register"], 1, "harvel-nmhost: " + refused.format('["--Register"]') + "\n"),
        (['a"b\\c\td'], 1, "harvel-nmhost: " + refused.format('["a\\"b\\\\c\\td"]') + "\n"),
        (["--safari"], 1, "harvel-nmhost: --safari: Safari runs only on macOS\n"),
        (["--package-manifests"], 1,
         "harvel-nmhost: --package-manifests: packages run harvel-nmhost --register --all-users instead\n"),
    ]
    for arguments, code, stderr in cases:
        got_code, answers, got_stderr = run(data, frame(HELLO), arguments)
        check(f"caller {arguments}: exit code", got_code, code)
        check(f"caller {arguments}: standard error", got_stderr, stderr)
        check(f"caller {arguments}: answers", len(answers), 1 if code == 0 else 0)
    # A person asking what the host is gets an answer, not a refusal.
    for arguments, starts in ((["--help"], "harvel-nmhost: the browsers' native-messaging host of Harvel."),
                              (["-h"], "harvel-nmhost: the browsers' native-messaging host of Harvel."),
                              (["--version"], "harvel-nmhost 0.5.3\n"), (["-V"], "harvel-nmhost 0.5.3\n")):
        done = subprocess.run([HOST, *arguments], capture_output=True, env=environment(data), timeout=RUN_LIMIT)
        check(f"{arguments} answers", (done.returncode, done.stdout.decode().startswith(starts), done.stderr),
              (0, True, b""))


def relayed(folder):
    lookup_answer = {"state": "ready", "token": "t1", "title": "A film",
                     "choices": [{"label": "720p", "ext": "mp4"}]}
    huge = {"state": "failed", "reason": "x", "message": "m" * (2 * MIB)}
    endpoint = Endpoint(ENDPOINT, folder, "relay", [json.dumps(lookup_answer), json.dumps(huge), "timeout"])
    lookup = {"videoLookup": {"page": "https://v.example/watch", "title": "  A film  "}, "userAgent": CHROME_UA}
    messages = [
        {"url": "https://files.example/a.zip", "referrer": "https://files.example/", "userAgent": CHROME_UA},
        {"hideSite": "   ", "showSite": " v.example "},
        {"openOptions": True, "page": "General"},
        {"openOptions": True, "page": "general"},
        {"showDownload": "ftp://files.example/b.iso", "url": "ftp://files.example/b.iso"},
        lookup, lookup, lookup,
    ]
    code, answers, stderr = run(endpoint.data, b"".join(frame(m) for m in messages))
    handed = endpoint.stop()
    check("relay: exit code", (code, stderr), (0, ""))
    check("relay: answers", answers[:5], [{"ok": True}] * 5)
    # A choice always names its size and whether it is sound only.
    lookup_answer["choices"][0].update(size=None, audio=False)
    check("relay: a look-up's answer", answers[5:6], [{"ok": True, "lookup": lookup_answer}])
    replaced = answers[6] if len(answers) > 6 else {}
    size = re.fullmatch(r"an answer of (\d+) bytes", replaced.get("error", ""))
    check("relay: an answer too long for a browser", (replaced.get("why"), bool(size) and int(size[1]) > 2 * MIB),
          ("too-large", True))
    check("relay: harvel's timeout", answers[7:8], [{"ok": True, "lookup": {"state": "busy"}}])
    wanted = [
        {"url": "https://files.example/a.zip", "referer": "https://files.example/", "user_agent": CHROME_UA},
        {"panel_show_site": "v.example"},
        {"show": "options:panels"},
        {"show": "options:general"},
        {"url": "ftp://files.example/b.iso"},
    ] + [{"video_lookup": {"address": "https://v.example/watch", "title": "A film"}, "user_agent": CHROME_UA,
          "startup": True}] * 3
    check("relay: requests handed to harvel", [strip_empty(r) for r in handed], wanted)


def strip_empty(request):
    return {k: (strip_empty(v) if isinstance(v, dict) else v) for k, v in request.items()
            if v is not None and v != [] and v is not False}


def marker(folder):
    data = os.path.join(folder, "marker")
    path = os.path.join(data, "extension-seen")

    def hello(agent, version):
        run(data, frame({"hello": True, "userAgent": agent, "v": version}))
        with open(path, encoding="utf-8") as file:
            stat = os.stat(path)
            return file.read(), (stat.st_ino, stat.st_mtime_ns)

    text, first = hello(FIREFOX_UA, "1.0")
    check("marker: a first message creates it", text, "Mozilla Firefox\t1.0\n")
    text, again = hello(FIREFOX_UA, "1.0")
    check("marker: the same pair leaves it untouched", again, first)
    text, _ = hello(CHROME_UA, "1.0")
    check("marker: a second browser adds a line", text, "Mozilla Firefox\t1.0\nGoogle Chrome\t1.0\n")
    text, _ = hello(FIREFOX_UA, "1.1")
    check("marker: a new version moves the line to the end", text, "Google Chrome\t1.0\nMozilla Firefox\t1.1\n")


def reader_gone(folder):
    data = os.path.join(folder, "gone")
    host = subprocess.Popen([HOST, *CHROMIUM_CALLER], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, env=environment(data))
    host.stdout.close()
    host.stdin.write(frame(HELLO))
    host.stdin.close()
    code = host.wait(timeout=RUN_LIMIT)
    stderr = host.stderr.read().decode()
    host.stderr.close()
    check("a reader gone before the answer: exit code", code, 1)
    check("a reader gone before the answer: standard error", stderr, "harvel-nmhost: Broken pipe\n")


def started_harvel_outlives_the_host(folder):
    """A browser ends its host by its process group; the harvel that the
    host started keeps running."""
    data = os.path.join(folder, "started")
    beside = tempfile.mkdtemp(prefix="started-", dir=os.path.dirname(os.path.realpath(HOST)))
    try:
        host = os.path.join(beside, "harvel-nmhost")
        place_program(HOST, host)
        pid_file = os.path.join(folder, "stub.pid")
        stub = os.path.join(beside, "stub-harvel")
        with open(stub, "w") as file:
            file.write(f"#!/bin/sh\necho $$ > '{pid_file}'\nexec '{os.path.realpath(ENDPOINT)}'\n")
        os.chmod(stub, 0o755)
        with open(os.path.join(beside, "app-path"), "w") as file:
            file.write(stub)
        process = subprocess.Popen([host, *CHROMIUM_CALLER], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   env=environment(data), start_new_session=True)
        process.stdin.write(frame({"url": "https://files.example/a.zip"}))
        process.stdin.flush()
        answers, _ = frames_of(process.stdout.read(4 + len(b'{"ok":true}')))
        check("a started harvel: the download taken", answers, [{"ok": True}])
        os.killpg(process.pid, signal.SIGKILL)
        process.wait(timeout=RUN_LIMIT)
        with open(pid_file) as file:
            stub_pid = int(file.read())
        try:
            os.kill(stub_pid, 0)
            alive = True
        except ProcessLookupError:
            alive = False
        check("a started harvel outlives its host's process group", alive, True)
        if alive:
            os.kill(stub_pid, signal.SIGTERM)
    finally:
        shutil.rmtree(beside)


def main():
    with tempfile.TemporaryDirectory() as folder:
        started_harvel_outlives_the_host(folder)
        framing(folder)
        callers(folder)
        relayed(folder)
        marker(folder)
        reader_gone(folder)
    finish()


main()
