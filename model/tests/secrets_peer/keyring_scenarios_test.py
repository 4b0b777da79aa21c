#!/usr/bin/env python3
"""The settings' secrets kept by secrets_peer against real session buses:
an unlocked GNOME keyring under dbus-run-session, the same keyring locked
through the service's own Lock call, a bus with no Secret Service, and a
stand-in that owns the service's name but never answers. The sealed form is
opened here with python's own AES-GCM; after every scenario no file under
the test's folders holds a test secret.

usage: keyring_scenarios_test.py SECRETS_PEER PROXY_PEER"""

import base64
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from bus_processes import end_bus_processes

import dbus
from cryptography.hazmat.primitives.ciphers.aead import AESGCM

PEER = None
PROXY_PEER = None
HERE = pathlib.Path(__file__).resolve().parent
SERVICE = "QRV-test-scenarios"
KEYRING_PASSWORD = b"keyring password of the test"
SCHEMA = "org.harvel.Credential"
LOGIN_PASSWORD = "hunter2-login-secret"
PROXY_PASSWORD = "proxy-pass-secret"
ACCOUNT_SECRET = '{"kind":"token","token":"account-token-secret"}'
TEST_SECRETS = [LOGIN_PASSWORD, PROXY_PASSWORD, "account-token-secret"]
SETTINGS = {
    "proxy_pass": PROXY_PASSWORD,
    "proxy_host": "proxy.example",
    "proxy_port": "3128",
    "debrid_accounts": [{"id": 7, "service": 3, "user": "ann", "secret": ACCOUNT_SECRET}],
    "site_logins": [["example.org", "bob", LOGIN_PASSWORD]],
}
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir={folder}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""
NAME_WAIT_S = 20


class Scenario:
    """The folders of one user (home, data, configuration, runtime), the
    program's data folder inside them, and the processes that serve its
    bus."""

    def __init__(self):
        self.root = pathlib.Path(tempfile.mkdtemp(prefix="qrv-keyring-"))
        self.inputs = pathlib.Path(tempfile.mkdtemp(prefix="qrv-keyring-inputs-"))
        self.home = self.root / "home"
        self.data = self.home / "harvel-data"
        self.config = self.home / "config"
        self.runtime = self.root / "runtime"
        for folder in (self.home, self.data, self.runtime):
            folder.mkdir(mode=0o700, parents=True)
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": str(self.home),
            "XDG_DATA_HOME": str(self.home / "share"),
            "XDG_CONFIG_HOME": str(self.config),
            "XDG_RUNTIME_DIR": str(self.runtime),
            "QRV_KEYCHAIN_SERVICE": SERVICE,
            "LANG": "C.UTF-8",
        }
        # The sanitizer build's settings reach the program under test.
        for name in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"):
            if name in os.environ:
                self.env[name] = os.environ[name]
        self.processes = []
        self.bus_log = self.root / "bus.log"
        self.logs = []

    # ---- buses

    def keyring_bus(self):
        """dbus-run-session's own bus with an unlocked GNOME keyring."""
        log = self.open_bus_log()
        holder = subprocess.Popen(
            ["dbus-run-session", "--", "sh", "-c", 'echo "$DBUS_SESSION_BUS_ADDRESS"; exec cat'],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=log, env=self.env)
        self.processes.append(holder)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = holder.stdout.readline().decode().strip()
        keyring = subprocess.Popen(
            ["gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"],
            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=log, env=self.env)
        keyring.stdin.write(KEYRING_PASSWORD)
        keyring.stdin.close()
        self.processes.append(keyring)
        self.wait_for_name("org.freedesktop.secrets")

    def plain_bus(self):
        """A bus of the test's own that starts no service by itself."""
        config = self.root / "bus.conf"
        config.write_text(BUS_CONFIG.format(folder=self.runtime))
        daemon = subprocess.Popen(
            ["dbus-daemon", "--config-file", str(config), "--nofork", "--print-address=1"],
            stdout=subprocess.PIPE, stderr=self.open_bus_log(), env=self.env)
        self.processes.append(daemon)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = daemon.stdout.readline().decode().strip()

    def hung_keyring(self):
        self.plain_bus()
        hung = subprocess.Popen([sys.executable, str(HERE / "hung_keyring.py"), self.env["DBUS_SESSION_BUS_ADDRESS"]],
                                stdout=subprocess.PIPE, env=self.env)
        self.processes.append(hung)
        if hung.stdout.readline().strip() != b"ready":
            raise RuntimeError("the stand-in keyring did not start")

    def open_bus_log(self):
        log = open(self.bus_log, "ab")
        self.logs.append(log)
        return log

    def wait_for_name(self, name):
        bus = dbus.bus.BusConnection(self.env["DBUS_SESSION_BUS_ADDRESS"])
        try:
            deadline = time.monotonic() + NAME_WAIT_S
            while not bus.name_has_owner(name):
                if time.monotonic() > deadline:
                    raise RuntimeError(name + " never appeared")
                time.sleep(0.05)
        finally:
            bus.close()

    def lock_keyring(self):
        self.gdbus("org.freedesktop.Secret.Service.Lock", "['/org/freedesktop/secrets/collection/login']")

    def gdbus(self, method, *arguments):
        return subprocess.run(
            ["gdbus", "call", "--session", "--dest", "org.freedesktop.secrets", "--object-path",
             "/org/freedesktop/secrets", "--method", method, *arguments],
            env=self.env, check=True, capture_output=True, text=True).stdout

    # ---- the program and the oracles

    def peer(self, *commands, check=True):
        done = subprocess.run([PEER, "--data", str(self.data), *commands], env=self.env,
                              capture_output=True, text=True, timeout=120)
        if check and done.returncode != 0:
            raise AssertionError(f"secrets_peer {commands} ended {done.returncode}: {done.stderr}")
        return done

    def settings_file(self, settings):
        path = self.inputs / f"settings-{len(list(self.inputs.iterdir()))}.json"
        path.write_text(json.dumps(settings))
        return str(path)

    def stored(self):
        return json.loads((self.data / "downloads.json").read_text())

    def read_back(self):
        return json.loads(self.peer("read").stdout)

    def secret_tool(self, *arguments, check=True):
        # secret-tool writes an item's attributes to standard error.
        return subprocess.run(["secret-tool", *arguments], env=self.env, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True, check=check).stdout

    def items(self):
        """(label, account) of each of the service's items."""
        out = self.secret_tool("search", "--all", "service", SERVICE, check=False)
        found, label = [], None
        for line in out.splitlines():
            if line.startswith("label = "):
                label = line[len("label = "):]
            elif line.startswith("attribute.account = "):
                found.append((label, line[len("attribute.account = "):]))
        return sorted(found)

    def plant(self, account, secret, service=SERVICE, label="planted"):
        subprocess.run(["secret-tool", "store", "--label", label, "xdg:schema", SCHEMA, "service", service,
                        "account", account], input=secret, text=True, env=self.env, check=True)

    def files_holding(self, secrets):
        holding = []
        for path in self.root.rglob("*"):
            if path.is_file() and not path.is_symlink():
                content = path.read_bytes()
                holding += [f"{path}: {s}" for s in secrets if s.encode() in content]
        return holding

    def key(self):
        return (self.config / "harvel" / "secret.key").read_bytes()

    def open_sealed(self, stored):
        self.assert_sealed(stored)
        blob = base64.b64decode(stored[len("dpapi:"):], validate=True)
        if blob[0] != 1:
            raise AssertionError("unknown sealed version")
        return AESGCM(self.key()).decrypt(blob[1:13], blob[13:], b"harvel secret v1").decode()

    @staticmethod
    def assert_sealed(stored):
        if not stored.startswith("dpapi:"):
            raise AssertionError(f"{stored!r} is not a sealed form")

    def close(self):
        end_bus_processes(list(reversed(self.processes)))
        for log in self.logs:
            log.close()
        self.processes, self.logs = [], []
        shutil.rmtree(self.root, ignore_errors=True)
        shutil.rmtree(self.inputs, ignore_errors=True)


class KeyringScenarios(unittest.TestCase):
    def setUp(self):
        self.scenario = Scenario()
        self.addCleanup(self.scenario.close)

    def tearDown(self):
        self.leaves_no_trace()

    def leaves_no_trace(self):
        s = self.scenario
        self.assertEqual(s.files_holding(TEST_SECRETS), [])
        if s.bus_log.exists():
            # No call ever tried to unlock: an unlock asks for the prompter.
            self.assertNotIn("SystemPrompter", s.bus_log.read_text(errors="replace"))

    def next_scenario(self):
        self.leaves_no_trace()
        self.scenario.close()
        self.scenario = Scenario()
        self.addCleanup(self.scenario.close)

    def stored_is_sealed_and_reads_back(self):
        s = self.scenario
        stored = s.stored()
        self.assertEqual(s.open_sealed(stored["proxy_pass"]), PROXY_PASSWORD)
        self.assertEqual(s.open_sealed(stored["site_logins"][0][2]), LOGIN_PASSWORD)
        self.assertEqual(s.open_sealed(stored["debrid_accounts"][0]["secret"]), ACCOUNT_SECRET)
        self.assertEqual(s.read_back(), s.read_back() | SETTINGS)
        key_file = s.config / "harvel" / "secret.key"
        self.assertEqual(key_file.stat().st_mode & 0o777, 0o600)
        self.assertEqual(key_file.parent.stat().st_mode & 0o777, 0o700)

    def test_two_saves_with_the_worker_between_end_in_references(self):
        s = self.scenario
        s.keyring_bus()
        settings = s.settings_file(SETTINGS)
        s.peer("save", settings, "idle", "save", settings, "idle")
        stored = s.stored()
        login_reference = stored["site_logins"][0][2]
        self.assertRegex(login_reference, "^keychain:" + SERVICE + "/[0-9a-f]{8}/login/[0-9a-f]{16}$")
        self.assertTrue(stored["proxy_pass"].startswith("keychain:"))
        account = login_reference[len("keychain:" + SERVICE + "/"):]
        self.assertIn(("Harvel: example.org (bob)", account), s.items())
        self.assertIn(("Harvel: proxy server proxy.example:3128", account.split("/")[0] + "/proxy"), s.items())
        self.assertEqual(len(s.items()), 3)
        self.assertEqual(s.secret_tool("lookup", "service", SERVICE, "account", account), LOGIN_PASSWORD)
        self.assertEqual(s.read_back(), s.read_back() | SETTINGS)

        # The login goes: the next save's clean-up removes its entry only.
        without_login = dict(SETTINGS, site_logins=[])
        s.peer("save", s.settings_file(without_login), "idle")
        self.assertNotIn(account, [a for _, a in s.items()])
        self.assertEqual(len(s.items()), 2)

    def test_the_list_saver_removes_a_deleted_login_from_the_keyring(self):
        s = self.scenario
        s.keyring_bus()
        settings = s.settings_file(SETTINGS)
        s.peer("list-save", settings, "idle", "list-save", settings, "idle")
        logins = [a for label, a in s.items() if label == "Harvel: example.org (bob)"]
        self.assertEqual(len(logins), 1)
        self.assertEqual(len(s.items()), 3)

        s.peer("list-save", s.settings_file(dict(SETTINGS, site_logins=[])), "idle")
        self.assertEqual(s.secret_tool("search", "--all", "service", SERVICE, "account", logins[0], check=False)
                         .strip(), "")
        self.assertEqual(len(s.items()), 2)

    def test_the_settings_writer_never_writes_a_secret_in_the_clear(self):
        for kind in ("keyring", "none"):
            with self.subTest(kind=kind):
                s = self.scenario
                s.keyring_bus() if kind == "keyring" else s.plain_bus()
                settings = s.settings_file(SETTINGS)
                s.peer("save", settings, "idle", "write-settings", settings, "idle")
                # With the switch off, as the options write them: sealed.
                protected = json.loads((s.data / "settings-protected.json").read_text())
                self.assertEqual(s.open_sealed(protected["proxy_pass"]), PROXY_PASSWORD)
                self.assertEqual(s.open_sealed(protected["site_logins"][0][2]), LOGIN_PASSWORD)
                self.assertEqual(s.open_sealed(protected["debrid_accounts"][0]["secret"]), ACCOUNT_SECRET)
                # With it on, as the list file's save writes them: as the
                # preparation left them, references once the keyring holds them.
                raw = json.loads((s.data / "settings-raw.json").read_text())
                secrets = [raw["proxy_pass"], raw["site_logins"][0][2], raw["debrid_accounts"][0]["secret"]]
                for stored in secrets:
                    if kind == "keyring":
                        self.assertRegex(stored, "^keychain:" + SERVICE + "/[0-9a-f]{8}/")
                    else:
                        s.assert_sealed(stored)
                for name in ("settings-protected.json", "settings-raw.json"):
                    back = json.loads(s.peer("read-settings", name).stdout)
                    self.assertEqual(back, back | SETTINGS, name)
                self.next_scenario()

    def test_a_planted_entry_reads_and_other_folders_are_left_alone(self):
        s = self.scenario
        s.keyring_bus()
        s.plant("0badf00d/login/0000000000000001", LOGIN_PASSWORD)
        reference = f"keychain:{SERVICE}/0badf00d/login/0000000000000001"
        (s.data / "downloads.json").write_text(json.dumps({"site_logins": [["example.org", "bob", reference]]}))
        self.assertEqual(s.read_back()["site_logins"][0][2], LOGIN_PASSWORD)
        s.peer("resave", "idle")
        self.assertIn(("planted", "0badf00d/login/0000000000000001"), s.items())

    def test_no_keychain_a_locked_one_and_a_hung_one_keep_sealed_forms(self):
        for kind in ("none", "locked", "hung"):
            with self.subTest(kind=kind):
                s = self.scenario
                if kind == "none":
                    s.plain_bus()
                elif kind == "locked":
                    s.keyring_bus()
                    s.lock_keyring()
                else:
                    s.hung_keyring()
                probed = s.peer("state")
                self.assertEqual(probed.stdout.strip(), "3" if kind == "locked" else "4")
                if kind == "hung":
                    self.assertIn("no keychain (the keychain does not answer)", probed.stderr)
                settings = s.settings_file(SETTINGS)
                s.peer("save", settings, "idle", "save", settings, "idle")
                self.stored_is_sealed_and_reads_back()
                if kind == "locked":
                    self.assertEqual(s.items(), [])
                self.next_scenario()

    def test_a_reference_the_locked_keyring_cannot_read_is_written_back_unchanged(self):
        s = self.scenario
        s.keyring_bus()
        settings = s.settings_file(SETTINGS)
        s.peer("save", settings, "idle", "save", settings, "idle")
        before = s.stored()
        s.lock_keyring()
        done = s.peer("resave", "idle")
        self.assertIn("can't be read from the keychain", done.stderr)
        self.assertEqual(s.stored(), before)

    def test_a_refused_key_file_refuses_the_save_and_says_why(self):
        for refusal in ("open to others", "another user's"):
            with self.subTest(refusal=refusal):
                if refusal == "another user's" and os.geteuid() != 0:
                    self.skipTest("handing a file to another user needs root")
                s = self.scenario
                s.plain_bus()
                key_file = s.config / "harvel" / "secret.key"
                key_file.parent.mkdir(mode=0o700, parents=True)
                key_file.write_bytes(os.urandom(32))
                if refusal == "open to others":
                    key_file.chmod(0o644)
                else:
                    key_file.chmod(0o600)
                    os.chown(key_file, 65534, 65534)
                done = s.peer("save", s.settings_file(SETTINGS), "idle", check=False)
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertIn("not saved: the password of ", done.stderr)
                self.assertIn("can't be kept safely: ", done.stderr)
                self.next_scenario()

    def test_a_proxy_password_read_from_the_keychain_signs_in_to_the_proxy(self):
        s = self.scenario
        s.keyring_bus()
        s.plant("0badf00d/proxy", PROXY_PASSWORD)
        reference = f"keychain:{SERVICE}/0badf00d/proxy"
        (s.data / "proxy.json").write_text(json.dumps({
            "proxy_from_browser": False, "proxy_mode": 3, "proxy_host": "socks5h://127.0.0.1",
            "proxy_user": "ann", "proxy_pass": reference, "proxy_http": True, "proxy_https": True}))
        for proxy_password, arrives in ((PROXY_PASSWORD, True), ("another-password", False)):
            with self.subTest(arrives=arrives):
                done = subprocess.run([PROXY_PEER, "--data", str(s.data), "proxy.json"],
                                      env=dict(s.env, QRV_TEST_PROXY_PASS=proxy_password),
                                      capture_output=True, text=True, timeout=120)
                self.assertEqual(done.returncode, 0 if arrives else 1, done.stdout + done.stderr)
                self.assertNotIn(PROXY_PASSWORD, done.stdout + done.stderr)

    def test_forgetting_removes_every_entry_of_the_service(self):
        s = self.scenario
        s.keyring_bus()
        s.plant("0badf00d/proxy", PROXY_PASSWORD)
        s.plant("12345678/login/0000000000000002", LOGIN_PASSWORD)
        s.plant("12345678/proxy", PROXY_PASSWORD, service="QRV-test-other")
        done = s.peer("forget")
        self.assertEqual(done.stdout, "2 sign-in(s) removed from the keychain\n")
        self.assertEqual(s.items(), [])
        self.assertIn("12345678/proxy", s.secret_tool("search", "--all", "service", "QRV-test-other"))
        self.assertEqual(s.peer("forget").stdout, "0 sign-in(s) removed from the keychain\n")

    def test_forgetting_without_a_keychain_says_nothing(self):
        s = self.scenario
        s.plain_bus()
        done = s.peer("forget")
        self.assertEqual((done.returncode, done.stdout), (0, ""))


if __name__ == "__main__":
    PEER = sys.argv.pop(1)
    PROXY_PEER = sys.argv.pop(1)
    unittest.main(verbosity=2)
