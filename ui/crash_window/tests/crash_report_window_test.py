"""The crash report window of the real `harvel` and its monitor, on an Xvfb
of the test's own with openbox: with QRV_CRASH_TEST=1 a second start's
"/show crash-test:WORD" makes the run crash or freeze, and the monitor opens
"Harvel crash report" over its report. A crash reads "Harvel closed
unexpectedly"; Copy report puts the report on the clipboard (`xclip -o`)
and its status stays; Restart Harvel starts a new run on the same data
folder. A freeze reads "Harvel stopped responding", and End and restart
Harvel ends the frozen run first; a spin that ends offers no restart, and
Close leaves the run going; an internal error ends the run and opens the
window; Close while the code host holds the search still leaves the
report. The same in Persian, mirrored, and at
150 %, scaled. An X server that goes away under the window ends the
monitor, its report written. Send over the code host's stand-in with a recording
xdg-open. Leaves crash-report-{en,fa,en-150,freeze,spin,panic,
send-issue,send-elsewhere,send-dot-dot}.png; an issue page whose path
reads "%2e%2e" is never opened, Send opening the new-issue form instead.

Usage: crash_report_window_test.py HARVEL (exit 77: no Xvfb, openbox or xclip)"""
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "app", "tests",
                                "crash_driver"))
import x_display
from code_host_stand_in import CodeHostStandIn
from stand_ins import recording_opener
from checks import check, finish, holds_within, wait_for
from data_folder import quiet_data_folder, set_settings
from window_session import MAIN_TITLE, Session

HARVEL = sys.argv[1]
TITLES = {"en": "Harvel crash report", "fa": "گزارش خرابی Harvel"}
SHOTS = os.getcwd()
# The buttons' middles in the form's design points (the window is 620 x
# 540 at 100 %), mirrored within 620 in Persian.
SEND = (101, 512)
COPY = (247, 512)
NOTE = (310, 153)
REPOSITORY = "harvel-tests/harvel"
RESTART = (480, 512)
CLOSE = (573, 512)


def read(path):
    try:
        with open(path, errors="replace") as file:
            return file.read()
    except OSError:
        return ""


def pid_of(data):
    try:
        with open(os.path.join(data, "ipc.json")) as file:
            return json.load(file).get("pid")
    except (OSError, ValueError):
        return None


def alive(pid):
    try:
        os.kill(pid, 0)
    except OSError:
        return False
    # A zombie the test's own child left is gone for the user.
    return "State:\tZ" not in read(f"/proc/{pid}/status")


def at(point, mirrored, scale=1.0):
    x, y = (620 - point[0], point[1]) if mirrored else point
    return (int(x * scale), int(y * scale))


def clipboard(display):
    return subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=display.env, capture_output=True,
                          text=True, timeout=30).stdout


def monitor_log(data):
    return read(os.path.join(data, "logs", "monitor.log"))


def written_reports(data):
    return [name for _, _, names in os.walk(os.path.join(data, "crashes")) for name in names
            if name.endswith(".txt")]


def crash_window(display, data, word, title=TITLES["en"], **extra):
    """A run on `data` whose second start tells it to `word` (crash, freeze,
    spin, panic) and the crash window its monitor opens: (session, window).
    The window is None when the run or the window never came; the run is
    then ended."""
    harvel = Session(display, HARVEL, data, QRV_CRASH_TEST="1", **extra)
    if not harvel.started():
        return harvel, None
    # Not waited for: a frozen run never answers the second start.
    subprocess.Popen([HARVEL, "--data", data, "/show", f"crash-test:{word}"], env=harvel.environment(),
                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    window = harvel.wait_window(title, seconds=180)
    if window is None:
        harvel.kill()
    return harvel, window


def listed_name(pid):
    """What `ps` and system monitors list a process by: its name and argv[0]."""
    try:
        with open(f"/proc/{pid}/comm") as comm, open(f"/proc/{pid}/cmdline", "rb") as cmdline:
            return comm.read().strip(), cmdline.read().split(b"\0")[0].decode()
    except OSError:
        return None


def crash_case(display, folder, language, size=100):
    """`size`: the interface size in percent."""
    name = language if size == 100 else f"{language}-{size}"
    data = quiet_data_folder(os.path.join(folder, f"crash-{name}"))
    set_settings(data, language=language, interface_size=size)
    scale = size / 100
    title = TITLES[language]
    harvel, window = crash_window(display, data, "crash", title)
    if window is None:
        return
    first = harvel.process.pid
    wait_for(f"{language}: the crashed run is gone", lambda: harvel.process.poll() is not None, seconds=60)
    # The monitor logs the dump at once; the report comes when the job has
    # read it, which takes a while in a sanitizer build.
    wait_for(f"{language}: the report is written", lambda: written_reports(data), seconds=180)
    time.sleep(2)
    harvel.shot(f"crash-report-{name}.png")
    mirrored = language == "fa"
    if size != 100:
        width = display.geometry(window)[2]
        check(f"{name}: the window is scaled", width >= int(620 * scale) - 2, True)

    def copied():
        # Copy report is enabled once the window has the report.
        harvel.click(*at(COPY, mirrored, scale), window=window)
        return holds_within(lambda: "Harvel" in clipboard(display), 5)
    wait_for(f"{language}: Copy report puts the report on the clipboard", copied, seconds=60)
    harvel.click(*at(RESTART, mirrored, scale), window=window)
    check(f"{language}: Restart closes the window", harvel.wait_gone(title, seconds=60), True)
    wait_for(f"{language}: a new run answers with a new process id",
             lambda: pid_of(data) not in (None, first) and display.window(MAIN_TITLE, whole=False), seconds=120)
    again = pid_of(data)
    check(f"{language}: the new run is another process", again != first, True)
    check(f"{language}: the new run is listed as harvel", listed_name(again), ("harvel", "harvel"))
    subprocess.run([HARVEL, "--data", data, "/exit"], env=harvel.environment(), capture_output=True, timeout=60)
    wait_for(f"{language}: the new run ends", lambda: not alive(again), seconds=60)
    harvel.close_output()


def freeze_case(display, folder):
    data = quiet_data_folder(os.path.join(folder, "freeze"))
    harvel, window = crash_window(display, data, "freeze")
    if window is None:
        return
    frozen = harvel.process.pid
    check("freeze: the frozen run still runs", harvel.process.poll(), None)
    time.sleep(3)
    harvel.shot("crash-report-freeze.png")
    harvel.click(*RESTART, window=window)
    check("freeze: End and restart ends the frozen run", holds_within(lambda: harvel.process.poll() is not None, 60),
          True)
    wait_for("freeze: a new run answers", lambda: pid_of(data) not in (None, frozen) and
             display.window(MAIN_TITLE, whole=False), seconds=120)
    again = pid_of(data)
    subprocess.run([HARVEL, "--data", data, "/exit"], env=harvel.environment(), capture_output=True, timeout=60)
    if again:
        wait_for("freeze: the new run ends", lambda: not alive(again), seconds=60)
    harvel.close_output()


def spin_case(display, folder):
    """A window thread that spins, then answers again: the window says so
    and offers no restart, and Close leaves the run going."""
    data = quiet_data_folder(os.path.join(folder, "spin"))
    harvel, window = crash_window(display, data, "spin")
    if window is None:
        return
    wait_for("spin: the run answers again", lambda: "the window answers again" in harvel.log(), seconds=120)
    time.sleep(2)
    harvel.shot("crash-report-spin.png")
    harvel.click(*RESTART, window=window)
    check("spin: no restart ends the run", holds_within(lambda: harvel.process.poll() is not None, 5), False)
    harvel.click(*CLOSE, window=window)
    check("spin: Close closes the window", harvel.wait_gone(TITLES["en"], seconds=60), True)
    check("spin: the run goes on", harvel.process.poll(), None)
    harvel.exit()
    harvel.close_output()


def panic_case(display, folder):
    """An internal error ends the run; the window opens over its report."""
    data = quiet_data_folder(os.path.join(folder, "panic"))
    harvel, window = crash_window(display, data, "panic")
    if window is None:
        return
    wait_for("panic: the run is gone", lambda: harvel.process.poll() is not None, seconds=60)
    time.sleep(2)
    harvel.shot("crash-report-panic.png")
    harvel.click(*CLOSE, window=window)
    check("panic: Close closes the window", harvel.wait_gone(TITLES["en"], seconds=60), True)
    harvel.close_output()


def held_search_case(display, folder):
    """Close while the code host keeps the search waiting: the window goes
    at once, the search is let go and the report stays written."""
    work = os.path.join(folder, "held")
    os.makedirs(work, exist_ok=True)
    stand_in = CodeHostStandIn(work, [], held=True)
    data = quiet_data_folder(os.path.join(work, "data"))
    harvel, window = crash_window(display, data, "crash", QRV_TEST_CODE_HOST=stand_in.address,
                                  SSL_CERT_FILE=stand_in.ca_pem)
    try:
        if window is None:
            return
        wait_for("held: the search waits at the code host", lambda: stand_in.requests, seconds=180)
        harvel.click(*CLOSE, window=window)
        check("held: Close closes the window", harvel.wait_gone(TITLES["en"], seconds=30), True)
        wait_for("held: the monitor closes its window", lambda: "crash window closed" in monitor_log(data),
                 seconds=30)
        check("held: the report is written", len(written_reports(data)), 1)
    finally:
        harvel.kill()
        stand_in.stop()


def send_case(display, folder, name, issue_page=None, note=None):
    """Send after the search over the code host's stand-in, which finds an
    issue at `issue_page(address)` when given; the addresses the recording
    xdg-open was handed under the stand-in, and the clipboard."""
    work = os.path.join(folder, f"send-{name}")
    os.makedirs(work, exist_ok=True)
    items = []
    stand_in = CodeHostStandIn(work, items)
    # The stand-in answers with this list, filled once its address is known.
    if issue_page:
        items.append({"number": 42, "title": "crash in crash_test", "state": "open",
                      "html_url": issue_page(stand_in.address)})
    record = os.path.join(work, "opened.txt")
    bin_folder = os.path.join(work, "bin")
    recording_opener(bin_folder)
    data = quiet_data_folder(os.path.join(work, "data"))
    harvel, window = crash_window(display, data, "crash", QRV_TEST_CODE_HOST=stand_in.address,
                                  SSL_CERT_FILE=stand_in.ca_pem, XDG_OPEN_RECORD=record,
                                  PATH=bin_folder + os.pathsep + os.environ.get("PATH", ""))
    try:
        if window is None:
            return None, "", ""
        wait_for(f"{name}: the search is over", lambda: "already reported as issue #" in monitor_log(data) or
                 "no reported issue found" in monitor_log(data), seconds=120)
        time.sleep(1)
        if note:
            harvel.click(*NOTE, window=window)
            harvel.type(note, window=window)
        harvel.click(*SEND, window=window)
        wait_for(f"{name}: the opener is handed an address",
                 lambda: stand_in.address in read(record), seconds=30)
        time.sleep(2)
        harvel.shot(f"crash-report-send-{name}.png")
        copied = clipboard(display)
        display.tool("wmctrl", "-c", TITLES["en"])
        harvel.wait_gone(TITLES["en"], seconds=60)
        return [line for line in read(record).splitlines() if line.startswith(stand_in.address)], copied, \
            stand_in.address
    finally:
        harvel.kill()
        stand_in.stop()


def send_cases(display, folder):
    ours = lambda address: f"{address}/{REPOSITORY}/issues/42"
    opened, copied, address = send_case(display, folder, "issue", ours)
    if opened is not None:
        check("issue: Open the reported issue opens its page once", opened, [ours(address)])
        check("issue: the report is on the clipboard", "Signature: crash in harvel::app::crash_test" in copied, True)
    elsewhere = lambda address: "https://elsewhere.test/issues/42"
    opened, _, _ = send_case(display, folder, "elsewhere", elsewhere, note="downloading a big file")
    if opened is not None:
        check("elsewhere: one address is opened", len(opened), 1)
        check("elsewhere: it is the new-issue form, the note as what",
              bool(opened) and f"/{REPOSITORY}/issues/new?" in opened[0] and "downloading" in opened[0], True)
    # Under the repository's issues by its text, elsewhere once read.
    dot_dot = lambda address: f"{address}/{REPOSITORY}/issues/%2e%2E/%2E%2e/%2e%2e/evil/x/issues/1"
    opened, _, _ = send_case(display, folder, "dot-dot", dot_dot)
    if opened is not None:
        check("dot-dot: the page is not opened but the new-issue form", [
            f"/{REPOSITORY}/issues/new?" in line for line in opened], [True])


def monitor_of(data):
    """The process id of the crash monitor watching the run on `data`."""
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            words = read(f"/proc/{entry}/cmdline").split("\0")
            if "--crash-monitor" in words and data in words:
                return int(entry)
    return None


def cpu_ticks(pid):
    fields = read(f"/proc/{pid}/stat").rsplit(")", 1)[-1].split()
    return int(fields[11]) + int(fields[12]) if len(fields) > 12 else 0


def lost_display_case(folder):
    """The X server goes away under an open crash window: the monitor ends
    with its report written instead of running on without a display."""
    os.makedirs(os.path.join(folder, "lost-display-x"))
    own = x_display.start(os.path.join(folder, "lost-display-x"))
    data = quiet_data_folder(os.path.join(folder, "lost-display"))
    harvel, window = crash_window(own, data, "crash")
    if window is None:
        own.close()
        return
    wait_for("lost display: the report is written", lambda: written_reports(data), seconds=180)
    monitor = monitor_of(data)
    check("lost display: the monitor runs", monitor is not None, True)
    own.server.kill()
    own.server.wait(timeout=60)
    if monitor is not None:
        ended = holds_within(lambda: not alive(monitor), 60)
        if not ended:
            before = cpu_ticks(monitor)
            time.sleep(2)
            print(f"the monitor still runs; {cpu_ticks(monitor) - before} ticks in 2 s", file=sys.stderr)
            os.kill(monitor, signal.SIGKILL)
        check("lost display: the monitor ends with its display", ended, True)
    harvel.kill()
    harvel.close_output()
    own.close()


def main():
    x_display.skip_without("xclip", "xdotool")
    cases = sys.argv[2:] or ["en", "fa", "150", "freeze", "spin", "panic", "held", "send", "lost"]
    with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as folder:
        for case in cases:
            if case == "freeze":
                freeze_case(display, folder)
            elif case == "spin":
                spin_case(display, folder)
            elif case == "panic":
                panic_case(display, folder)
            elif case == "held":
                held_search_case(display, folder)
            elif case == "150":
                crash_case(display, folder, "en", 150)
            elif case == "send":
                send_cases(display, folder)
            elif case == "lost":
                lost_display_case(folder)
            else:
                crash_case(display, folder, case)
    finish()


main()
