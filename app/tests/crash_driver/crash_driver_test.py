"""The crash chain end to end: the crash driver with its monitor (the same
program), crash-test words sent on its standard input, the dumps it leaves
read back by lldb and compared with nm and eu-readelf, and read back by our
own reader, whose frames are compared with lldb's and elfutils', and the
reports the monitor writes beside them. The release copy's crashes
fetch its symbols from a loopback code host (symbol_release.py) and the
report is written again with names; refused and cut fetches too.

With --strip-debug first, the same checks run on a copy of the driver
without its debugging data, as a build without debug information makes
it: those that need a line table skip and say so.

Usage: crash_driver_test.py [--strip-debug] DRIVER READER [TESTS...]"""

import glob
import json
import shutil
import os
import re
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from checks import machine_patience
from code_host_stand_in import CodeHostStandIn
from symbol_release import ASSET, VERSION, SymbolHost, StrippedRelease

STRIP_DEBUG = sys.argv[1] == "--strip-debug"
if STRIP_DEBUG:
    sys.argv.pop(1)
DRIVER = sys.argv.pop(1)
READER = sys.argv.pop(1)
if STRIP_DEBUG:
    # In a bin/ folder of its own: the folder above it is the driver's home.
    STRIPPED = tempfile.TemporaryDirectory()
    _copy = os.path.join(STRIPPED.name, "bin", os.path.basename(DRIVER))
    os.makedirs(os.path.dirname(_copy))
    subprocess.run(["objcopy", "--strip-debug", DRIVER, _copy], check=True)
    shutil.copymode(DRIVER, _copy)
    DRIVER = _copy


def lines_known(path, function):
    """Whether the program's debug information gives the line of the
    function's start (a build without it, or with it for some files only,
    as a distributor's build may be, names no line)."""
    symbols = subprocess.run(["nm", "-C", "--defined-only", path], capture_output=True, text=True, check=True).stdout
    address = next(line.split()[0] for line in symbols.splitlines() if f" {function}(" in line)
    place = subprocess.run(["eu-addr2line", "-e", path, "0x" + address], capture_output=True, text=True,
                           timeout=60).stdout
    return not place.startswith("??")


LINES_AT_CRASH = lines_known(DRIVER, "harvel::app::crash_test")
LINES_AT_THROW = lines_known(DRIVER, "harvel::testing::throw_on_purpose")
NO_LINES = "the program has no debug information where it crashes: no frame's file and line can be known"


def lldb_read(dump):
    return subprocess.run(
        ["lldb", "--batch", "--core", dump, "-o", "thread list", "-o", "thread backtrace all", "-o", "image list"],
        capture_output=True, text=True, timeout=180).stdout


def build_id(path):
    out = subprocess.run(["eu-readelf", "-n", path], capture_output=True, text=True).stdout
    return re.search(r"Build ID: ([0-9a-f]+)", out).group(1).upper()


def analysis(dump, *folders):
    out = subprocess.run([READER, dump, *folders], capture_output=True, text=True, timeout=180, check=True).stdout
    return json.loads(out)


def thread_of(read, tid):
    return next(thread for thread in read["threads"] if thread["id"] == tid)


def address_groups(thread):
    """The thread's frames as (module, offset, frames) per unwound address:
    an address's inlined calls share its module and offset."""
    groups = []
    for frame in thread["frames"]:
        key = (frame["module"], frame["offset"])
        if groups and groups[-1][:2] == key and frame["function"] is not None and groups[-1][2][-1]["function"]:
            groups[-1][2].append(frame)
        else:
            groups.append((frame["module"], frame["offset"], [frame]))
    return groups


def addr2line(module, address):
    """eu-addr2line's inlined chain at a file address: (function, file name, line)."""
    out = subprocess.run(["eu-addr2line", "-f", "-i", "-C", "-e", module, hex(address)],
                         capture_output=True, text=True, timeout=60).stdout.splitlines()
    chain = []
    for name, place in zip(out[0::2], out[1::2]):
        file, line = place.rsplit(":", 2)[0:2]
        chain.append((name.split(" inlined at ")[0], os.path.basename(file), int(line)))
    return chain


def lldb_frames(text, tid):
    """The frame addresses lldb prints for one thread of the dump."""
    index = re.search(rf"thread #(\d+): tid = {tid}\b", text).group(1)
    section = re.search(rf"thread #{index}(?:, [^\n]*)?\n((?:\s+\*? ?frame #[^\n]*\n)+)", text.split("(lldb) thread backtrace all", 1)[1])
    return [int(address, 16) for address in re.findall(r"frame #\d+: (0x[0-9a-f]+)", section.group(1))]


def clean(name):
    """A name without its template arguments and parameters, to compare."""
    name = name.replace("(anonymous namespace)", "{anonymous}")
    return re.sub(r"<[^<>]*>", "", re.sub(r"<[^<>]*>", "", name)).split("(")[0]


class CrashDriver:
    def __init__(self, folder, program=DRIVER, env=None, wrapper=(), extra=(), data=None):
        """`wrapper` runs the driver through another program (a shell that
        mounts a disk first, then runs its first argument with the rest),
        with `extra` words after the driver's data folder (FOLDER/data
        unless `data` names another)."""
        self.data = data or os.path.join(folder, "data")
        # The home folder holds the program, whose path the reports must mask.
        self.home = os.path.dirname(os.path.dirname(program))
        runtime = os.path.join(folder, "runtime")
        os.makedirs(runtime, mode=0o700)
        self.env = dict(driver_environment(), XDG_RUNTIME_DIR=runtime, HOME=self.home, **(env or {}))
        self.process = subprocess.Popen([*wrapper, program, self.data, *extra], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, env=self.env)
        ready = self.process.stdout.readline()
        assert ready.strip() == b"ready", ready
        self.tasks = sorted(os.listdir(f"/proc/{self.process.pid}/task"))
        self.monitor = self.monitor_pid()

    def monitor_pid(self):
        children = subprocess.run(["pgrep", "-P", str(self.process.pid)], capture_output=True, text=True)
        for pid in children.stdout.split():
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                if b"\0--crash-monitor\0" in f.read():
                    return int(pid)
        return None

    def say(self, word):
        self.process.stdin.write(word.encode() + b"\n")
        self.process.stdin.flush()

    def wait(self, limit=60):
        return self.process.wait(timeout=limit)

    def dumps(self, reason="*"):
        return glob.glob(os.path.join(self.data, "crashes", f"*-{reason}.dmp"))

    def report(self, dump):
        path = dump[:-len(".dmp")] + ".txt"
        assert wait_until(lambda: os.path.exists(path) and "crash report: " + path in self.log("monitor.log"),
                          limit=120), path
        with open(path, encoding="utf-8") as f:
            return f.read()

    def log(self, name):
        return read_text(os.path.join(self.data, "logs", name))


def driver_environment():
    # No code host unless a test names its stand-in.
    env = {k: v for k, v in os.environ.items() if k != "QRV_TEST_CODE_HOST"}
    return dict(env, QRV_CRASH_TEST="1",
                ASAN_OPTIONS="handle_segv=0:handle_sigbus=0:handle_abort=0:handle_sigill=0:handle_sigfpe=0:detect_leaks=0")


def process_gone(pid):
    """True once `pid` has ended (a zombie counts as ended)."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] in ("Z", "X")
    except FileNotFoundError:
        return True


def read_text(path):
    if not os.path.exists(path):
        return ""
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def wait_until(check, limit=30):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        if check():
            return True
        time.sleep(0.1)
    return check()


class DriverCase(unittest.TestCase):
    """A driver of its own in a fresh folder, ended after each test."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.driver = CrashDriver(self.folder.name)

    def tearDown(self):
        if self.driver.process.poll() is None:
            self.driver.process.kill()
            self.driver.process.wait()
        # The monitor may still be writing its log into the folder.
        if self.driver.monitor:
            wait_until(lambda: process_gone(self.driver.monitor), limit=30)
        self.folder.cleanup()

    def crash_dump(self):
        """The driver crashed on purpose; its one dump."""
        self.driver.say("crash")
        self.assertEqual(self.driver.wait(), -signal.SIGSEGV)
        dumps = self.driver.dumps()
        self.assertEqual(len(dumps), 1, dumps)
        return dumps[0]


class CutAndFlippedDumps(DriverCase):
    """Minutes in a sanitizer build, so a test of its own."""

    def test_cut_and_flipped_copies_of_a_crash_dump_read_back_or_fail(self):
        mutated = subprocess.run([READER, "--mutate", self.crash_dump()], capture_output=True,
                                 text=True, timeout=560)
        self.assertEqual(mutated.returncode, 0, mutated.stderr[-3000:])


class CrashChain(DriverCase):
    @unittest.skipUnless(LINES_AT_CRASH, NO_LINES)
    def test_crashed_frames_name_their_files_and_lines(self):
        read = analysis(self.crash_dump())
        thread = thread_of(read, self.driver.process.pid)
        first = next(f for f in thread["frames"] if f["function"])
        self.assertEqual(first["line"], addr2line(DRIVER, first["offset"])[0][2])
        self.check_named_frames(thread)

    def test_crash_leaves_one_dump_lldb_reads(self):
        dumps = [self.crash_dump()]
        self.assertTrue(dumps[0].endswith("-crash.dmp"))
        self.assertEqual(os.stat(dumps[0]).st_mode & 0o777, 0o600)
        text = lldb_read(dumps[0])
        window = self.driver.process.pid
        self.assertRegex(text, rf"tid = {window}, [^\n]*crash_test[^\n]*stop reason = signal SIGSEGV")
        self.assertEqual(sorted(re.findall(r"thread #\d+: tid = (\d+)", text)), self.driver.tasks)
        listed = text.replace("-", "")
        self.assertIn(build_id(DRIVER), listed)
        self.assertIn(build_id("/lib/x86_64-linux-gnu/libc.so.6"), listed)
        self.check_crash_read_back(dumps[0], text)
        # The monitor ends once the driver has gone.
        self.assertTrue(wait_until(lambda: "crash monitor: crash report" in self.driver.log("monitor.log")))

    def check_named_frames(self, thread):
        """Every named frame of the driver equals eu-addr2line's inlined
        chain at its address: function, file and line."""
        for index, (module, offset, frames) in enumerate(address_groups(thread)):
            if module != os.path.basename(DRIVER) or frames[0]["function"] is None:
                continue
            chain = addr2line(DRIVER, offset if index == 0 else offset - 1)
            ours = [(f["function"], os.path.basename(f["file"] or "??"), f["line"] or 0) for f in frames]
            self.assertEqual(len(ours), len(chain), (ours, chain))
            for at, (mine, theirs) in enumerate(zip(ours, chain)):
                self.assertEqual(mine[1:], theirs[1:], (ours, chain))
                # The outer function is named from the symbol table in full,
                # where the debug information may give its bare name.
                if at == len(chain) - 1:
                    self.assertTrue(clean(mine[0]).endswith(clean(theirs[0])), (mine, theirs))
                else:
                    self.assertEqual(mine[0], theirs[0])

    def check_crash_read_back(self, dump, lldb_text):
        read = analysis(dump)
        window = self.driver.process.pid
        self.assertEqual(read["crash_reason"], "SIGSEGV (SEGV_MAPERR)")
        self.assertEqual(read["crashing_thread"], window)
        self.assertEqual(sorted(str(t["id"]) for t in read["threads"]), self.driver.tasks)
        thread = thread_of(read, window)
        first = next(f for f in thread["frames"] if f["function"])
        self.assertTrue(first["function"].startswith("harvel::app::crash_test("), first)
        bases = {m["name"]: m["base"] for m in read["modules"]}
        ours = [bases[module] + offset if module else offset for module, offset, _ in address_groups(thread)]
        self.assertEqual(ours, lldb_frames(lldb_text, window))

        report = self.driver.report(dump)
        headings = ["---- Harvel crash report ----", "\nSignature: crash in harvel::app::crash_test\n",
                    "\nDump: " + os.path.basename(dump) + "\n", "\nDrawing with: no window \u2014 the crash driver\n",
                    "\nSIGSEGV (SEGV_MAPERR) at 0x0\n",
                    "\n-- Thread that crashed: ", "\n-- What Harvel was doing (its log) --\n",
                    "\n-- System details --\n", "\n-- Thread ", "\n-- Modules --\n"]
        at = 0
        for heading in headings:
            at = report.find(heading, at)
            self.assertNotEqual(at, -1, (heading, report))
        self.assertNotIn(self.driver.home, report)
        self.assertIn("\nProgram: ~/", report)

    def test_panic_leaves_a_panic_dump_and_the_crash_log(self):
        self.driver.say("panic")
        self.assertEqual(self.driver.wait(), -signal.SIGABRT)
        dumps = self.driver.dumps()
        self.assertEqual(len(dumps), 1, dumps)
        self.assertTrue(dumps[0].endswith("-panic.dmp"))
        crash_log = open(os.path.join(self.driver.data, "crash.log"), encoding="utf-8").read()
        self.assertIn("crash test: a panic on purpose", crash_log)
        self.assertIn("crash_test", crash_log)
        self.assertIn("panic: crash test: a panic on purpose", self.driver.log("qrv.log"))
        self.assertIn("crash_test", lldb_read(dumps[0]))
        report = self.driver.report(dumps[0])
        self.assertIn("\nSignature: panic in harvel::app::crash_test\n", report)
        self.assertRegex(report, r"\n\ncrash test: a panic on purpose\n  at [^\n]*crash_test\.cpp:\d+:\d+\n  thread: main\n")
        # The thread shown starts at the panic's entry, not in the hooks.
        self.assertRegex(report, r"-- Thread that crashed: [^\n]*\n  0: harvel::crash::fatal\(")

    def test_a_throw_escaping_the_main_thread_names_where_it_was_thrown(self):
        self.driver.say("throw")
        self.assertEqual(self.driver.wait(), -signal.SIGABRT)
        dumps = self.driver.dumps()
        self.assertEqual(len(dumps), 1, dumps)
        self.assertTrue(dumps[0].endswith("-panic.dmp"))
        crash_log = read_text(os.path.join(self.driver.data, "crash.log"))
        self.assertTrue(crash_log.startswith("std::runtime_error: crash driver: a throw on purpose\n\n"), crash_log)
        self.assertIn("throw_on_purpose", crash_log)
        report = self.driver.report(dumps[0])
        # The line where debug information tells it, else the function and
        # the offset of its call, and why the line is not told.
        place = (r"[^\n]*crash_driver\.cpp:\d+:0" if LINES_AT_THROW else
                 r"harvel::testing::throw_on_purpose\(\)\+0x[0-9a-f]+ "
                 r"\(line unknown: built without debug information\)")
        self.assertRegex(report, r"\n\ncrash driver: a throw on purpose\n  at " + place + r"\n  thread: main\n")

    def test_freeze_is_reported_after_eight_seconds_with_one_dump(self):
        self.driver.say("freeze")
        window = self.driver.process.pid
        self.assertTrue(wait_until(lambda: "crash test: freeze" in self.driver.log("qrv.log")))
        time.sleep(1)
        # The frozen thread as elfutils sees it before the dump.
        stack = subprocess.run(["eu-stack", "-p", str(window)], capture_output=True, text=True, timeout=60).stdout
        section = stack.split(f"TID {window}:", 1)[1].split("\nTID ", 1)[0]
        theirs = [clean(name) for name in re.findall(r"^#\d+\s+0x[0-9a-f]+ (\S.*?)(?: - .*)?$", section, re.M)]
        self.assertIn("harvel::app::crash_test", theirs)
        self.assertTrue(wait_until(lambda: self.driver.dumps("freeze"), limit=60))
        log = self.driver.log("qrv.log")
        stopped = re.search(r"the window stopped responding \((\d+) s into a frame", log)
        self.assertTrue(stopped, log)
        self.assertGreaterEqual(int(stopped.group(1)), 8)
        ran = re.search(r"the window thread ran (\d+) of (\d+) ms meanwhile", log)
        self.assertTrue(ran, log)
        self.assertLess(int(ran.group(1)), 500)
        self.assertTrue(wait_until(lambda: "crash monitor: freeze report" in self.driver.log("monitor.log")))
        self.assertEqual(len(self.driver.dumps()), 1)
        text = lldb_read(self.driver.dumps()[0])
        self.assertRegex(text, rf"thread #1\n(.*\n)*?.*frame #\d+: [^\n]*crash_test")
        read = analysis(self.driver.dumps()[0])
        self.assertEqual(read["crash_reason"], "DUMP_REQUESTED")
        thread = thread_of(read, window)
        self.check_named_frames(thread)
        # The same functions in the same order as eu-stack's, each address's own.
        ours = [clean(frames[-1]["function"] or "??") for _, _, frames in address_groups(thread)]
        self.assertEqual([name for name in ours if name != "??"][:len(theirs)],
                         [name for name in theirs if name != "??"][:len(ours)], (ours, theirs))
        report = self.driver.report(self.driver.dumps()[0])
        self.assertIn("Its thread was waiting", report)
        self.assertRegex(report, r"\nSignature: freeze in harvel::app::[^\n]*(crash_test|hang_for_test)\n")
        self.assertIn("\n-- Window thread (frozen): ", report)

    def test_spin_ran_all_along_and_answers_again(self):
        self.driver.say("spin")
        self.assertTrue(wait_until(lambda: "the window answers again" in self.driver.log("qrv.log"), limit=60))
        ran = re.search(r"the window thread ran (\d+) of (\d+) ms meanwhile", self.driver.log("qrv.log"))
        self.assertTrue(ran)
        # A spinning window thread ran most of the time, a frozen one (the
        # freeze test) under a sixteenth of it; a loaded machine takes a
        # share from the spinner as it is loaded, so the line between them
        # falls with the load read now (0.1 at three times the cores).
        share = int(ran.group(1)) / int(ran.group(2))
        self.assertGreaterEqual(share, 0.3 / machine_patience())
        self.assertTrue(wait_until(lambda: self.driver.dumps("freeze"), limit=60))
        report = self.driver.report(self.driver.dumps("freeze")[0])
        # The report calls a share of 0.6 or more "ran all along".
        if share >= 0.7:
            self.assertIn("Its thread ran all along", report)
        else:
            self.assertIn("The window did not answer for", report)

    def test_abort_leaves_no_dump_and_an_exit_report(self):
        self.driver.say("abort")
        self.assertEqual(self.driver.wait(), -signal.SIGKILL)
        self.assertTrue(wait_until(lambda: "Harvel ended unexpectedly" in self.driver.log("monitor.log")))
        self.assertEqual(self.driver.dumps(), [])
        exits = os.path.join(self.driver.data, "crashes", "*-exit.txt")
        self.assertTrue(wait_until(lambda: glob.glob(exits)))
        with open(glob.glob(exits)[0], encoding="utf-8") as f:
            report = f.read()
        self.assertIn("\nHarvel ended without closing normally, and no crash was caught", report)
        self.assertNotIn("-- Modules --", report)

    def test_a_stopped_and_continued_driver_counts_as_woken(self):
        pid = self.driver.process.pid

        def watchdog_runs():
            for task in os.listdir(f"/proc/{pid}/task"):
                with open(f"/proc/{pid}/task/{task}/comm") as comm:
                    if comm.read().strip() == "freeze watchdog":
                        return True
            return False

        # The watchdog's clocks must have been read once before the stop.
        self.assertTrue(wait_until(watchdog_runs))
        time.sleep(1.5)
        os.kill(self.driver.process.pid, signal.SIGSTOP)
        time.sleep(4)
        os.kill(self.driver.process.pid, signal.SIGCONT)
        self.assertTrue(wait_until(lambda: "the computer woke" in self.driver.log("qrv.log")))
        # The frame left hanging by the stop is no freeze: the grace holds.
        time.sleep(2)
        self.assertNotIn("the window stopped responding", self.driver.log("qrv.log"))
        self.assertEqual(self.driver.dumps(), [])

    def test_a_closing_driver_ends_its_monitor_quietly(self):
        self.driver.say("quit")
        self.assertEqual(self.driver.wait(), 0)
        self.assertTrue(wait_until(lambda: "crash monitor (process" in self.driver.log("monitor.log")))
        self.assertTrue(wait_until(lambda: process_gone(self.driver.monitor), limit=12))
        self.assertFalse(os.path.exists(os.path.join(self.driver.data, "crashes")))
        self.assertNotIn("ended unexpectedly", self.driver.log("monitor.log"))

    def test_panic_with_the_monitor_killed_still_writes_the_crash_log(self):
        monitors = subprocess.run(["pgrep", "-P", str(self.driver.process.pid)], capture_output=True, text=True)
        for pid in monitors.stdout.split():
            os.kill(int(pid), signal.SIGKILL)
        self.driver.say("panic")
        self.assertEqual(self.driver.wait(), -signal.SIGABRT)
        self.assertTrue(os.path.exists(os.path.join(self.driver.data, "crash.log")))
        self.assertEqual(self.driver.dumps(), [])


class MonitorEnds(unittest.TestCase):
    """How the real monitor ends when its application goes, and what it
    leaves behind."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.started = []

    def tearDown(self):
        for process in self.started:
            if process.poll() is None:
                process.kill()
                process.wait()
        self.folder.cleanup()

    def driver(self, **options):
        driver = CrashDriver(self.folder.name, **options)
        self.started.append(driver.process)
        return driver

    def exit_reports(self, driver):
        return glob.glob(os.path.join(driver.data, "crashes", "*-exit.txt"))

    def test_a_driver_killed_after_its_session_leaves_one_exit_report(self):
        driver = self.driver()
        self.assertIsNotNone(driver.monitor)
        driver.process.kill()
        driver.wait()
        self.assertTrue(wait_until(lambda: process_gone(driver.monitor), limit=12))
        reports = self.exit_reports(driver)
        self.assertEqual(len(reports), 1, reports)
        self.assertIn("Harvel ended unexpectedly: " + reports[0], driver.log("monitor.log"))
        self.assertEqual(driver.dumps(), [])

    def test_a_monitor_whose_application_never_connected_ends_8_to_10_s_after_it(self):
        data = os.path.join(self.folder.name, "data")
        parent = subprocess.Popen(["sleep", "600"])
        self.started.append(parent)
        monitor = subprocess.Popen([DRIVER, "--crash-monitor", os.path.join(self.folder.name, "monitor.sock"),
                                    "--data", data, "--parent", str(parent.pid)], env=driver_environment())
        self.started.append(monitor)
        self.assertTrue(wait_until(lambda: "crash monitor (process" in read_text(os.path.join(data, "logs", "monitor.log"))))
        parent.kill()
        parent.wait()
        gone = time.monotonic()
        self.assertEqual(monitor.wait(timeout=60), 0)
        took = time.monotonic() - gone
        # Polled every 2 s, then 8 s of grace; a loaded machine may add some.
        self.assertGreaterEqual(took, 7.9)
        self.assertLess(took, 13)
        self.assertFalse(os.path.exists(os.path.join(data, "crashes")))

    def test_a_crash_is_looked_up_on_the_code_host(self):
        items = [{"number": 7, "title": "old", "html_url": "https://host.test/issues/7", "state": "closed"},
                 {"number": 42, "title": "crash in crash_test", "html_url": "https://host.test/issues/42",
                  "state": "open"}]
        stand_in = CodeHostStandIn(self.folder.name, items)
        self.addCleanup(stand_in.stop)
        driver = self.driver(env={"QRV_TEST_CODE_HOST": stand_in.address, "SSL_CERT_FILE": stand_in.ca_pem})
        driver.say("crash")
        self.assertEqual(driver.wait(), -signal.SIGSEGV)
        dumps = driver.dumps()
        self.assertEqual(len(dumps), 1, dumps)
        self.assertIn("\nSignature: crash in harvel::app::crash_test\n", driver.report(dumps[0]))
        self.assertTrue(wait_until(lambda: "already reported as issue #42: https://host.test/issues/42"
                                   in driver.log("monitor.log"), limit=150), driver.log("monitor.log"))
        self.assertTrue(wait_until(lambda: process_gone(driver.monitor), limit=30))
        self.assertEqual(len(stand_in.requests), 1, stand_in.requests)
        target, headers = stand_in.requests[0]
        self.assertEqual(target, "/search/issues?q=repo%3Aharvel-tests%2Fharvel+is%3Aissue+in%3Abody+"
                                 "%22crash+in+harvel%3A%3Aapp%3A%3Acrash_test%22&sort=updated&per_page=5")
        self.assertEqual(headers.get("User-Agent"), "Harvel crash reporter")
        self.assertEqual(headers.get("Accept"), "application/vnd.github+json")

    def test_without_a_code_host_a_crash_is_reported_and_not_looked_up(self):
        driver = self.driver()
        driver.say("crash")
        self.assertEqual(driver.wait(), -signal.SIGSEGV)
        driver.report(driver.dumps()[0])
        self.assertTrue(wait_until(lambda: process_gone(driver.monitor), limit=30))
        log = driver.log("monitor.log")
        self.assertIn("no code host in this build", log)
        self.assertNotIn("reported issue found", log)

    def test_a_dump_that_fills_the_disk_still_leaves_a_report(self):
        # The dumps' folder is a tmpfs far smaller than any dump, in a mount
        # namespace of the driver's own, which a sleeping keeper holds on to
        # after the driver and its monitor have gone; its files are read
        # through the keeper's root.
        keeper_file = os.path.join(self.folder.name, "keeper")
        mount = ('mkdir -p "$1/crashes" && mount -t tmpfs -o size=16k,mode=0700 tmpfs "$1/crashes" && '
                 '{ sleep 600 >/dev/null 2>&1 </dev/null & echo $! > "$2"; } && exec "$0" "$1"')
        driver = self.driver(wrapper=("unshare", "--user", "--map-root-user", "--mount", "sh", "-c", mount),
                             extra=(keeper_file,))
        with open(keeper_file) as f:
            keeper = int(f.read())
        self.addCleanup(lambda: os.kill(keeper, signal.SIGKILL))
        driver.say("crash")
        self.assertEqual(driver.wait(), -signal.SIGSEGV)
        self.assertTrue(wait_until(lambda: process_gone(driver.monitor), limit=120))
        log = driver.log("monitor.log")
        self.assertIn("crash monitor: no dump (", log)
        written = re.search(r"crash report: ([^\n]*-crash\.txt)\n", log)
        self.assertTrue(written, log)
        with open(f"/proc/{keeper}/root" + written.group(1), encoding="utf-8") as f:
            report = f.read()
        self.assertIn("\nSignature: crash", report)
        self.assertNotIn("\nDump: ", report)
        self.assertNotIn("-- Modules --", report)
        # The failed dump stays, emptied to make room for the report.
        dumps = glob.glob(f"/proc/{keeper}/root" + os.path.join(driver.data, "crashes", "*-crash.dmp"))
        self.assertEqual([os.path.getsize(dump) for dump in dumps], [0])


class StrippedDriver(unittest.TestCase):
    """A stripped copy names its frames only from its debug file in a store
    laid out by build ID."""

    def test_a_stripped_copy_is_named_from_its_debug_file(self):
        with tempfile.TemporaryDirectory() as folder:
            program = os.path.join(folder, os.path.basename(DRIVER))
            store = os.path.join(folder, "store")
            subprocess.run(["objcopy", "--strip-all", DRIVER, program], check=True)
            shutil.copymode(DRIVER, program)
            ident = build_id(DRIVER).lower()
            os.makedirs(os.path.join(store, ".build-id", ident[:2]))
            subprocess.run(["objcopy", "--only-keep-debug", DRIVER,
                            os.path.join(store, ".build-id", ident[:2], ident[2:] + ".debug")], check=True)
            driver = CrashDriver(folder, program)
            try:
                driver.say("crash")
                self.assertEqual(driver.wait(), -signal.SIGSEGV)
                dump = driver.dumps()[0]
                bare = analysis(dump)
                self.assertIn(os.path.basename(DRIVER), bare["modules_without_symbols"])
                named = analysis(dump, store, os.path.join(folder, "missing"))
                self.assertNotIn(os.path.basename(DRIVER), named["modules_without_symbols"])
                first = next(f for f in thread_of(named, driver.process.pid)["frames"] if f["function"])
                self.assertTrue(first["function"].startswith("harvel::app::crash_test("), first)
            finally:
                if driver.process.poll() is None:
                    driver.process.kill()
                    driver.process.wait()


class SymbolCase(unittest.TestCase):
    """The release copy of the driver crashing against a loopback code host
    that holds its version's symbols: the monitor fetches them, proves them
    against the release's signed list and writes the report again."""

    limit_rate = 0

    @classmethod
    def setUpClass(cls):
        cls.shared = tempfile.TemporaryDirectory()
        cls.release = StrippedRelease(cls.shared.name, DRIVER)

    @classmethod
    def tearDownClass(cls):
        cls.shared.cleanup()

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.host = SymbolHost(os.path.join(self.folder.name, "host"), limit_rate=self.limit_rate)
        self.started = []

    def tearDown(self):
        for driver in self.started:
            if driver.process.poll() is None:
                driver.process.kill()
                driver.process.wait()
            if driver.monitor:
                wait_until(lambda: process_gone(driver.monitor), limit=30)
        self.host.stop()
        self.folder.cleanup()

    def crash(self, name, program=None, kind="7", wait=True, data=None):
        """A driver in FOLDER/name crashed (its data folder `data` when
        given), with its new dump in `dump`; waits for its monitor's end
        unless told not to."""
        folder = os.path.join(self.folder.name, name)
        os.makedirs(folder, exist_ok=True)
        driver = CrashDriver(folder, program or self.release.program, env=self.host.environment(kind), data=data)
        self.started.append(driver)
        before = set(driver.dumps())
        driver.say("crash")
        self.assertEqual(driver.wait(), -signal.SIGSEGV)
        new = set(driver.dumps()) - before
        self.assertEqual(len(new), 1, new)
        driver.dump = new.pop()
        if wait:
            self.assertTrue(wait_until(lambda: process_gone(driver.monitor), limit=240), driver.log("monitor.log"))
        return driver

    def symbols(self, driver, *names):
        return os.path.join(driver.data, "symbols", *names)

    def package_files(self, driver):
        return [name for name in (ASSET, ASSET + ".qrv.part", ASSET + ".qrv.json")
                if os.path.exists(self.symbols(driver, name))]

    def check_named(self, driver):
        """The report beside the dump names the driver's frames, from the
        fetched debug file, which the store holds as the release made it."""
        dump = driver.dump
        log = driver.log("monitor.log")
        self.assertIn("crash report: written again with symbols: " + dump[:-len(".dmp")] + ".txt", log)
        self.assertNotIn("symbols not fetched", log)
        report = driver.report(dump)
        self.assertRegex(report, r"-- Thread that crashed: [^\n]*\n  0: harvel::app::crash_test\(")
        with open(self.release.debug, "rb") as ours, open(self.symbols(driver, VERSION, self.release.debug_name),
                                                          "rb") as fetched:
            self.assertEqual(ours.read(), fetched.read())
        self.assertEqual(self.package_files(driver), [])
        name = os.path.basename(self.release.program)
        self.assertIn(name, analysis(dump)["modules_without_symbols"])
        self.assertNotIn(name, analysis(dump, self.symbols(driver, VERSION))["modules_without_symbols"])


class SymbolFetch(SymbolCase):
    def test_a_crash_of_a_release_gets_its_symbols_and_a_named_report(self):
        self.host.publish(self.release.zip)
        data = os.path.join(self.folder.name, "good", "data")
        os.makedirs(os.path.join(data, "symbols", "0.0.1", ".build-id"))
        with open(os.path.join(data, "symbols", "0.0.1", ".build-id", "old.debug"), "w") as f:
            f.write("another version's")
        with open(os.path.join(data, "symbols", "notes.txt"), "w") as f:
            f.write("a plain file")
        driver = self.crash("good")
        self.check_named(driver)
        self.assertEqual(sorted(os.listdir(self.symbols(driver))), sorted([VERSION, "notes.txt"]))
        # The list and its signature first, then the package (in segments).
        asked = [name for name, _, _ in self.host.requests()]
        self.assertEqual(sorted(set(asked), key=asked.index), ["SHA256SUMS.txt", "SHA256SUMS.txt.sig", ASSET])

    def test_a_source_build_or_a_store_in_place_fetches_nothing(self):
        self.host.publish(self.release.zip)
        source = self.crash("source", kind="9")
        self.assertFalse(os.path.exists(self.symbols(source)))
        # A store already in place names the frames of the first report.
        store = os.path.join(self.folder.name, "stored", "data", "symbols", VERSION)
        shutil.copytree(self.release.store, store)
        stored = self.crash("stored")
        self.assertRegex(stored.report(stored.dump), r"-- Thread that crashed: [^\n]*\n  0: harvel::app::crash_test\(")
        for driver in (source, stored):
            self.assertIn("crash report: " + driver.dump[:-len(".dmp")] + ".txt", driver.log("monitor.log"))
            self.assertNotIn("fetching the symbols", driver.log("monitor.log"))
        # The issue search asks the same host; nothing of the release is asked.
        self.assertEqual(self.host.requests(), [])


class SymbolRefusals(SymbolCase):
    def test_a_package_or_list_that_is_not_proven_is_never_unpacked(self):
        other = os.path.join(self.folder.name, "other.zip")
        with open(other, "wb") as f:
            f.write(b"PK\x05\x06" + bytes(18))
        not_signed = "the release's checksum list is not signed by Harvel's release key"
        cases = [
            ("tampered", dict(tamper=True), not_signed),
            ("stranger", dict(who="stranger"), not_signed),
            ("unsigned", dict(signed=False), "network error"),
            ("different", dict(listed=other), "the downloaded program doesn't match its signed checksum"),
        ]
        for name, how, text in cases:
            with self.subTest(name):
                self.host.publish(self.release.zip, **how)
                driver = self.crash(name)
                log = driver.log("monitor.log")
                self.assertIn("crash report: symbols not fetched: " + text, log)
                self.assertFalse(os.path.exists(self.symbols(driver, VERSION)))
                self.assertEqual(sorted(os.listdir(self.symbols(driver))), [])
                self.assertNotIn("written again with symbols", log)
                # The first report stands, without the driver's names.
                self.assertNotRegex(driver.report(driver.dump), r"\n  0: harvel::app::crash_test\(")


class SymbolResume(SymbolCase):
    """The package comes slowly, so that a fetch can be cut midway."""

    limit_rate = 400 * 1024

    def cut_fetch(self):
        """A crash whose monitor is killed once a part of the package and
        its sidecar are on disk; the driver."""
        driver = self.crash("cut", wait=False)
        part = self.symbols(driver, ASSET + ".qrv.part")
        sidecar = self.symbols(driver, ASSET + ".qrv.json")

        def saved_partway():
            try:
                with open(sidecar, encoding="utf-8") as f:
                    json.load(f)
                return os.path.getsize(part) > 600 * 1024
            except (OSError, ValueError):
                return False
        self.assertTrue(wait_until(saved_partway, limit=120), driver.log("monitor.log"))
        # The sidecar is written every 2 s: one more with the part's bytes.
        time.sleep(2.5)
        os.kill(driver.monitor, signal.SIGKILL)
        self.assertTrue(wait_until(lambda: process_gone(driver.monitor), limit=30))
        self.assertFalse(os.path.exists(self.symbols(driver, VERSION)))
        # nginx logs a cut request once it finds its connection gone, each
        # connection on its own and maybe seconds apart (a rate-limited
        # answer sleeps between writes): the restart waits for the first
        # request, from the package's start, which the checks need.
        self.assertTrue(wait_until(lambda: any(name == ASSET and self.from_start(ranged)
                                               for name, ranged, _ in self.host.requests()), limit=60),
                        self.host.requests())
        self.host.restart()
        self.cut_at = len(self.host.requests())
        return driver

    def package_ranges(self):
        """The Range headers of the package's requests, before the cut and after it."""
        asked = self.host.requests()
        ranges = lambda part: [ranged for name, ranged, _ in part if name == ASSET]
        return ranges(asked[:self.cut_at]), ranges(asked[self.cut_at:])

    def from_start(self, ranged):
        return ranged in ("-", "bytes=0-") or ranged.startswith("bytes=0-")

    def again(self, cut):
        """The next crash of the same version, on the cut one's data folder."""
        return self.crash("again", data=cut.data)

    def test_a_cut_fetch_resumes_at_the_next_crash(self):
        self.host.publish(self.release.zip)
        driver = self.again(self.cut_fetch())
        self.check_named(driver)
        before, after = self.package_ranges()
        self.assertTrue(any(self.from_start(ranged) for ranged in before), before)
        # Every request after the cut asks for bytes the first run did not get.
        self.assertTrue(after, after)
        for ranged in after:
            self.assertRegex(ranged, r"^bytes=[1-9]\d*-", after)

    def test_a_sidecar_for_another_address_starts_afresh(self):
        self.host.publish(self.release.zip)
        cut = self.cut_fetch()
        sidecar = self.symbols(cut, ASSET + ".qrv.json")
        with open(sidecar, encoding="utf-8") as f:
            state = json.load(f)
        state["url"] = state["url"].replace("/releases/download/", "/releases/elsewhere/")
        with open(sidecar, "w", encoding="utf-8") as f:
            json.dump(state, f)
        driver = self.again(cut)
        self.check_named(driver)
        _, after = self.package_ranges()
        self.assertTrue(any(self.from_start(ranged) for ranged in after), after)


if __name__ == "__main__":
    unittest.main()
