"""harvel-mcp driven by a scripted stdio client, for what an MCP client
library never sends: every revision in "initialize", stateless requests
with and without their inline keys, "server/discover", "ping" in both eras,
the end of input before and after "initialize", long, BOM and CRLF lines,
every row of the method table, and the tools against the endpoint stand-in
answering from a script (the requests each tool sends, member for member,
and how the program's answers are read). The input schemas are checked by
python3-jsonschema.

Usage: mcp_stdio_test.py HARVEL_MCP IPC_ENDPOINT HARVEL"""
import json
import os
import select
import signal
import subprocess
import sys
import tempfile

import jsonschema

import harvel_instance
import ipc_stand_in
from checks import check, environment, finish

MCP, ENDPOINT, HARVEL = sys.argv[1:4]
# A safety net for a server that hangs, not a measure of speed.
READ_LIMIT = 30
REVISION_KEY = "io.modelcontextprotocol/protocolVersion"
CAPABILITIES_KEY = "io.modelcontextprotocol/clientCapabilities"
REVISIONS = ["2024-11-05", "2025-03-26", "2025-06-18", "2025-11-25", "2026-07-28"]
STATELESS = {REVISION_KEY: "2026-07-28", CAPABILITIES_KEY: {}}
INSTRUCTIONS = (
    "Controls Harvel, the download manager running on this computer. list_downloads shows its downloads with their "
    "ids; pause_downloads, resume_downloads and remove_downloads act on those ids, and extract_downloads extracts "
    "finished archives, with their password when one is needed; add_download adds an address "
    "(http, https, ftp, ftps or a magnet link); start_queue starts the main download queue. Listing and acting on "
    "downloads needs the app's automation API, which the user turns on with `harvel-cli api on`. Sizes and speeds "
    "are in bytes and bytes per second.")
NOT_RUNNING = "Harvel isn't running. Ask the user to start it, then try again. (not running: "


class Server:
    def __init__(self, data, *arguments):
        self.process = subprocess.Popen([MCP, *arguments], env=environment(data), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE)
        self.buffer = b""
        self.next_id = 100

    def raw(self, data):
        self.process.stdin.write(data)
        self.process.stdin.flush()

    def send(self, message):
        self.raw(json.dumps(message).encode() + b"\n")

    def request(self, method, params=None, meta=None, id=None):
        if id is None:
            self.next_id += 1
            id = self.next_id
        message = {"jsonrpc": "2.0", "id": id, "method": method}
        if params is not None or meta is not None:
            message["params"] = dict(params or {})
            if meta is not None:
                message["params"]["_meta"] = meta
        self.send(message)
        return id

    def line(self):
        while b"\n" not in self.buffer:
            ready, _, _ = select.select([self.process.stdout], [], [], READ_LIMIT)
            if not ready:
                raise RuntimeError("harvel-mcp did not answer")
            chunk = os.read(self.process.stdout.fileno(), 1 << 16)
            if not chunk:
                return None
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return line.decode()

    def answer(self):
        line = self.line()
        return None if line is None else json.loads(line)

    def ask(self, method, params=None, meta=None):
        id = self.request(method, params, meta)
        answer = self.answer()
        if answer is None or answer.get("id") != id:
            raise RuntimeError(f"{method}: answer {answer!r} is not for request {id}")
        return answer

    def initialize(self, revision="2025-06-18"):
        answer = self.ask("initialize", {"protocolVersion": revision, "capabilities": {},
                                         "clientInfo": {"name": "script", "version": "1"}})
        self.send({"jsonrpc": "2.0", "method": "notifications/initialized"})
        return answer

    def call(self, tool, arguments=None):
        params = {"name": tool}
        if arguments is not None:
            params["arguments"] = arguments
        return self.ask("tools/call", params)["result"]

    def close(self):
        self.process.stdin.close()
        rest = self.process.stdout.read()
        err = self.process.stderr.read().decode()
        code = self.process.wait(timeout=60)
        self.buffer += rest
        return code, err


def tool_text(result):
    return result["content"][0]["text"], result["isError"]


def run(arguments, stdin=b""):
    done = subprocess.run([MCP, *arguments], input=stdin, capture_output=True, timeout=60)
    return done.returncode, done.stdout.decode(), done.stderr.decode()


REPOSITORY = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))


def command_line():
    help_line = ("harvel-mcp: Harvel's MCP server, for AI assistants. The assistant starts it and talks to it on stdin "
                 "and stdout.\n\nUsage: harvel-mcp [--data DIR]\n")
    check("--version with a second word", run(["--version", "more"]), (0, "harvel-mcp 0.5.3\n", ""))
    check("-V", run(["-V"]), (0, "harvel-mcp 0.5.3\n", ""))
    for words in (["--help"], ["-h"], ["--data", "/nowhere", "--help"]):
        code, out, err = run(words)
        check(f"help for {words}", (code, out.startswith(help_line), "--data DIR" in out, err), (0, True, True, ""))
    _, out, _ = run(["--help"])
    named = [word.strip(".,;:()`'\"") for word in out.split() if word.endswith((".md", ".json", ".txt"))]
    check("the help names no file the repository lacks",
          [name for name in named if not os.path.exists(os.path.join(REPOSITORY, name))], [])
    for words, said in ((["-v"], "harvel-mcp: unknown argument '-v'\n"),
                        (["--version=1"], "harvel-mcp: unknown argument '--version=1'\n"),
                        (["--data"], "harvel-mcp: a value is required for '--data DIR' but none was supplied\n")):
        code, out, err = run(words)
        check(f"{words} refused", (code, out, err.startswith(said), "Usage: harvel-mcp [--data DIR]" in err),
              (2, "", True, True))


def ends_of_input(data):
    code, out, err = run([], b'{"jsonrpc":"2.0","id":1,"method":"ping"}\n')
    check("ping, then the input closes before initialize", (code, out, err.startswith("Error: ")),
          (1, '{"id":1,"jsonrpc":"2.0","result":{}}\n', True))
    code, out, err = run([])
    check("the input closes at once", (code, out, err.startswith("Error: ")), (1, "", True))
    server = Server(data)
    server.initialize()
    check("the input closes after initialize", server.close(), (0, ""))
    server = Server(data)
    server.send({"jsonrpc": "2.0", "method": "notifications/initialized"})
    code, err = server.close()
    check("a notification before initialize", (code, err.startswith("Error: ")), (1, True))
    server = Server(data)
    server.send({"jsonrpc": "2.0", "id": 4, "result": {}})
    code, err = server.close()
    check("a response before initialize", (code, err.startswith("Error: ")), (1, True))


def revisions(data):
    cases = [(revision, revision) for revision in REVISIONS[:4]] + [
        ("2026-07-28", "2025-11-25"), ("2099-01-01", "2025-11-25"), ("2024-01-01", "2025-11-25"), (None, "2025-11-25")]
    server = Server(data)
    for asked, answered in cases:
        params = {"capabilities": {}, "clientInfo": {"name": "script", "version": "1"}}
        if asked:
            params["protocolVersion"] = asked
        result = server.ask("initialize", params)["result"]
        check(f"initialize asking for {asked}", result, {
            "protocolVersion": answered, "capabilities": {"tools": {}},
            "serverInfo": {"name": "harvel", "version": "0.5.3"}, "instructions": INSTRUCTIONS})
    server.close()


def before_initialize(data):
    server = Server(data)
    check("ping before initialize", server.ask("ping"), {"jsonrpc": "2.0", "id": server.next_id, "result": {}})
    check("tools/list before initialize without _meta", server.ask("tools/list")["error"], {
        "code": -32602, "message": "request _meta is missing or has malformed required fields: "
                                   f"{REVISION_KEY}, {CAPABILITIES_KEY}"})
    check("tools/list with only the revision key", server.ask("tools/list", meta={REVISION_KEY: "2026-07-28"})["error"],
          {"code": -32602, "message": f"request _meta is missing or has malformed required fields: {CAPABILITIES_KEY}"})
    check("a malformed capabilities key",
          server.ask("tools/list", meta={REVISION_KEY: "2026-07-28", CAPABILITIES_KEY: 3})["error"]["code"], -32602)
    check("an unknown inline revision before initialize",
          server.ask("tools/list", meta={REVISION_KEY: "2027-01-01", CAPABILITIES_KEY: {}})["error"], {
              "code": -32022, "message": "Unsupported protocol version",
              "data": {"requested": "2027-01-01", "supported": REVISIONS}})
    discovered = server.ask("server/discover", meta=STATELESS)["result"]
    check("server/discover before initialize", discovered, {
        "supportedVersions": REVISIONS, "capabilities": {"tools": {}},
        "serverInfo": {"name": "harvel", "version": "0.5.3"}, "instructions": INSTRUCTIONS})
    check("the server still waits for initialize", server.initialize()["result"]["protocolVersion"], "2025-06-18")
    check("ends well after that", server.close(), (0, ""))


def stateless_start(data):
    server = Server(data)
    names = [tool["name"] for tool in server.ask("tools/list", meta=STATELESS)["result"]["tools"]]
    check("tools/list as the first request, stateless", len(names), 7)
    check("then a request without the inline keys", server.ask("tools/list")["error"]["code"], -32602)
    check("stateless ping", server.ask("ping", meta=STATELESS)["error"], {"code": -32601, "message": "ping"})
    check("a stateless start ends well", server.close(), (0, ""))


METHOD_TABLE = [
    ("prompts/list", {"result": {"prompts": []}}),
    ("resources/list", {"result": {"resources": []}}),
    ("resources/templates/list", {"result": {"resourceTemplates": []}}),
    ("completion/complete", {"result": {"completion": {"values": []}}}),
] + [(method, {"error": {"code": -32601, "message": method}}) for method in (
    "prompts/get", "resources/read", "resources/subscribe", "resources/unsubscribe", "subscriptions/listen",
    "logging/setLevel", "tasks/get", "tasks/update", "tasks/cancel", "no/such-method")]


def method_table(data):
    server = Server(data)
    server.initialize()
    for method, expected in METHOD_TABLE:
        answer = server.ask(method)
        answer.pop("jsonrpc")
        answer.pop("id")
        check(f"method {method}", answer, expected)
    tools = server.ask("tools/list")["result"]
    check("tools/list without a cursor", list(tools), ["tools"])
    check("tools in name order", [tool["name"] for tool in tools["tools"]],
          ["add_download", "extract_downloads", "list_downloads", "pause_downloads", "remove_downloads",
           "resume_downloads", "start_queue"])
    check("server/discover after initialize without _meta", server.ask("server/discover")["error"]["code"], -32602)
    check("server/discover with the keys", server.ask("server/discover", meta=STATELESS)["result"]["supportedVersions"],
          REVISIONS)
    check("an inline revision outside the five", server.ask("tools/list", meta={
        REVISION_KEY: "2027-01-01", CAPABILITIES_KEY: {}})["error"]["data"]["supported"], REVISIONS)
    check("ping under the stateless revision", server.ask("ping", meta=STATELESS)["error"],
          {"code": -32601, "message": "ping"})
    check("a plain ping", server.ask("ping")["result"], {})
    check("an older inline revision", server.ask("ping", meta={REVISION_KEY: "2025-03-26"})["result"], {})
    check("tools/call of an unknown tool", server.ask("tools/call", {"name": "format_disk"})["error"],
          {"code": -32602, "message": "tool not found"})
    server.close()


def transport(data):
    server = Server(data)
    server.initialize()
    parse_error = {"jsonrpc": "2.0", "id": None, "error": {"code": -32700, "message": "Parse error"}}
    server.raw(b"this is no JSON\n")
    check("a line that is no JSON", server.answer(), parse_error)
    server.raw(b"[" * 200 + b"]" * 200 + b"\n")
    check("JSON nested beyond the limit", server.answer(), parse_error)
    server.raw(b'{"jsonrpc":"2.0","id":7}\n')
    check("JSON that is no JSON-RPC message", server.answer(),
          {"jsonrpc": "2.0", "id": 7, "error": {"code": -32600, "message": "Invalid request"}})
    server.raw(b'{"id":8,"method":"ping"}\n')
    check("no jsonrpc member", server.answer()["error"], {"code": -32600, "message": "Invalid request"})
    server.raw(b"[1,2]\n")
    check("a batch", server.answer(), {"jsonrpc": "2.0", "id": None,
                                       "error": {"code": -32600, "message": "Invalid request"}})
    # 60 MB: answered as a request too large, and the ping after it served.
    long_line = b'{"jsonrpc":"2.0","id":9,"method":"ping","params":{"pad":"' + b"x" * (60 * 1000 * 1000) + b'"}}\n'
    server.raw(long_line + b'{"jsonrpc":"2.0","id":10,"method":"ping"}\n')
    check("a 60 MB line", server.answer(),
          {"jsonrpc": "2.0", "id": None,
           "error": {"code": -32600, "message": "Invalid request: the line is longer than 16 MiB"}})
    check("then ping", server.answer(), {"jsonrpc": "2.0", "id": 10, "result": {}})
    server.raw(b'\xef\xbb\xbf{"jsonrpc":"2.0","id":11,"method":"ping"}\n')
    check("a line with a byte-order mark", server.answer(), {"jsonrpc": "2.0", "id": 11, "result": {}})
    server.raw(b'{"jsonrpc":"2.0","id":"c","method":"ping"}\r\n')
    check("a CRLF line, keys sorted and compact", server.line(), '{"id":"c","jsonrpc":"2.0","result":{}}')
    check("after it all, the end is clean", server.close(), (0, ""))


class Endpoint(ipc_stand_in.Endpoint):
    def __init__(self, folder, name, answers):
        super().__init__(ENDPOINT, folder, name, answers)


def row(id, file, status="Complete", url=None, **more):
    base = {"id": id, "file": file, "url": url or f"http://127.0.0.1/{file}", "path": f"/dl/{file}",
            "status": status, "size": 10, "downloaded": 10, "speed": 0, "added": "Jan 02 03:04:05 2026",
            "category": "General"}
    base.update(more)
    return base


def listing(rows, speed=0):
    return json.dumps({"downloads": rows, "speed": speed, "queues": [], "categories": [], "free": None})


ADDED = '{"id":1,"pending":false}'
ACTED = '{"done":[],"skipped":[]}'
API_OFF_ANSWER = '{"error":"the automation API is off (harvel-cli api on)","code":"api-off"}'
API_OFF_TEXT = ("Harvel's automation API is off. Ask the user to turn it on once with `harvel-cli api on` (it stays on), "
                "then try again.")

ROWS = [row(1, "a.iso", "Complete"), row(5, "b.bin", "Downloading", speed=3), row(3, "c.txt", "Error", error="gone"),
        row(4, "d.zip", "Complete", url="http://mirror/ISO/d.zip")]


def written(rows):
    out = []
    for given in rows:
        value = dict(given)
        value.setdefault("size", None)
        value.setdefault("added", None)
        value.setdefault("category", "")
        out.append(dict(sorted(value.items())))
    return out


def listed(rows, matching, speed=0):
    return json.dumps({"downloads": written(rows), "matching": matching, "speed": speed}, separators=(",", ":"))


# (tool, arguments, the window's answer or None when the tool asks for no
#  reply, the request handed to the window or None when none is sent,
#  the result's text, isError)
TOOL_CASES = [
    ("list_downloads", None, listing(ROWS, 3), {"query": "list"},
     listed([ROWS[1], ROWS[3], ROWS[2], ROWS[0]], 4, 3), False),
    ("list_downloads", {"status": "  complete "}, listing(ROWS), {"query": "list"},
     listed([ROWS[3], ROWS[0]], 2), False),
    ("list_downloads", {"status": "   ", "limit": 1}, listing(ROWS), {"query": "list"}, listed([ROWS[1]], 4), False),
    ("list_downloads", {"search": "ISO"}, listing(ROWS), {"query": "list"}, listed([ROWS[3], ROWS[0]], 2), False),
    ("list_downloads", {"limit": 0, "status": None, "search": None}, listing(ROWS), {"query": "list"},
     listed([], 4), False),
    ("list_downloads", {"status": "done"}, listing(ROWS), {"query": "list"},
     'Unknown status "done": use one of ["Queued", "Downloading", "Stopped", "Complete", "Error"].', True),
    ("list_downloads", None, '{"downloads":[],"speed":0}', {"query": "list"}, listed([], 0), False),
    ("list_downloads", None, '{"downloads":[[2,"f","u","p","Queued",null,0,0,null]],"speed":0}', {"query": "list"},
     listed([{"id": 2, "file": "f", "url": "u", "path": "p", "status": "Queued", "downloaded": 0, "speed": 0}], 1),
     False),
    ("list_downloads", None, '{"downloads":[[2,"f","u","p","Queued",null,0,0]],"speed":0}', {"query": "list"},
     "unreadable answer: invalid length 8, expected struct DownloadInfo with 11 elements at line 1 column 47", True),
    ("list_downloads", None, '{"downloads":[{"id":1,"file":"f","url":"u","path":"p","status":"Queued",'
     '"downloaded":0,"speed":0,"more":{"x":[1]}}],"speed":0}', {"query": "list"},
     listed([{"id": 1, "file": "f", "url": "u", "path": "p", "status": "Queued", "downloaded": 0, "speed": 0}], 1),
     False),
    ("list_downloads", None, '{"downloads":[{"id":1,"file":"f","url":"u","path":"p","status":"Queued",'
     '"downloaded":0,"speed":0,"category":null}],"speed":0}', {"query": "list"},
     "unreadable answer: invalid type: null, expected a string at line 1 column 112", True),
    ("list_downloads", None, '{"downloads":[{"id":1,"file":"f","url":"u","path":"p","status":"Queued",'
     '"downloaded":0,"speed":0,"size":-1}],"speed":0}', {"query": "list"},
     "unreadable answer: invalid value: integer `-1`, expected u64 at line 1 column 106", True),
    ("list_downloads", None, '{"downloads":[{"id":1,"file":"f","url":"u","path":"p","status":"Queued",'
     '"downloaded":0,"speed":0,"size":1.5}],"speed":0}', {"query": "list"},
     "unreadable answer: invalid type: floating point `1.5`, expected u64 at line 1 column 107", True),
    ("list_downloads", None, '{"downloads":[{"id":1,"file":"f","url":"u","path":"p","status":"Queued",'
     '"downloaded":0,"speed":0,"speed":1}],"speed":0}', {"query": "list"},
     "unreadable answer: duplicate field `speed` at line 1 column 104", True),
    ("list_downloads", None, '{"downloads":[],"speed":0} {}', {"query": "list"},
     "unreadable answer: trailing characters at line 1 column 28", True),
    ("list_downloads", None, '{"downloads":[],"speed":0,"queues":null}', {"query": "list"},
     "unreadable answer: invalid type: null, expected a sequence at line 1 column 39", True),
    ("list_downloads", None, "ok", {"query": "list"}, "unreadable answer: expected value at line 1 column 1", True),
    ("list_downloads", None, "gone", {"query": "list"}, "Harvel is closing; try again once it has started.", True),
    ("list_downloads", None, "denied", {"query": "list"},
     "Harvel refused the request: its channel file (ipc.json) is from another start. Ask the user to restart the "
     "app.", True),
    ("list_downloads", None, "timeout", {"query": "list"},
     "Harvel didn't answer in time (a dialog may be open in it); try again.", True),
    ("list_downloads", None, '{"error":"whatever it says","code":"api-off","more":1}', {"query": "list"},
     "Harvel's automation API is off. Ask the user to turn it on once with `harvel-cli api on` (it stays on), then "
     "try again.", True),
    ("pause_downloads", {"ids": [7, 7]}, '{"error":"no such queue"}', {"action": "pause", "ids": [7, 7]},
     "Harvel: no such queue", True),
    ("pause_downloads", {"ids": [2]}, "too-large", {"action": "pause", "ids": [2]}, "too-large", False),
    ("pause_downloads", {"ids": [2]}, '{"error":5}', {"action": "pause", "ids": [2]}, '{"error":5}', False),
    ("resume_downloads", {"ids": [3, 1]}, '{"done":[3],"skipped":[{"id":1,"why":"complete"}]}',
     {"action": "start", "ids": [3, 1]}, '{"done":[3],"skipped":[{"id":1,"why":"complete"}]}', False),
    ("remove_downloads", {"ids": [4]}, '{"done":[4],"skipped":[]}', {"action": "remove", "ids": [4]},
     '{"done":[4],"skipped":[]}', False),
    ("remove_downloads", {"ids": [4], "delete_files": True}, '{"done":[4],"skipped":[]}',
     {"action": "delete", "ids": [4]}, '{"done":[4],"skipped":[]}', False),
    ("extract_downloads", {"ids": [5], "password": "p w"}, '{"done":[5],"skipped":[]}',
     {"action": "extract", "ids": [5], "password": "p w"}, '{"done":[5],"skipped":[]}', False),
    ("extract_downloads", {"ids": [5]}, '{"done":[5],"skipped":[]}', {"action": "extract", "ids": [5]},
     '{"done":[5],"skipped":[]}', False),
    ("add_download", {"url": "  MAGNET:?xt=urn:btih:abc  ", "folder": "   ", "file_name": " a b "}, ADDED,
     {"url": "MAGNET:?xt=urn:btih:abc", "name": " a b ", "silent": True},
     "Added MAGNET:?xt=urn:btih:abc and started it. list_downloads shows its progress.", False),
    # The window asks its user first: the assistant is told so, not that it started.
    ("add_download", {"url": "magnet:?xt=urn:btih:abc"}, "asked", {"url": "magnet:?xt=urn:btih:abc", "silent": True},
     "Harvel's window asks the user whether to add magnet:?xt=urn:btih:abc. Until they answer, list_downloads shows "
     "it as a stopped download; it goes if they cancel.", False),
    ("add_download", {"url": "HTTPS://127.0.0.1/x.bin", "folder": " /tmp/d ", "later": True, "other": [1]}, ADDED,
     {"url": "HTTPS://127.0.0.1/x.bin", "dir": " /tmp/d ", "later": True, "silent": True},
     "Added HTTPS://127.0.0.1/x.bin to the main queue (not started). list_downloads shows it.", False),
    ("add_download", {"url": "http://anna:hunter2@127.0.0.1/x.bin"}, ADDED,
     {"url": "http://anna:hunter2@127.0.0.1/x.bin", "silent": True},
     "Added http://anna:***@127.0.0.1/x.bin and started it. list_downloads shows its progress.", False),
    ("add_download", {"url": "http://127.0.0.1/x.bin", "folder": "/home/u/.ssh"},
     '{"error":"Harvel saves only into its download folders: /home/u/.ssh"}',
     {"url": "http://127.0.0.1/x.bin", "dir": "/home/u/.ssh", "silent": True},
     "Harvel: Harvel saves only into its download folders: /home/u/.ssh", True),
    ("add_download", {"url": "http://127.0.0.1/x.bin"}, API_OFF_ANSWER, {"url": "http://127.0.0.1/x.bin", "silent": True},
     API_OFF_TEXT, True),
    ("start_queue", {"anything": 1}, ACTED, {"start_queue": True}, "Started the main download queue.", False),
    ("start_queue", None, API_OFF_ANSWER, {"start_queue": True}, API_OFF_TEXT, True),
    # refused before any request
    ("add_download", {"url": "file:///etc/passwd"}, None, None,
     '"file:///etc/passwd" isn\'t an address Harvel downloads: it takes http, https, ftp and ftps addresses and '
     'magnet links.', True),
    ("add_download", {"url": "ftps:/only/a/path"}, None, None,
     '"ftps:/only/a/path" isn\'t an address Harvel downloads: the address has no host.', True),
    ("add_download", {"url": "http:///x"}, None, None,
     '"http:///x" isn\'t an address Harvel downloads: the address has no host.', True),
    ("add_download", {"url": "ftp://anna:hunter2@"}, None, None,
     '"ftp://anna:***@" isn\'t an address Harvel downloads: the address has no host.', True),
    ("add_download", {"url": "http://127.0.0.1:9/tiny.bin\u0000evil"}, None, None,
     '"http://127.0.0.1:9/tiny.bin\\0evil" isn\'t an address Harvel downloads: the address holds a control '
     'character.', True),
    ("add_download", {"url": "   "}, None, None,
     '"" isn\'t an address Harvel downloads: it takes http, https, ftp and ftps addresses and magnet links.', True),
    ("add_download", {"url": "not a \"url\"\n"}, None, None,
     '"not a \\"url\\"" isn\'t an address Harvel downloads: it takes http, https, ftp and ftps addresses and magnet '
     'links.', True),
    ("add_download", None, None, None, "The argument `url` is missing.", True),
    ("add_download", {"url": 5}, None, None, "The argument `url` must be a text; it was 5.", True),
    ("add_download", [1], None, None, "The arguments must be an object of named values.", True),
    ("pause_downloads", {"ids": 5}, None, None,
     "The argument `ids` must be a list of download ids (whole numbers of 0 or more, from list_downloads); it was 5.",
     True),
    ("pause_downloads", {"ids": "1"}, None, None,
     'The argument `ids` must be a list of download ids (whole numbers of 0 or more, from list_downloads); it was '
     '"1".', True),
    ("pause_downloads", {"ids": []}, None, None, "No download ids given (list_downloads shows them).", True),
    ("remove_downloads", {"ids": [1, -2]}, None, None,
     "The argument `ids` must be a list of download ids (whole numbers of 0 or more, from list_downloads); it was "
     "[1,-2].", True),
    ("remove_downloads", {"ids": [1], "delete_files": None}, None, None,
     "The argument `delete_files` must be true or false; it was null.", True),
    ("list_downloads", {"limit": -1}, None, None, "The argument `limit` must be a whole number of 0 or more; it was -1.",
     True),
    ("list_downloads", {"limit": 5.0}, None, None,
     "The argument `limit` must be a whole number of 0 or more; it was 5.0.", True),
    ("resume_downloads", {"ids": [1.5]}, None, None,
     "The argument `ids` must be a list of download ids (whole numbers of 0 or more, from list_downloads); it was "
     "[1.5].", True),
]


def tools_against_the_endpoint(folder):
    endpoint = Endpoint(folder, "tools", [case[2] for case in TOOL_CASES if case[2] is not None])
    server = Server(endpoint.data)
    server.initialize()
    for tool, arguments, _, _, text, is_error in TOOL_CASES:
        check(f"{tool} {arguments!r}", tool_text(server.call(tool, arguments)), (text, is_error))
    server.close()
    check("what each tool sent, member for member, each saying it comes from harvel-mcp", endpoint.stop(),
          [dict(case[3], client="harvel-mcp") for case in TOOL_CASES if case[3] is not None])


def tools_while_harvel_is_not_running(folder):
    server = Server(os.path.join(folder, "nobody"))
    server.initialize()
    for tool, arguments in (("list_downloads", {"status": "done"}), ("start_queue", None),
                            ("pause_downloads", {"ids": [1]}), ("add_download", {"url": "http://127.0.0.1/a"})):
        text, is_error = tool_text(server.call(tool, arguments))
        check(f"{tool} with no harvel", (text.startswith(NOT_RUNNING), is_error), (True, True))
        check(f"{tool} with no harvel names the folder looked in",
              text.endswith(f"; data folder looked in: {os.path.join(folder, 'nobody')})"), True)
    server.close()


# (address, the tool's text, isError): what the real program answered.
REAL_ADDS = [
    # A magnet is a row at once; its files come when its peers give them
    # (none do here).
    ("magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567",
     "Added magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567 and started it. list_downloads shows its "
     "progress.", False),
    ("http://127.0.0.1:9/real.bin", "Added http://127.0.0.1:9/real.bin and started it. list_downloads shows its "
     "progress.", False),
]


def adds_answer_what_the_program_answered(folder):
    data = os.path.join(folder, "real")
    instance = harvel_instance.Instance(HARVEL, data)
    instance.ask(api=True)
    # --data wins over the folder the environment names.
    server = Server(os.path.join(folder, "elsewhere"), "--data", data)
    server.initialize()
    for address, text, is_error in REAL_ADDS:
        check(f"add_download {address!r} through the real program",
              tool_text(server.call("add_download", {"url": address})), (text, is_error))
    listed = json.loads(tool_text(server.call("list_downloads", None))[0])
    check("both are listed", sorted(row["url"] for row in listed["downloads"]),
          ["http://127.0.0.1:9/real.bin", "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567"])
    server.close()
    instance.end(signal.SIGTERM)


def cancelled_and_overlapping_calls(folder):
    # The first reply never comes; the channel answers "timeout" after its
    # wait, but the call was cancelled and its answer is dropped.
    endpoint = Endpoint(folder, "cancel", ["(never)"] + [listing([])] * 6)
    server = Server(endpoint.data)
    server.initialize()
    cancelled = server.request("tools/call", {"name": "list_downloads"})
    server.send({"jsonrpc": "2.0", "method": "notifications/cancelled", "params": {"requestId": cancelled}})
    check("ping while a cancelled call runs", server.ask("ping")["result"], {})
    # Six calls at once on four blocking threads: all are answered.
    ids = [server.request("tools/call", {"name": "list_downloads"}) for _ in range(6)]
    answers = [server.answer() for _ in ids]
    check("every overlapping call is answered", sorted(answer["id"] for answer in answers), sorted(ids))
    check("the cancelled call gets no answer", server.close(), (0, ""))
    check("nothing after the last answer", server.buffer, b"")
    endpoint.stop()


def input_schemas(data):
    server = Server(data)
    server.initialize()
    tools = {tool["name"]: tool for tool in server.ask("tools/list")["result"]["tools"]}
    server.close()
    samples = {
        "list_downloads": ([{}, {"status": "Queued", "search": None, "limit": 3}], [{"limit": -1}, {"status": 1}]),
        "add_download": ([{"url": "http://x/", "later": True}], [{}, {"url": 1}]),
        "pause_downloads": ([{"ids": [1, 2]}], [{}, {"ids": [-1]}, {"ids": "1"}]),
        "resume_downloads": ([{"ids": []}], [{"ids": [1.5]}]),
        "remove_downloads": ([{"ids": [1], "delete_files": False}], [{"delete_files": True}]),
        "extract_downloads": ([{"ids": [1], "password": "x"}, {"ids": [1], "password": None}],
                              [{"password": "x"}, {"ids": [1], "password": 3}]),
        "start_queue": ([{}], [[]]),
    }
    for name, (good, bad) in samples.items():
        schema = tools[name]["inputSchema"]
        jsonschema.Draft202012Validator.check_schema(schema)
        validator = jsonschema.Draft202012Validator(schema)
        for sample in good:
            check(f"{name} takes {sample}", validator.is_valid(sample), True)
        for sample in bad:
            check(f"{name} refuses {sample}", validator.is_valid(sample), False)
    check("shared records share their schema", tools["pause_downloads"]["inputSchema"],
          tools["resume_downloads"]["inputSchema"])
    check("hints of remove_downloads", tools["remove_downloads"]["annotations"],
          {"readOnlyHint": False, "destructiveHint": True, "idempotentHint": True})
    check("hints of add_download: it writes files", tools["add_download"]["annotations"],
          {"title": "Download a file to disk", "readOnlyHint": False, "destructiveHint": False,
           "openWorldHint": True})
    check("hints of list_downloads", tools["list_downloads"]["annotations"],
          {"readOnlyHint": True, "openWorldHint": False})


def main():
    with tempfile.TemporaryDirectory() as folder:
        nobody = os.path.join(folder, "no-harvel")
        command_line()
        for test in (ends_of_input, revisions, before_initialize, stateless_start, method_table, transport,
                     input_schemas):
            test(nobody)
        for test in (tools_against_the_endpoint, tools_while_harvel_is_not_running, cancelled_and_overlapping_calls,
                     adds_answer_what_the_program_answered):
            test(folder)
    finish()


main()
