"""The Options Remote page and "Pair a device" in the built `harvel` on an
Xvfb of the test's own with openbox, inside a network namespace of its own
(`unshare -rn`, the script starting itself there) whose dummy0 holds
10.9.9.9, over the phone remote's real HTTPS server on that address and
curl pinned to its certificate as the phone:
- `/show options:remote` shows the server's address in a copyable field,
  and openssl s_client sees the certificate the remote keeps; "Copy" puts
  its whole fingerprint on the clipboard;
- a port below 1024 or letters is no change (the address stays shown), a
  valid new port hides it;
- a port held by another program and "Pair a device..." give the error
  line; Cancel puts the server back on its port (`ss -ltn`);
- `/show options:pair`: zbarimg reads the address, "#pair=" and 8 digits;
  Enter does nothing while waiting; curl pairs "Test phone" with that
  code, after which Enter ("Done") closes the window and the devices table
  lists it; a code whose window was closed with Escape gets 410 "no-code";
- "Remove" and then Cancel: the device is gone from devices.json and its
  token gets 401;
- with the switch off, "Pair a device..." opens nothing and tells why;
- with a 4-second code life, "This code can't be used any more." and
  "New code" (a new code and QR);
- bound to 127.0.0.1 only, the page shows no address, and "Pair a device"
  no QR code and no address, in English and in Persian;
- in Persian (a US and a Persian keyboard layout), the port box shows
  Persian digits, a port typed in Latin digits too, and OK stores one
  typed in Persian digits; the Status group's caption is centred on its
  frame line;
- in Persian, both windows mirrored; in both languages the note at the
  page's foot ends clear of the page's edge, what stands above it lifted
  when the note takes a third line.
Leaves remote-*.png and pair-*.png in the working folder.

Usage: remote_page_test.py DIALOG_RIG HARVEL_PROGRAM (exit 77: no user
namespace, no Xvfb or openbox)"""
import json
import os
import re
import shutil
import subprocess
import sys
import time

INSIDE = "HARVEL_REMOTE_NAMESPACE"

if os.environ.get(INSIDE) != "1":
    if shutil.which("unshare") is None:
        print("no unshare: skipped")
        sys.exit(77)
    if subprocess.run(["unshare", "-rn", "true"], capture_output=True).returncode != 0:
        print("user namespaces are refused here: skipped")
        sys.exit(77)
    sys.exit(subprocess.run(["unshare", "-rn", sys.executable, *sys.argv],
                            env=dict(os.environ, **{INSIDE: "1"})).returncode)

import x_display
from checks import check, finish, wait_for
from free_port import free_port

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from options_window_test import HARVEL, TITLE, prepared
from options_pages_test import Options
from window_session import Session

TITLES = {"en": (TITLE, "Pair a device"), "fa": ("پیکربندی Harvel", "جفت کردن یک دستگاه")}
ADDRESS_FIELD = (200, 225)      # the Status group's address field
FIELD_EDGE = (300, 212, 80, 6)  # the top edge of that field, right of its text
PORT_BOX = (160, 156)
PAIR_BUTTON = (80, 420)
REMOVE_BUTTON = (199, 420)
FIRST_DEVICE = (60, 359)
COPY_BUTTON = (357, 253)        # beside "Certificate (SHA-256):"
REMOTE_SWITCH = (27, 98)
NEW_CODE = (64, 328)            # in the pairing window
STATE_LINE = (30, 194, 400, 211)
NETWORK = "10.9.9.9"            # dummy0's address in the namespace
PAGE_FOOT = (20, 462, 390, 6)   # between the note's last line and the page's edge
STATUS_CAPTION = (23, 90, 178)  # the Status group's caption span and its frame's top line
OK_BUTTON = (224, 487)


def stored_port(data):
    with open(os.path.join(data, "downloads.json")) as file:
        return json.load(file)["settings"].get("remote_port")


def persian_digits(text):
    return text.translate(str.maketrans("0123456789", "۰۱۲۳۴۵۶۷۸۹"))


def shell(command):
    return subprocess.run(command, shell=True, capture_output=True, text=True, timeout=60).stdout.strip()


def listening(port):
    return bool(shell(f"ss -ltnH 'sport = :{port}'"))


class Phone:
    """curl with the remote's certificate as its only authority."""

    def __init__(self, data, port):
        self.port, self.token = port, None
        self.pem = os.path.join(os.path.dirname(data.rstrip("/")), "remote-cert.pem")
        shell(f"openssl x509 -inform der -in {os.path.join(data, 'remote', 'cert.der')} -out {self.pem}")

    def ask(self, method, path, body=None):
        address = f"localhost:{self.port}"
        command = ["curl", "-sS", "--http1.1", "-o", "-", "-w", "\n%{http_code}", "--cacert", self.pem,
                   "--resolve", f"{address}:{NETWORK}", "-X", method]
        if self.token:
            command += ["-H", f"Authorization: Bearer {self.token}"]
        if body is not None:
            command += ["--json", json.dumps(body)]
        done = subprocess.run(command + [f"https://{address}{path}"], capture_output=True, text=True, timeout=60)
        text, _, status = done.stdout.rpartition("\n")
        return (int(status) if status.isdigit() else -1), text


class Remote:
    """`harvel` over a data folder whose remote listens on `listen`:port."""

    def __init__(self, display, data, port, language="en", listen=NETWORK, **extra):
        self.display, self.data, self.port, self.address = display, data, port, f"https://{listen}:{port}/"
        prepared(display, data, lambda settings: settings.update(
            {"remote_on": True, "remote_listen": listen, "remote_port": port, "language": language,
             "language_asked": True}))
        self.title, self.pair = TITLES[language]
        self.harvel = Session(display, HARVEL, data, **extra)
        self.ready = self.harvel.started() and wait_for("the remote listens", lambda: listening(port), seconds=60)
        self.options = Options(self.harvel, title=self.title, mirrored=language == "fa")

    def show(self, word):
        check(f"/show options:{word} hands over", self.harvel.second_start("/show", f"options:{word}").returncode, 0)
        self.options.window = self.harvel.wait_window(self.title)
        time.sleep(1)
        return self.options.window is not None

    def pair_window(self):
        found = self.harvel.wait_window(self.pair)
        time.sleep(1)
        return found

    def qr_text(self, name):
        """What zbarimg reads in a screenshot of the whole screen."""
        path = self.harvel.shot(name)
        done = subprocess.run(["zbarimg", "--quiet", "--raw", path], capture_output=True, text=True, timeout=60)
        return done.stdout.strip()

    def close(self, title):
        found = self.display.window(title)
        if found:
            self.harvel.keys("Escape", window=found)
            self.harvel.wait_gone(title)

    def field_edge(self):
        return self.harvel.probe(FIELD_EDGE, window=self.title)

    def field_shown(self):
        """Whether the address field's edge is drawn (else one colour)."""
        return len({pixel for row in self.field_edge() for pixel in row}) > 1

    def type_port(self, text):
        self.options.click(*PORT_BOX)
        self.options.type("ctrl+a", "BackSpace", text=text)
        time.sleep(0.8)

    def devices(self):
        path = os.path.join(self.data, "remote", "devices.json")
        if not os.path.exists(path):
            return []
        with open(path) as file:
            return [device["name"] for device in json.load(file)]

    def end(self):
        self.harvel.kill()


def page_and_port_rule(remote):
    if not remote.show("remote"):
        return
    remote.options.shot("remote-page.png")
    check("the address to open", remote.options.copied(*ADDRESS_FIELD), remote.address)
    served = shell(f"openssl s_client -connect {NETWORK}:{remote.port} </dev/null 2>/dev/null"
                   " | openssl x509 -noout -fingerprint -sha256")
    kept = shell(f"openssl x509 -inform der -in {os.path.join(remote.data, 'remote', 'cert.der')}"
                 " -noout -fingerprint -sha256")
    check("s_client sees the certificate the page reads", (served != "", served), (True, kept))
    print("the certificate served:", served)
    remote.options.click(*COPY_BUTTON)
    check("Copy puts the whole fingerprint on the clipboard",
          wait_for("the fingerprint copied", lambda: remote.options.clipboard() == kept.partition("=")[2],
                   seconds=20), True)
    shown = remote.field_edge()
    other = free_port()
    for text, changed in (("80", False), ("abcd", False), (str(other), True), (str(remote.port), False)):
        remote.type_port(text)
        check(f"port {text!r}: the address field is shown", remote.field_edge() == shown, not changed)
        if text == str(other):
            remote.options.shot("remote-changed.png")


def port_in_use_and_cancel(remote):
    """Another program's port and "Pair a device...": the error line; then
    Cancel puts the server back on its port."""
    held = free_port()
    holder = subprocess.Popen([sys.executable, "-m", "http.server", "--bind", NETWORK, str(held)],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_for("the other program listens", lambda: listening(held), seconds=30)
        if not remote.show("remote"):
            return
        remote.type_port(str(held))
        remote.options.click(*PAIR_BUTTON)
        check("Pair a device opens", remote.pair_window() is not None, True)
        wait_for("the remote leaves its port", lambda: not listening(remote.port), seconds=30)
        remote.harvel.shot("pair-unreachable.png")
        remote.close(remote.pair)
        time.sleep(1)
        remote.options.shot("remote-port-in-use.png")
        check("the line is in the error colour", remote.options.red_pixels(*STATE_LINE) > 20, True)
        remote.close(remote.title)
        check("Cancel puts the server back", wait_for("the old port", lambda: listening(remote.port), seconds=30),
              True)
    finally:
        holder.terminate()
        holder.wait()


def code_of(remote, text):
    found = re.fullmatch(re.escape(remote.address) + r"#pair=(\d{8})", text)
    check("the QR code reads the address, #pair= and 8 digits", (bool(found), text), (True, text))
    return found.group(1) if found else ""


def pairing(remote, phone):
    if not remote.show("pair") or remote.pair_window() is None:
        return
    code = code_of(remote, remote.qr_text("pair-waiting.png"))
    remote.harvel.keys("Return", window=remote.pair)
    time.sleep(0.8)
    check("Enter does nothing while waiting", remote.display.window(remote.pair) is not None, True)
    status, answer = phone.ask("POST", "/api/pair", {"code": code, "name": "Test phone"})
    check("the phone pairs", status, 200)
    phone.token = json.loads(answer).get("token") if status == 200 else None
    time.sleep(1.5)
    remote.harvel.shot("pair-paired.png")
    remote.harvel.keys("Return", window=remote.pair)
    check("Done closes it on Enter", remote.harvel.wait_gone(remote.pair, seconds=10), True)
    check("devices.json holds the phone", remote.devices(), ["Test phone"])
    time.sleep(1)
    remote.options.shot("remote-paired.png")

    # A second code, its window closed before any use.
    remote.show("pair")
    if remote.pair_window() is None:
        return
    unused = code_of(remote, remote.qr_text("pair-second.png"))
    remote.close(remote.pair)
    check("a closed window's code is refused", phone.ask("POST", "/api/pair", {"code": unused, "name": "late"}),
          (410, '{"error":"no code","code":"no-code"}'))


def removal_and_switch(remote, phone):
    """Remove, then Cancel: the device stays gone. Then the switch off."""
    if not remote.show("remote"):
        return
    remote.options.click(*FIRST_DEVICE)
    remote.options.click(*REMOVE_BUTTON)
    check("Remove reaches devices.json", wait_for("the device forgotten", lambda: remote.devices() == [], seconds=20),
          True)
    remote.close(remote.title)
    check("Cancel keeps it removed", remote.devices(), [])
    check("its token is refused", phone.ask("GET", "/api/list")[0], 401)

    remote.show("remote")
    remote.options.click(*REMOTE_SWITCH)
    width = remote.display.geometry(remote.title)[2]
    x = width - PAIR_BUTTON[0] if remote.options.mirrored else PAIR_BUTTON[0]
    remote.harvel.point(x, PAIR_BUTTON[1], window=remote.title)
    time.sleep(1.5)
    remote.harvel.shot("remote-switched-off.png")
    remote.options.click(*PAIR_BUTTON)
    time.sleep(1)
    check("a greyed Pair a device opens nothing", remote.display.window(remote.pair), None)
    remote.close(remote.title)


def english(display, work):
    port = free_port()
    remote = Remote(display, os.path.join(work, "data"), port)
    try:
        if not remote.ready:
            check("the remote starts", False, True)
            return
        phone = Phone(remote.data, port)
        page_and_port_rule(remote)
        remote.close(remote.title)
        port_in_use_and_cancel(remote)
        pairing(remote, phone)
        remote.close(remote.title)
        removal_and_switch(remote, phone)
    finally:
        remote.end()


def expiry(display, work):
    port = free_port()
    remote = Remote(display, os.path.join(work, "short"), port, QRV_OFFSCREEN="1", QRV_OFFSCREEN_AT="0,0",
                    QRV_PAIRING_LIFE="4")
    try:
        if not remote.ready or not remote.show("pair") or remote.pair_window() is None:
            return
        first = code_of(remote, remote.qr_text("pair-short.png"))
        time.sleep(5)
        check("an expired code leaves the address alone in the QR code", remote.qr_text("pair-expired.png"),
              remote.address)
        remote.harvel.click(*NEW_CODE, window=remote.pair, settle=1)
        second = code_of(remote, remote.qr_text("pair-new-code.png"))
        check("New code gives another code", second != first, True)
    finally:
        remote.end()


def foot_kept_clear(remote, language):
    """The note at the page's foot ends above the page's edge with the
    margin its lines keep in English: no ink in the band just above it."""
    check(f"{language}: the note's last line keeps clear of the page's edge",
          remote.harvel.darkest(PAGE_FOOT, window=remote.options.window) >= 200, True)


def this_computer_only(display, work, language):
    """Bound to 127.0.0.1 only: no address on the page, and no QR code or
    address in the pairing window, which is sized to its one sentence."""
    port = free_port()
    remote = Remote(display, os.path.join(work, f"local-{language}"), port, language=language, listen="127.0.0.1")
    try:
        if not remote.ready or not remote.show("remote"):
            return
        remote.options.shot(f"remote-local-only-{language}.png")
        foot_kept_clear(remote, language)
        check(f"{language}: no address field for this computer only", remote.field_shown(), False)
        remote.show("pair")
        if remote.pair_window() is None:
            return
        check(f"{language}: no QR code for this computer only", remote.qr_text(f"pair-local-only-{language}.png"), "")
        check(f"{language}: the window is as tall as its sentence and Close",
              remote.display.geometry(remote.pair)[3] < 160, True)
    finally:
        remote.end()


def persian_port(remote):
    """The port box shows Persian digits, a port typed in Latin digits too,
    and one typed in Persian digits is the number OK stores."""
    check("fa: the port in Persian digits", remote.options.copied(*PORT_BOX), persian_digits(str(remote.port)))
    latin, persian = free_port(), free_port()
    remote.type_port(str(latin))
    check("fa: a port typed in Latin digits shown in Persian ones", remote.options.copied(*PORT_BOX),
          persian_digits(str(latin)))
    remote.type_port(persian_digits(str(persian)))
    remote.options.click(*OK_BUTTON)
    check("fa: OK closes the window", remote.options.closed(), True)
    wait_for("the new port stored", lambda: stored_port(remote.data) == persian, seconds=30)
    check("fa: OK stores the port typed in Persian digits", stored_port(remote.data), persian)


def persian(display, work):
    # A Persian layout beside the US one, as a Persian desktop has: xdotool
    # types Persian digits from it (a key it remaps for each character
    # can reach the window after the next one's remap).
    subprocess.run(["setxkbmap", "-layout", "us,ir"], env=display.env, timeout=60)
    port = free_port()
    remote = Remote(display, os.path.join(work, "fa"), port, language="fa")
    try:
        if not remote.ready or not remote.show("remote"):
            return
        remote.options.shot("remote-page-fa.png")
        foot_kept_clear(remote, "fa")
        remote.options.caption_centred("وضعیت", *STATUS_CAPTION)
        remote.show("pair")
        if remote.pair_window() is None:
            return
        code_of(remote, remote.qr_text("pair-fa.png"))
        remote.close(remote.pair)
        persian_port(remote)
    finally:
        remote.end()


def network():
    """lo up and dummy0 (a bridge where the kernel offers no dummy links)
    holding the address the remote listens on."""
    def ip(*arguments):
        return subprocess.run(["ip", *arguments], capture_output=True).returncode == 0
    ip("link", "set", "lo", "up")
    if not ip("link", "add", "dummy0", "type", "dummy") and not ip("link", "add", "dummy0", "type", "bridge"):
        print("no link can be made in the namespace: skipped")
        sys.exit(77)
    ip("address", "add", f"{NETWORK}/24", "dev", "dummy0")
    ip("link", "set", "dummy0", "up")


def main():
    network()
    with x_display.display_or_skip() as display:
        work = os.path.abspath("remote-page")
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
        english(display, work)
        expiry(display, work)
        persian(display, work)
        this_computer_only(display, work, "en")
        this_computer_only(display, work, "fa")
    finish()


if __name__ == "__main__":
    main()
