"""The console's automation commands as a user runs them: the built
harvel-cli against the endpoint stand-in answering from a script, against a
python3 listener that knows the token (a close without a line, 3 s of
silence), against a stale ipc.json, and against a real `harvel --headless`.

Usage: automation_commands_test.py HARVEL_CLI IPC_ENDPOINT HARVEL"""
import json
import os
import signal
import socket
import subprocess
import sys
import tempfile
import time

from checks import check, environment, finish

CLI, ENDPOINT, HARVEL = sys.argv[1:4]
PEERS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "ipc", "tests", "peers")


def cli(data, *arguments):
    done = subprocess.run([CLI, *arguments], env=environment(data), capture_output=True, timeout=60)
    return done.returncode, done.stdout.decode(), done.stderr.decode()


def wait_for(path):
    for _ in range(1000):
        if os.path.exists(path) and os.path.getsize(path) > 0:
            return
        time.sleep(0.01)
    raise RuntimeError(f"{path} never appeared")


QR = "\u2588\u2580\u2584 \u2588\n\u2584\u2584\u2584\u2584\u2584\n"


def pairing(code, urls=("https://a.example:8463",)):
    return json.dumps({"code": code, "minutes": 10, "urls": list(urls), "qr": QR})


# (arguments, the window's scripted answer, exit code, standard output,
#  standard error, the request the window was handed)
ENDPOINT_CASES = [
    (["status"], "ok", 0, "ok\n", "", {"query": "list"}),
    (["pause", "3", "7", "3"], "denied", 0, "denied\n", "", {"action": "pause", "ids": [3, 7, 3]}),
    (["start", "1"], "gone", 0, "gone\n", "", {"action": "start", "ids": [1]}),
    (["remove", "2"], "timeout", 0, "timeout\n", "", {"action": "remove", "ids": [2]}),
    # without --password no password member goes
    (["extract", "6", "8"], "ok", 0, "ok\n", "", {"action": "extract", "ids": [6, 8]}),
    # partly done: exit 0, the skipped ids told on standard error
    (["delete", "5", "4"], '{"done":[5],"skipped":[{"id":4,"why":"running: pause it first"}]}', 0,
     '{"done":[5],"skipped":[{"id":4,"why":"running: pause it first"}]}\n',
     "download 4 skipped: running: pause it first\n", {"action": "delete", "ids": [5, 4]}),
    # nothing done: the command line's failure code
    (["delete", "70"], '{"done":[],"skipped":[{"id":70,"why":"no such download"}]}', 1,
     '{"done":[],"skipped":[{"id":70,"why":"no such download"}]}\n', "download 70 skipped: no such download\n",
     {"action": "delete", "ids": [70]}),
    (["--json", "pause", "70"], '{"done":[],"skipped":[{"id":70,"why":"not running"}]}', 1,
     '{"done":[],"skipped":[{"id":70,"why":"not running"}]}\n', "", {"action": "pause", "ids": [70]}),
    # a refusal is a sentence on standard error, its line under --json
    (["status"], '{"error":"the automation API is off (harvel-cli api on)","code":"api-off"}', 1,
     "", "Error: the automation API is off (harvel-cli api on)\n", {"query": "list"}),
    (["--json", "pause", "9"], '{"error":"no such thing"}', 1, '{"error":"no such thing"}\n', "",
     {"action": "pause", "ids": [9]}),
    # "code" that is no text: not an error answer, so the answer stands
    (["start", "9"], '{"error":"x","code":7}', 0, '{"error":"x","code":7}\n', "", {"action": "start", "ids": [9]}),
    (["api", "on"], '{"api":true}', 0, '{"api":true}\n', "", {"api": True}),
    (["api", "off"], '{"api":false}', 0, '{"api":false}\n', "", {"api": False}),
    (["pair"], pairing("12345678", ("https://a.example:8463", "http://192.168.1.9:8463")), 0,
     QR + "\nOpen https://a.example:8463  or  http://192.168.1.9:8463 on the phone (or scan the code above),\n"
     "then enter the code 1234 5678 (it works once, for 10 minutes).\n", "", {"pair": True}),
    (["--json", "pair"], pairing("1234"), 0,
     QR + "\nOpen https://a.example:8463 on the phone (or scan the code above),\n"
     "then enter the code 1234  (it works once, for 10 minutes).\n", "", {"pair": True}),
    (["pair"], pairing("123"), 0,
     QR + "\nOpen https://a.example:8463 on the phone (or scan the code above),\n"
     "then enter the code   (it works once, for 10 minutes).\n", "", {"pair": True}),
    # a character across the fourth byte leaves both groups empty
    (["pair"], pairing("123\u00e945"), 0,
     QR + "\nOpen https://a.example:8463 on the phone (or scan the code above),\n"
     "then enter the code   (it works once, for 10 minutes).\n", "", {"pair": True}),
    (["pair"], '{"error":"the remote control isn\'t listening (Options \u2192 Remote)","code":"remote-off"}', 1, "",
     "the remote control isn't listening (Options \u2192 Remote)\n", {"pair": True}),
    (["pair"], json.dumps({"error": "busy", "code": "1234", "minutes": 10, "urls": ["u"], "qr": ""}), 1, "", "busy\n",
     {"pair": True}),
    (["pair"], "ok", 1, "", "Error: unexpected answer (expected value at line 1 column 1): ok\n", {"pair": True}),
    (["pair"], '{"code":"1234","urls":[],"qr":""}', 1, "",
     'Error: unexpected answer (missing field `minutes` at line 1 column 33): {"code":"1234","urls":[],"qr":""}\n',
     {"pair": True}),
    (["--json", "pair"], '{"code":"1","minutes":1,"urls":[],"qr":""} {}', 1,
     '{"error":"unexpected answer (trailing characters at line 1 column 44): {\\"code\\":\\"1\\",\\"minutes\\":1,'
     '\\"urls\\":[],\\"qr\\":\\"\\"} {}"}\n', "", {"pair": True}),
]


def against_the_endpoint(folder):
    data = os.path.join(folder, "endpoint", "data")
    script = os.path.join(folder, "answers")
    with open(script, "w") as file:
        file.write("".join(case[1] + "\n" for case in ENDPOINT_CASES))
    log = open(os.path.join(folder, "endpoint.log"), "w+")
    endpoint = subprocess.Popen([ENDPOINT, "--answers", script], env=environment(data), stdout=log,
                                stderr=subprocess.STDOUT)
    try:
        wait_for(os.path.join(data, "ipc.json"))
        for arguments, answer, code, out, err, _ in ENDPOINT_CASES:
            check(f"{arguments} answered {answer!r}", cli(data, *arguments), (code, out, err))
    finally:
        endpoint.terminate()
        endpoint.wait(timeout=30)
    log.seek(0)
    # The stand-in prints every member, unset ones as null, false or [];
    # `api` is the one flag that may be unset.
    handed = [{key: value for key, value in json.loads(line).items()
               if value is not None and value != [] and (value is not False or key == "api")}
              for line in log.read().splitlines() if line.startswith("{")]
    check("the requests the window was handed, members and all", handed, [case[5] for case in ENDPOINT_CASES])


def write_endpoint_file(data, port, token):
    os.makedirs(data, mode=0o700, exist_ok=True)
    path = os.path.join(data, "ipc.json")
    descriptor = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
    with os.fdopen(descriptor, "w") as file:
        json.dump({"port": port, "token": token, "pid": os.getpid()}, file)


def not_running(data):
    return f"Harvel isn't running with the data folder {data} ("


def against_a_listener_that_closes_or_stays_silent(folder):
    data = os.path.join(folder, "listener", "data")
    token = "t" * 64
    listener = subprocess.Popen([sys.executable, os.path.join(PEERS, "fake_listener.py"), token, "(close)", "(close)",
                                 "(silent)"], stdout=subprocess.PIPE, text=True)
    try:
        port = int(listener.stdout.readline().split()[1])
        write_endpoint_file(data, port, token)
        check("status, closed without a line", cli(data, "status"), (0, "\n", ""))
        check("pair, closed without a line", cli(data, "pair"),
              (1, "", "Error: unexpected answer (EOF while parsing a value at line 1 column 0): \n"))
        code, out, err = cli(data, "status")
        check("status, no answer within the wait",
              (code, out, err.startswith("Error: " + not_running(data) + "refused: ")), (1, "", True))
    finally:
        listener.kill()
        listener.wait()


def with_nobody_at_the_port(folder):
    data = os.path.join(folder, "stale", "data")
    holder = socket.socket()
    holder.bind(("127.0.0.1", 0))
    port = holder.getsockname()[1]
    holder.close()
    write_endpoint_file(data, port, "s" * 64)
    refused = (not_running(data) + "not running: Connection refused (os error 111)); name the folder it runs with "
               "by --data DIR or QRV_DATA_DIR")
    for arguments in (["status"], ["pause", "1"], ["pair"], ["api", "on"]):
        check(f"{arguments} with a stale ipc.json", cli(data, *arguments), (1, "", f"Error: {refused}\n"))
    check("--json status with a stale ipc.json", cli(data, "--json", "status"),
          (1, json.dumps({"error": refused}, separators=(",", ":")) + "\n", ""))
    empty = os.path.join(folder, "empty")
    code, out, err = cli(empty, "status")
    check("status without ipc.json", (code, out, err.startswith("Error: " + not_running(empty) + "not running: ")),
          (1, "", True))
    # --data wins over QRV_DATA_DIR, before or after the command word.
    for arguments in (["--data", data, "status"], ["status", "--data", data], ["--data=" + data, "status"]):
        code, out, err = cli(empty, *arguments)
        check(f"{arguments}: the folder looked in", err.startswith("Error: " + not_running(data)), True)
    check("--data given twice", cli(empty, "--data", data, "status", "--data", data)[0], 2)


def against_a_running_harvel(folder):
    data = os.path.join(folder, "headless", "data")
    harvel = subprocess.Popen([HARVEL, "--headless", "--data", data, "--downloads", os.path.join(data, "dl")],
                              env=environment(data), stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        harvel.stdout.readline()  # the remote's state: the loop runs from then on
        api_off = "Error: the automation API is off (harvel-cli api on)\n"
        api_off_line = '{"error":"the automation API is off (harvel-cli api on)","code":"api-off"}\n'
        check("status before api on", cli(data, "status"), (1, "", api_off))
        check("--json status before api on", cli(data, "--json", "status"), (1, api_off_line, ""))
        check("pause before api on", cli(data, "pause", "1"), (1, "", api_off))
        check("api on", cli(data, "api", "on"), (0, '{"api":true}\n', ""))
        code, out, err = cli(data, "status")
        listed = json.loads(out)
        check("status after api on", (code, err, list(listed), listed["downloads"]),
              (0, "", ["downloads", "speed", "queues", "categories", "free"], []))
        # each id once; none done is a failure
        skipped = [{"id": n, "why": "no such download"} for n in (3, 7)]
        check("pause 3 7 3", cli(data, "pause", "3", "7", "3"),
              (1, json.dumps({"done": [], "skipped": skipped}, separators=(",", ":")) + "\n",
               "download 3 skipped: no such download\ndownload 7 skipped: no such download\n"))
        check("pair without the remote", cli(data, "pair"),
              (1, "", "the remote control isn't listening (Options \u2192 Remote)\n"))
        check("api off", cli(data, "api", "off"), (0, '{"api":false}\n', ""))
        check("status after api off", cli(data, "status"), (1, "", api_off))
    finally:
        harvel.send_signal(signal.SIGTERM)
        harvel.communicate(timeout=60)
    code, out, err = cli(data, "status")
    check("status once harvel has stopped", (code, out, err.startswith("Error: " + not_running(data) + "not running: ")),
          (1, "", True))


def the_help_tells_the_exit_status(folder):
    for command in ("pause", "start", "remove", "delete"):
        code, out, _ = cli(folder, command, "--help")
        check(f"{command} --help tells a partly done command's exit status",
              (code, "Exit status: 0 when at least one id was done" in " ".join(out.split()),
               "1 when none was" in " ".join(out.split())), (0, True, True))


def main():
    with tempfile.TemporaryDirectory() as folder:
        for test in (the_help_tells_the_exit_status, against_the_endpoint, against_a_listener_that_closes_or_stays_silent, with_nobody_at_the_port,
                     against_a_running_harvel):
            test(folder)
    finish()


main()
