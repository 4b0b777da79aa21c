"""The remote's page in headless Chromium, as a phone uses it: a 390 x 844
mobile screen whose only trusted certificate is the remote's own (its key
pinned by digest), against `harvel --headless` and downloads that the
loopback range server serves. It pairs from the QR link's fragment, adds,
pauses, starts, removes and deletes, chooses .torrent files, starts a
queue, backs off while the program is stopped, signs out on 401 and on
forgetting, and reads Persian right to left. A listener put in before any
page script records content-security-policy violations: there must be
none, and the browser's log holds no error but the refusals the test
provokes. Screenshots go to the working folder.

Usage: page_browser_test.py HARVEL HARVEL_CLI
Exit 77 (skipped) when Chromium, chromium-driver or selenium is missing."""
import base64
import hashlib
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from cryptography import x509
from cryptography.hazmat.primitives import serialization

from checks import check, fail, finish, wait_for
from harvel_instance import Instance
from free_port import free_port
from range_server import RangeServer

HARVEL, HARVEL_CLI = sys.argv[1], sys.argv[2]
CHROMIUM, DRIVER = "/usr/bin/chromium", "/usr/bin/chromedriver"
ANDROID = ("Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) "
           "Chrome/120.0 Mobile Safari/537.36")
# Kept in the console as errors, so that the log tells of them across pages.
CSP_LISTENER = """
document.addEventListener("securitypolicyviolation", (event) => {
  console.error("content security policy: " + event.violatedDirective + " " + event.blockedURI);
});
"""
# The page keeps one "NAME sent" and one "NAME ended" mark per call.
MARKS = """return performance.getEntriesByType("mark").filter((m) => m.name.startsWith(arguments[0] + " "))
  .map((m) => [m.name.slice(arguments[0].length + 1), m.startTime / 1000]);"""
LARGEST_TORRENT = 10 * 1024 * 1024

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.alert import Alert
except ImportError:
    webdriver = None


def key_pin(cert_path):
    """The base64 SHA-256 of the certificate's public key, as Chromium's
    list of trusted keys takes it."""
    with open(cert_path, "rb") as file:
        key = x509.load_der_x509_certificate(file.read()).public_key()
    spki = key.public_bytes(serialization.Encoding.DER, serialization.PublicFormat.SubjectPublicKeyInfo)
    return base64.b64encode(hashlib.sha256(spki).digest()).decode()


def cli(data, *arguments):
    return subprocess.run([HARVEL_CLI, "--data", data, *arguments], capture_output=True, text=True, timeout=30)


def new_code(data):
    """A code from `harvel-cli pair`, as typed: four digits, a space, four digits."""
    printed = cli(data, "pair").stdout
    found = re.search(r"enter the code (\d{4} \d{4})", printed)
    if not found:
        raise AssertionError(f"no code in {printed!r}")
    return found.group(1)


class Browser:
    """One Chromium with a profile of its own, asking for `language`."""

    def __init__(self, pin, language, shots):
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for argument in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--no-first-run",
                         "--ignore-certificate-errors-spki-list=" + pin, "--lang=" + language):
            options.add_argument(argument)
        options.add_experimental_option("prefs", {"intl.accept_languages": language})
        options.add_experimental_option("mobileEmulation", {
            "deviceMetrics": {"width": 390, "height": 844, "pixelRatio": 2}, "userAgent": ANDROID})
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service(DRIVER), options=options)
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": CSP_LISTENER})
        self.shots = shots
        self.logged = []

    def js(self, script, *arguments):
        return self.driver.execute_script(script, *arguments)

    def open(self, url):
        # A new document each time, even when only the fragment changes.
        self.driver.get("about:blank")
        self.driver.get(url)

    def value(self, element_id):
        return self.js("return document.getElementById(arguments[0]).value", element_id)

    def text(self, element_id):
        return self.js("return document.getElementById(arguments[0]).textContent", element_id)

    def shown(self, element_id):
        return self.js("return document.getElementById(arguments[0]).getClientRects().length > 0", element_id)

    def click(self, selector):
        self.js("document.querySelector(arguments[0]).click()", selector)

    def type_into(self, element_id, text):
        field = self.driver.find_element("id", element_id)
        field.clear()
        field.send_keys(text)

    def choose_file(self, path):
        self.driver.find_element("id", "file").send_keys(path)

    def screen(self):
        """Which card shows: "pair", "main" or "none"."""
        return "pair" if self.shown("pair") else "main" if self.shown("main") else "none"

    def rows(self):
        """Each shown row: name, state, detail, toggle (None when hidden), error (None when hidden),
        whether its track shows."""
        return self.js("""return Array.from(document.querySelectorAll("#list .row"), (row) => {
          const seen = (part) => part.getClientRects().length > 0;
          const toggle = row.querySelector(".row-button:not(.remove)");
          const error = row.querySelector(".row-error");
          return [row.querySelector(".name").textContent, row.querySelector(".state").textContent,
                  row.querySelector(".detail").textContent, seen(toggle) ? toggle.textContent : null,
                  seen(error) ? error.textContent : null, seen(row.querySelector(".track"))];
        });""")

    def row(self, name):
        return next((row for row in self.rows() if row[0] == name), None)

    def row_button(self, name, which):
        """Clicks the toggle ("toggle") or × ("remove") of the row named `name`."""
        self.js("""const row = Array.from(document.querySelectorAll("#list .row"))
            .find((r) => r.querySelector(".name").textContent === arguments[0]);
          row.querySelector(arguments[1] === "remove" ? ".remove" : ".row-button:not(.remove)").click();""",
                name, which)

    def toast(self):
        return self.text("toast") if self.shown("toast") else None

    def wait_toast(self, what, expected):
        wait_for(what, lambda: self.toast() == expected, 20)
        check(what, self.toast(), expected)
        self.js("document.getElementById('toast').hidden = true")

    def marks(self, name):
        return self.js(MARKS, name)

    def shot(self, name):
        path = os.path.join(self.shots, name)
        self.driver.save_screenshot(path)
        print(f"screenshot: {path}")

    def take_log(self):
        self.logged += self.driver.get_log("browser")

    def close(self):
        try:
            self.take_log()
        finally:
            self.driver.quit()


def check_log(name, browser, provoked):
    """No error in the browser's log but a refused call of `provoked`
    ("api/pair 403" and the like)."""
    for entry in browser.logged:
        if entry["level"] != "SEVERE":
            continue
        found = re.search(r"/(api/\w+)\S* - Failed to load resource: the server responded with a status of (\d+)",
                          entry["message"])
        if entry.get("source") == "network" and found and f"{found.group(1)} {found.group(2)}" in provoked:
            continue
        fail(f"{name}: the browser's log", entry["message"])


def pairing_from_the_link(browser, origin, code):
    for digits in ("1234567", "123456789"):
        browser.open(f"{origin}#pair={digits}")
        wait_for(f"the pairing card for #pair={digits}", lambda: browser.screen() == "pair", 20)
        check(f"#pair={digits}: the code field, the focus and the address",
              (browser.value("code"), browser.js("return document.activeElement.id"), browser.driver.current_url),
              ("", "code", f"{origin}#pair={digits}"))
    browser.open(f"{origin}#pair={code.replace(' ', '')}")
    wait_for("the pairing card from the QR link", lambda: browser.screen() == "pair", 20)
    check("the QR link: the code, the guessed name, the focus and the address",
          (browser.value("code"), browser.value("name"), browser.js("return document.activeElement.id"),
           browser.driver.current_url),
          (code, "Android", "name", origin))
    browser.shot("remote_page_pairing.png")


def wrong_codes_then_a_new_one(browser, data, code):
    wrong = str((int(code[0]) + 1) % 10) + code[1:]
    expected = ["Wrong code. Tries left: 4", "Wrong code. Tries left: 3", "Wrong code. Tries left: 2",
                "Wrong code. Tries left: 1", "Wrong code. Show a new code in Harvel and try again."]
    for attempt, text in enumerate(expected):
        # The remote takes one try a second from an address.
        time.sleep(1.1)
        browser.type_into("code", wrong)
        browser.js("document.getElementById('pair-error').textContent = ''")
        browser.click("#pair-form button")
        wait_for(f"the answer to wrong code {attempt + 1}", lambda: browser.text("pair-error") != "", 20)
        check(f"wrong code {attempt + 1}", browser.text("pair-error"), text)
    time.sleep(1.1)
    browser.type_into("code", new_code(data))
    browser.click("#pair-form button")
    wait_for("the list after pairing with a new code", lambda: browser.screen() == "main", 20)
    check("the stored token", len(browser.js("return localStorage.getItem('qrv-token') || ''")), 64)
    check("the code field after pairing", browser.value("code"), "")


def add_address(browser, url, toast):
    # An earlier add's toast may still be up with the same words: this
    # add's answer is the toast that comes after it is hidden.
    browser.js("document.getElementById('toast').hidden = true")
    browser.type_into("url", url)
    browser.click("#add-button")
    browser.wait_toast(f"adding {url}", toast)
    check(f"the address field after adding {url}", browser.value("url"), "")


def list_in_light_and_dark(browser, servers):
    running, finished, refused = servers
    add_address(browser, running.url, "Added.")
    wait_for("the range server to see the running download", lambda: running.sent > 0)
    add_address(browser, finished.url, "Added.")
    add_address(browser, refused.url, "Added.")
    wait_for("three rows: downloading, complete, failed",
             lambda: [row[1] for row in browser.rows()] == ["Downloading", "Complete", "Error"], 30)
    wait_for("the running row's speed", lambda: browser.rows()[0][2].count(" · ") == 2, 20)
    first, second, third = browser.rows()
    detail = re.fullmatch(r"(\d+\.\d) % · ([\d.]+ [KM]B) of 32\.0 MB · ([\d.]+ [KM]B/sec)", first[2])
    check("the running row's detail reads percent · done of size · speed", bool(detail), True)
    check("the running row's button and track", (first[3], first[4], first[5]), ("Pause", None, True))
    check("the complete row: its size, no button, no track", second[2:], ["64 KB", None, None, False])
    check("the failed row's error line", (third[3], third[4]), ("Start", "the server answered 401 Unauthorized"))
    summary = browser.text("summary")
    check("the summary: total speed, then free space",
          bool(re.fullmatch(r"[\d.]+ [KM]B/sec · [\d.,]+ [KMG]B free", summary)), True)
    colour = "return getComputedStyle(document.querySelector(arguments[0]))[arguments[1]]"
    light = (browser.js(colour, "body", "backgroundColor"), browser.js(colour, ".state.accent", "color"))
    check("the light page and the downloading state's accent", light, ("rgb(243, 243, 243)", "rgb(0, 120, 212)"))
    browser.shot("remote_page_list_light.png")
    browser.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
        "features": [{"name": "prefers-color-scheme", "value": "dark"}]})
    dark = (browser.js(colour, "body", "backgroundColor"), browser.js(colour, ".state.accent", "color"))
    check("the dark page and its accent", dark, ("rgb(32, 32, 32)", "rgb(76, 194, 255)"))
    browser.shot("remote_page_list_dark.png")
    browser.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})
    return [row[0] for row in (first, second, third)]


def tabs_redraw_without_a_request(browser, names):
    # Clicked and read in one go: a request the tabs made would show as a mark.
    before, shown, after = browser.js("""
      const sent = () => performance.getEntriesByName("list sent").length;
      const names = () => Array.from(document.querySelectorAll("#list .row .name"), (n) => n.textContent);
      const before = sent();
      const shown = [];
      for (const filter of ["active", "done", "all"]) {
        document.querySelector(`[data-filter=${filter}]`).click();
        shown.push([names(), document.querySelector("[aria-selected=true]").dataset.filter]);
      }
      return [before, shown, sent()];""")
    check("the tabs' rows", shown, [[[names[0], names[2]], "active"], [[names[1]], "done"], [names, "all"]])
    check("list calls made by the tabs", after - before, 0)


def torrent_files(browser, folder, data):
    exact = os.path.join(folder, "exact.torrent")
    over = os.path.join(folder, "over.torrent")
    for path, size in ((exact, LARGEST_TORRENT), (over, LARGEST_TORRENT + 1)):
        with open(path, "wb") as file:
            file.truncate(size)
    browser.type_into("url", "https://example.invalid/typed")
    browser.choose_file(exact)
    check("a file of 10 MiB is taken and clears the address",
          (browser.shown("file-name"), browser.text("file-name"), browser.value("url")),
          (True, "exact.torrent", ""))
    browser.type_into("url", "h")
    check("typing an address forgets the file", (browser.shown("file-name"), browser.value("file")), (False, ""))
    browser.type_into("url", "")
    browser.choose_file(over)
    check("one byte more is refused on the page", (browser.shown("file-name"), browser.value("file")), (False, ""))
    browser.wait_toast("the toast for a file too large", "This file is too large to be a torrent.")
    browser.choose_file(exact)
    browser.click("#add-button")
    browser.wait_toast("the remote's answer to 10 MiB of zeros", "This is not a torrent file.")
    broken = os.path.join(folder, "broken.torrent")
    with open(broken, "wb") as file:
        file.write(b"d4:infoe")
    browser.choose_file(broken)
    browser.click("#add-button")
    wait_for("the program's refusal of a broken torrent on the page",
             lambda: (browser.toast() or "").startswith("Harvel refused this torrent: "), 20)
    browser.js("document.getElementById('toast').hidden = true")
    shared = os.path.join(folder, "shared.bin")
    with open(shared, "wb") as file:
        file.write(os.urandom(100 * 1024))
    made = os.path.join(folder, "shared.torrent")
    done = cli(data, "torrent-create", "--output", made, shared)
    check("torrent-create", done.returncode, 0)
    browser.choose_file(made)
    browser.shot("remote_page_torrent.png")
    browser.click("#add-button")
    wait_for("the toast for an added torrent", lambda: browser.toast() in (
        "Added.", "Added. Harvel is reading the torrent: it joins the list in a moment."), 20)
    wait_for("the torrent's row", lambda: browser.row("shared.bin") is not None, 30)
    check("the file name after adding", browser.shown("file-name"), False)
    # A magnet link is its row at once, before any peer answers.
    add_address(browser, "magnet:?xt=urn:btih:" + "ab" * 20, "Added.")
    wait_for("the magnet's row", lambda: browser.row("ab" * 20) is not None, 30)


def pause_start_remove(browser, data, names):
    running, finished, refused = names
    browser.row_button(running, "toggle")
    wait_for("the paused row", lambda: browser.row(running)[1:4:2] == ["Stopped", "Start"], 20)
    browser.row_button(running, "toggle")
    wait_for("the started row", lambda: browser.row(running)[1:4:2] == ["Downloading", "Pause"], 20)

    path = os.path.join(data, "dl", finished)
    check("the finished file before deleting", os.path.exists(path), True)
    browser.row_button(refused, "remove")
    check("the question", (browser.js("return document.getElementById('confirm').open"), browser.text("confirm-text")),
          (True, f"Remove {refused} from the list?"))
    browser.click("#confirm-cancel")
    time.sleep(2)
    check("a cancelled removal keeps the row", browser.row(refused) is not None, True)

    browser.row_button(finished, "remove")
    browser.driver.find_element("id", "confirm-file").click()
    browser.shot("remote_page_remove.png")
    browser.click("#confirm-remove")
    wait_for("the deleted row to go", lambda: browser.row(finished) is None, 20)
    wait_for("the deleted file to go from the disk", lambda: not os.path.exists(path), 20)

    browser.row_button(running, "remove")
    check("the box starts cleared", browser.js("return document.getElementById('confirm-file').checked"), False)
    browser.click("#confirm-remove")
    wait_for("the running row, removed, to go", lambda: browser.row(running) is None, 20)
    check("no failure toast after removing a running download", browser.toast(), None)


def queue_chip(browser, data, url):
    check("the automation API on", cli(data, "api", "on").returncode, 0)
    browser.js("document.getElementById('when').value = 'Main download queue'")
    add_address(browser, url, "Added.")
    wait_for("the queued row", lambda: [row[1] for row in browser.rows()].count("Queued") == 1, 20)
    browser.js("""Array.from(document.querySelectorAll("#queues .chip"))
      .find((chip) => chip.textContent.startsWith("Main download queue"))
      .querySelector("button").click();""")
    chip = """return Array.from(document.querySelectorAll("#queues .chip"), (c) => [c.textContent, c.className]);"""
    wait_for("the running queue's chip", lambda: any(
        text.startswith("Main download queue") and text.endswith("Stop") and name == "chip running"
        for text, name in browser.js(chip)), 20)
    status = cli(data, "status")
    check("harvel-cli status shows the queue running",
          bool(re.search(r'"name":\s*"Main download queue",\s*"running":\s*true', status.stdout)), True)


def within_timer_slack(waits, expected):
    """`waits` with each one that lies within 0.3 s of its expected value
    replaced by that value, so that a check shows only the waits that are off."""
    return [want if abs(got - want) <= 0.3 else round(got, 2) for got, want in zip(waits, expected)] + \
        [round(got, 2) for got in waits[len(expected):]]


def back_off(browser, instance):
    """The waits the page chose between list calls, from the end of one to
    the sending of the next, while the program is stopped and after."""
    def sent():
        return sum(1 for name, _ in browser.marks("list") if name == "sent")
    wait_for("a list call done", lambda: [name for name, _ in browser.marks("list")][-1:] == ["ended"])
    before = sent()
    instance.process.send_signal(signal.SIGSTOP)
    try:
        wait_for("the offline banner", lambda: browser.shown("offline"), 20)
        check("the offline banner", browser.text("offline"), "Harvel does not answer. Trying again...")
        # Three calls time out, then a fourth goes out.
        wait_for("four calls while the program is stopped", lambda: sent() >= before + 4, 60)
    finally:
        instance.process.send_signal(signal.SIGCONT)
    wait_for("the banner to go", lambda: not browser.shown("offline"), 30)
    wait_for("two calls after the program goes on", lambda: sent() >= before + 6, 30)
    calls, sending = [], None
    for name, at in browser.marks("list"):
        if name == "sent":
            sending = at
        elif sending is not None:
            calls.append((sending, at))
            sending = None
    waits = [(later[0] - call[1], call[1] - call[0] > 9) for call, later in zip(calls, calls[1:])]
    failed = [index for index, (_, timed_out) in enumerate(waits) if timed_out]
    after_failures = [wait for wait, _ in waits[failed[0]:failed[0] + 3]] if failed else []
    check("the waits after one, two and three failures", within_timer_slack(after_failures, [3.0, 4.5, 6.0]),
          [3.0, 4.5, 6.0])
    recovered = [wait for wait, timed_out in waits[failed[-1] + 1:] if not timed_out][:1] if failed else []
    check("the wait after a success again", within_timer_slack(recovered, [1.5]), [1.5])


def signed_out_on_401(browser, origin):
    token = browser.js("return localStorage.getItem('qrv-token')")
    browser.js("localStorage.setItem('qrv-token', '0'.repeat(64))")
    browser.open(origin)
    wait_for("the pairing card after a 401", lambda: browser.screen() == "pair", 20)
    check("the refused token is forgotten", browser.js("return localStorage.getItem('qrv-token')"), None)
    browser.js("localStorage.setItem('qrv-token', arguments[0])", token)
    browser.open(origin)
    wait_for("the list again with the real token", lambda: browser.screen() == "main", 20)


def forget(browser):
    token = browser.js("return localStorage.getItem('qrv-token')")
    browser.click("#menu")
    check("the menu opens", (browser.shown("menu-list"), browser.js(
        "return document.getElementById('menu').getAttribute('aria-expanded')")), (True, "true"))
    browser.click("#forget")
    alert = Alert(browser.driver)
    check("the question before forgetting", alert.text, "Forget this device? It needs a new code to connect again.")
    alert.accept()
    wait_for("the pairing card after forgetting", lambda: browser.screen() == "pair", 20)
    status = browser.driver.execute_async_script("""const [token, done] = arguments;
      fetch("api/list", {headers: {Authorization: "Bearer " + token}, cache: "no-store"})
        .then((r) => done(r.status), () => done(0));""", token)
    check("the forgotten token's next call", status, 401)


def persian(browser, origin, data):
    browser.open(origin)
    wait_for("the Persian pairing card", lambda: browser.screen() == "pair", 20)
    texts = browser.driver.execute_async_script("""const done = arguments[0];
      fetch("api/texts?lang=fa", {cache: "no-store"}).then((r) => r.json()).then(done, () => done(null));""")
    page = browser.js("""const style = (id) => getComputedStyle(document.getElementById(id)).direction;
      return [document.documentElement.lang, document.documentElement.dir, style("code"), style("url"),
              document.querySelector("#pair h1").textContent];""")
    check("the Persian page: language, direction, the code and address fields, the heading", page,
          ["fa", "rtl", "ltr", "ltr", texts["texts"]["Pair with Harvel"]])
    browser.type_into("code", new_code(data))
    browser.click("#pair-form button")
    wait_for("the Persian list", lambda: browser.screen() == "main", 20)
    wait_for("the Persian rows", lambda: len(browser.rows()) > 0, 20)
    states = {row[1] for row in browser.rows()}
    check("the failed row's state in Persian", (texts["texts"]["Error"] in states, "Error" in states), (True, False))
    browser.click("#menu")
    left = browser.js("return document.getElementById('menu-list').getBoundingClientRect().left")
    check("the menu opens at the left edge", round(left), 12)
    check("the menu's item", browser.text("forget"), texts["texts"]["Forget this device"])
    browser.shot("remote_page_persian.png")


def unknown_language(browser, origin):
    browser.open(origin)
    wait_for("the pairing card in an unknown language", lambda: browser.screen() == "pair", 20)
    check("an unknown language stays English", browser.js(
        "return [document.documentElement.lang, document.documentElement.dir, "
        "document.querySelector('#pair h1').textContent]"), ["en", "ltr", "Pair with Harvel"])


def main():
    missing = [path for path in (CHROMIUM, DRIVER) if not os.path.exists(path)]
    if webdriver is None:
        missing.append("python3-selenium")
    if missing:
        print(f"skipped: the page test needs {', '.join(missing)} (scripts/setup installs them)")
        sys.exit(77)
    folder = tempfile.mkdtemp(prefix="remote-page-")
    data = os.path.join(folder, "data")
    port = free_port()
    origin = f"https://127.0.0.1:{port}/"
    running = RangeServer(32 << 20)
    running.bytes_per_second = 32 * 1024
    finished = RangeServer(64 * 1024, seed=8)
    refused = RangeServer(1000, seed=9)
    refused.login = ("user", "secret")
    servers = (running, finished, refused)
    # A session of its own: while the test holds the program stopped, a
    # process of the test's group that ends (a browser's helper) would make
    # the kernel hang up that group, stopped program and all.
    instance = Instance(HARVEL, data, "--port", str(port), "--listen", "127.0.0.1", QRV_REMOTE="on",
                        LANG="en_US.UTF-8", LANGUAGE="en", own_session=True)
    browsers = []
    try:
        printed = [instance.process.stdout.readline() for _ in range(3)]
        found = re.search(r"enter the code (\d{4} \d{4})", printed[2])
        check("the printed code", bool(found), True)
        pin = key_pin(os.path.join(data, "remote", "cert.der"))
        phone = Browser(pin, "en-US", os.getcwd())
        browsers.append(phone)
        pairing_from_the_link(phone, origin, found.group(1))
        wrong_codes_then_a_new_one(phone, data, found.group(1))
        names = list_in_light_and_dark(phone, servers)
        tabs_redraw_without_a_request(phone, names)
        torrent_files(phone, folder, data)
        pause_start_remove(phone, data, names)
        queue_chip(phone, data, running.url)
        back_off(phone, instance)
        signed_out_on_401(phone, origin)
        forget(phone)

        reader = Browser(pin, "fa", os.getcwd())
        browsers.append(reader)
        persian(reader, origin, data)
        stranger = Browser(pin, "xx", os.getcwd())
        browsers.append(stranger)
        unknown_language(stranger, origin)
    finally:
        for browser in browsers:
            browser.close()
        if instance.process.poll() is None:
            code, _, _ = instance.end(signal.SIGTERM)
            check("the program's exit", code, 0)
        for server in servers:
            server.close()
    check_log("the phone", browsers[0], {"api/pair 403", "api/list 401", "api/torrent 400"})
    for browser in browsers[1:]:
        check_log("another browser", browser, set())
    shutil.rmtree(folder, ignore_errors=True)
    finish()


if __name__ == "__main__":
    main()
