"""The crash chain end to end: the crash driver with its monitor (the same
program), crash-test words sent on its standard input, the dumps it leaves
read back by lldb and compared with nm and eu-readelf."""

import glob
import os
import re
import signal
import subprocess
import sys
import tempfile
import time
import unittest

DRIVER = sys.argv.pop(1)


def lldb_read(dump):
    return subprocess.run(
        ["lldb", "--batch", "--core", dump, "-o", "thread list", "-o", "thread backtrace all", "-o", "image list"],
        capture_output=True, text=True, timeout=180).stdout


def build_id(path):
    out = subprocess.run(["eu-readelf", "-n", path], capture_output=True, text=True).stdout
    return re.search(r"Build ID: ([0-9a-f]+)", out).group(1).upper()


class CrashDriver:
    def __init__(self, folder):
        self.data = os.path.join(folder, "data")
        runtime = os.path.join(folder, "runtime")
        os.makedirs(runtime, mode=0o700)
        env = dict(os.environ, QRV_CRASH_TEST="1", XDG_RUNTIME_DIR=runtime,
                   ASAN_OPTIONS="handle_segv=0:handle_sigbus=0:handle_abort=0:handle_sigill=0:handle_sigfpe=0:detect_leaks=0")
        self.process = subprocess.Popen([DRIVER, self.data], stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env)
        ready = self.process.stdout.readline()
        assert ready.strip() == b"ready", ready
        self.tasks = sorted(os.listdir(f"/proc/{self.process.pid}/task"))

    def say(self, word):
        self.process.stdin.write(word.encode() + b"\n")
        self.process.stdin.flush()

    def wait(self, limit=60):
        return self.process.wait(timeout=limit)

    def dumps(self, reason="*"):
        return glob.glob(os.path.join(self.data, "crashes", f"*-{reason}.dmp"))

    def log(self, name):
        path = os.path.join(self.data, "logs", name)
        return open(path, encoding="utf-8", errors="replace").read() if os.path.exists(path) else ""


def wait_until(check, limit=30):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        if check():
            return True
        time.sleep(0.1)
    return check()


class CrashChain(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.driver = CrashDriver(self.folder.name)

    def tearDown(self):
        if self.driver.process.poll() is None:
            self.driver.process.kill()
            self.driver.process.wait()
        self.folder.cleanup()

    def test_crash_leaves_one_dump_lldb_reads(self):
        self.driver.say("crash")
        self.assertEqual(self.driver.wait(), -signal.SIGSEGV)
        dumps = self.driver.dumps()
        self.assertEqual(len(dumps), 1, dumps)
        self.assertTrue(dumps[0].endswith("-crash.dmp"))
        self.assertEqual(os.stat(dumps[0]).st_mode & 0o777, 0o600)
        text = lldb_read(dumps[0])
        window = self.driver.process.pid
        self.assertRegex(text, rf"tid = {window}, [^\n]*crash_test[^\n]*stop reason = signal SIGSEGV")
        self.assertEqual(sorted(re.findall(r"thread #\d+: tid = (\d+)", text)), self.driver.tasks)
        listed = text.replace("-", "")
        self.assertIn(build_id(DRIVER), listed)
        self.assertIn(build_id("/lib/x86_64-linux-gnu/libc.so.6"), listed)
        # The monitor ends once the driver has gone.
        self.assertTrue(wait_until(lambda: "crash monitor: crash report" in self.driver.log("monitor.log")))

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

    def test_freeze_is_reported_after_eight_seconds_with_one_dump(self):
        self.driver.say("freeze")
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

    def test_spin_ran_all_along_and_answers_again(self):
        self.driver.say("spin")
        self.assertTrue(wait_until(lambda: "the window answers again" in self.driver.log("qrv.log"), limit=60))
        ran = re.search(r"the window thread ran (\d+) of (\d+) ms meanwhile", self.driver.log("qrv.log"))
        self.assertTrue(ran)
        # A spinning window thread ran most of the time, a frozen one (the
        # freeze test) under a sixteenth of it; a loaded machine can take
        # a good share from the spinner, so the line between them is low.
        self.assertGreaterEqual(int(ran.group(1)) / int(ran.group(2)), 0.3)

    def test_abort_leaves_no_dump(self):
        self.driver.say("abort")
        self.assertEqual(self.driver.wait(), -signal.SIGKILL)
        self.assertTrue(wait_until(lambda: "Harvel ended unexpectedly" in self.driver.log("monitor.log")))
        self.assertEqual(self.driver.dumps(), [])

    def test_a_closing_driver_ends_its_monitor_quietly(self):
        self.driver.say("quit")
        self.assertEqual(self.driver.wait(), 0)
        self.assertTrue(wait_until(lambda: "crash monitor (process" in self.driver.log("monitor.log")))
        self.assertFalse(os.path.exists(os.path.join(self.driver.data, "crashes")))

    def test_panic_with_the_monitor_killed_still_writes_the_crash_log(self):
        monitors = subprocess.run(["pgrep", "-P", str(self.driver.process.pid)], capture_output=True, text=True)
        for pid in monitors.stdout.split():
            os.kill(int(pid), signal.SIGKILL)
        self.driver.say("panic")
        self.assertEqual(self.driver.wait(), -signal.SIGABRT)
        self.assertTrue(os.path.exists(os.path.join(self.driver.data, "crash.log")))
        self.assertEqual(self.driver.dumps(), [])


if __name__ == "__main__":
    unittest.main()
