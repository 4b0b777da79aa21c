"""harvel-nmhost started by a real browser, headless, in a throw-away home:
the host registers itself there, the test extension asks it for a
greeting, a download and a video look-up by sendNativeMessage and posts the
answers to a loopback server here, while the endpoint stand-in plays
harvel. In Chromium the extension carries the project's public key, so its
id is the one the manifest allows; a copy without the key has another id
and the browser refuses it the host. In Firefox the extension is a
profile's unsigned XPI.

Usage: browsers_test.py chromium|firefox HARVEL_NMHOST IPC_ENDPOINT"""
import http.server
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import zipfile

from checks import check, environment, finish
from outside_temp import copy_outside_temporary_folders
from ipc_stand_in import Endpoint

BROWSER, ENDPOINT = sys.argv[1], sys.argv[3]
HOST = copy_outside_temporary_folders(sys.argv[2])
HERE = os.path.dirname(os.path.abspath(__file__))
EXTENSION = os.path.join(HERE, "extension")
FIREFOX_ID = "browser-extension@harvel.org"
# Safety nets for a browser that hangs, not measures of speed.
REPORT_LIMIT = 120
STOP_LIMIT = 30
LOOKUP_ANSWER = {"state": "ready", "token": "t1", "title": "A film"}


class Reports:
    """A loopback server taking the extension's one report."""

    def __init__(self):
        self.arrived = threading.Event()
        self.body = None
        reports = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_POST(self):
                reports.body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
                self.send_response(204)
                self.send_header("Access-Control-Allow-Origin", "*")
                self.end_headers()
                reports.arrived.set()

            def log_message(self, *arguments):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.server.serve_forever, name="reports", daemon=True).start()
        self.address = f"http://127.0.0.1:{self.server.server_address[1]}/report"

    def wait(self):
        self.arrived.wait(REPORT_LIMIT)
        return None if self.body is None else json.loads(self.body)

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def extension_folder(folder, manifest, address, key=True):
    os.makedirs(folder)
    with open(os.path.join(EXTENSION, manifest)) as file:
        value = json.load(file)
    if not key:
        del value["key"]
    with open(os.path.join(folder, "manifest.json"), "w") as file:
        json.dump(value, file)
    shutil.copy(os.path.join(EXTENSION, "worker.js"), folder)
    with open(os.path.join(folder, "report.js"), "w") as file:
        file.write(f"globalThis.reportAddress = {json.dumps(address)};\n")
    return folder


def browser_environment(home, data):
    env = environment(data, HOME=home)
    env.pop("XDG_CONFIG_HOME", None)
    env.pop("DISPLAY", None)
    return env


def run_browser(command, env, reports):
    browser = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True)
    try:
        return reports.wait()
    finally:
        os.killpg(browser.pid, signal.SIGKILL)
        browser.wait(timeout=STOP_LIMIT)


def chromium(home, data, folder, reports, key=True):
    extension = extension_folder(os.path.join(folder, "extension-key" if key else "extension"),
                                 "chromium_manifest.json", reports.address, key)
    command = ["chromium", "--headless=new", "--no-first-run", "--disable-gpu", "--no-default-browser-check",
               "--disable-features=DisableLoadExtensionCommandLineSwitch", f"--load-extension={extension}",
               # Headless runs would take a fresh profile elsewhere; the
               # user's own is where Chromium reads the user's hosts.
               f"--user-data-dir={os.path.join(home, '.config', 'chromium')}",
               "about:blank"]
    if os.geteuid() == 0:
        command.insert(1, "--no-sandbox")
    return run_browser(command, browser_environment(home, data), reports)


def firefox(home, data, folder, reports):
    extension = extension_folder(os.path.join(folder, "xpi"), "firefox_manifest.json", reports.address)
    profile = os.path.join(folder, "profile")
    os.makedirs(os.path.join(profile, "extensions"))
    with zipfile.ZipFile(os.path.join(profile, "extensions", FIREFOX_ID + ".xpi"), "w") as xpi:
        for name in os.listdir(extension):
            xpi.write(os.path.join(extension, name), name)
    with open(os.path.join(profile, "user.js"), "w") as prefs:
        for name, value in [("xpinstall.signatures.required", "false"), ("extensions.autoDisableScopes", "0"),
                            ("extensions.enabledScopes", "15"), ("browser.shell.checkDefaultBrowser", "false"),
                            ("datareporting.policy.dataSubmissionEnabled", "false"),
                            ("toolkit.telemetry.reportingpolicy.firstRun", "false")]:
            prefs.write(f'user_pref("{name}", {value});\n')
    command = ["firefox-esr", "--headless", "--no-remote", "--profile", profile, "about:blank"]
    return run_browser(command, browser_environment(home, data), reports)


def expected_answers(answers):
    check(f"{BROWSER}: three answers", len(answers or []), 3)
    if not answers or len(answers) != 3:
        return
    hello, download, lookup = answers
    check(f"{BROWSER}: the greeting", (hello.get("ok"), hello.get("version"), hello.get("videoLookup")),
          (True, "0.5.3", True))
    check(f"{BROWSER}: the download", download, {"ok": True})
    check(f"{BROWSER}: the look-up", lookup, {"ok": True, "lookup": LOOKUP_ANSWER})


def main():
    with tempfile.TemporaryDirectory() as folder:
        home = os.path.join(folder, "home")
        os.makedirs(home)
        env = environment(HOME=home)
        env.pop("XDG_CONFIG_HOME", None)
        registered = subprocess.run([HOST, "--register"], env=env, capture_output=True, timeout=STOP_LIMIT)
        check("the host registers", registered.returncode, 0)

        endpoint = Endpoint(ENDPOINT, folder, "harvel", [json.dumps(LOOKUP_ANSWER)])
        reports = Reports()
        try:
            if BROWSER == "chromium":
                expected_answers(chromium(home, endpoint.data, folder, reports))
            else:
                expected_answers(firefox(home, endpoint.data, folder, reports))
        finally:
            reports.close()
            handed = endpoint.stop()
        check(f"{BROWSER}: the download handed to harvel", [r.get("url") for r in handed][:1],
              ["https://files.example/a.zip"])
        check(f"{BROWSER}: the look-up handed to harvel",
              [r.get("video_lookup", {}).get("address") for r in handed][1:],
              ["https://v.example/watch"])

        if BROWSER == "chromium":
            # Another id: the manifest does not allow it.
            stranger = Endpoint(ENDPOINT, folder, "stranger", [json.dumps(LOOKUP_ANSWER)])
            reports = Reports()
            try:
                answers = chromium(home, stranger.data, os.path.join(folder, "stranger"), reports, key=False)
            finally:
                reports.close()
                handed = stranger.stop()
            check("chromium without the key: refused", [("browserError" in a) for a in answers or []],
                  [True, True, True])
            check("chromium without the key: nothing handed to harvel", handed, [])
    finish()


main()
