#!/usr/bin/python3
"""torrent-create, torrent-info and torrent-get of the built harvel-cli
against a loopback swarm of python3-libtorrent seeders and a DHT node
(testing/torrent_swarm.py), each on its own 127.N.0.1.

  torrent_commands_test.py HARVEL_CLI TORRENT_SWARM_PY TORRENT_FIXTURES_PY
"""
import hashlib
import importlib.util
import json
import os
import pty
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import libtorrent as lt

CLI, SWARM, FIXTURES = sys.argv[1:4]
del sys.argv[1:4]

found = importlib.util.spec_from_file_location("torrent_fixtures", FIXTURES)
fixtures = importlib.util.module_from_spec(found)
found.loader.exec_module(fixtures)

# A safety net for a program that hangs, not a measure of speed.
RUN_LIMIT = 120
WORK = tempfile.mkdtemp(prefix="torrent-commands-")
SLOW_RATE = 64 * 1024
S1_SIZE = 2 * 2 * 1024 * 1024


def sha256(path):
    with open(path, "rb") as source:
        return hashlib.sha256(source.read()).hexdigest()


def write_random(path, size, seed):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(random_bytes(size, seed))


def random_bytes(size, seed):
    block = hashlib.sha256(seed.encode()).digest()
    out = bytearray()
    counter = 0
    while len(out) < size:
        out += hashlib.sha256(block + counter.to_bytes(8, "little")).digest()
        counter += 1
    return bytes(out[:size])


class Swarm:
    """torrent_swarm.py run, until it writes ready.json."""

    def __init__(self, plan):
        self.folder = tempfile.mkdtemp(dir=WORK)
        with open(os.path.join(self.folder, "swarm.json"), "w") as out:
            json.dump(plan, out)
        self.log = open(os.path.join(self.folder, "log"), "w")
        self.process = subprocess.Popen(["/usr/bin/python3", SWARM, "run", self.folder],
                                        stdout=self.log, stderr=subprocess.STDOUT)
        ready = os.path.join(self.folder, "ready.json")
        deadline = time.monotonic() + 60
        while not os.path.exists(ready):
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("the swarm did not start: " + open(self.log.name).read())
            time.sleep(0.05)
        with open(ready) as source:
            self.ready = json.load(source)

    def stop(self):
        self.process.terminate()
        self.process.wait(30)
        self.log.close()


def environment(tmpdir, **extra):
    env = dict(os.environ, TMPDIR=tmpdir, QRV_TEST_TORRENT_LOOPBACK=NODE)
    env.update(extra)
    return env


def session_folders(tmpdir):
    return [name for name in os.listdir(tmpdir) if name.startswith(".tmp")]


def run(args, tmpdir, **extra):
    return subprocess.run([CLI, *args], capture_output=True, text=True, timeout=RUN_LIMIT,
                          env=environment(tmpdir, **extra))


def make_fixtures():
    global SOURCE, TORRENT, SLOW, SLOW_TORRENT, PADDED, PADDED_TORRENT
    SOURCE = os.path.join(WORK, "seed", "payload")
    for name, size in (("a.bin", 3_000_000), ("b.bin", 100_000), ("c.bin", 500_000)):
        write_random(os.path.join(SOURCE, name), size, name)
    open(os.path.join(SOURCE, "d-empty"), "w").close()
    TORRENT = os.path.join(WORK, "x.torrent")
    SLOW = os.path.join(WORK, "slow-seed", "slow")
    # s1 fills the first two pieces: a copy of it counts as soon as it is checked.
    write_random(os.path.join(SLOW, "s1.bin"), S1_SIZE, "s1")
    write_random(os.path.join(SLOW, "s2.bin"), 2_000_000, "s2")
    SLOW_TORRENT = os.path.join(WORK, "slow.torrent")
    for folder, out in ((SOURCE, TORRENT), (SLOW, SLOW_TORRENT)):
        made = subprocess.run([CLI, "torrent-create", folder, "-o", out], capture_output=True, text=True)
        if made.returncode != 0:
            raise RuntimeError(made.stdout + made.stderr)
    # One real file and the padding that ends its last piece.
    PADDED = os.path.join(WORK, "padded-seed")
    real = random_bytes(40_000, "padded")
    write_random(os.path.join(PADDED, "padded", "real.bin"), 40_000, "padded")
    pad = 3 * 16384 - len(real)
    data = real + b"\0" * pad
    pieces = b"".join(hashlib.sha1(data[i:i + 16384]).digest() for i in range(0, len(data), 16384))
    info = {"name": "padded", "piece length": 16384, "pieces": pieces,
            "files": [{"length": len(real), "path": ["real.bin"]},
                      {"length": pad, "path": [".pad", str(pad)], "attr": "p"}]}
    PADDED_TORRENT = os.path.join(WORK, "padded.torrent")
    with open(PADDED_TORRENT, "wb") as out:
        out.write(fixtures.bencode({"info": info}))


def setUpModule():
    global SWARM_RUN, NODE, SEEDER, SLOW_SEEDER
    make_fixtures()
    SWARM_RUN = Swarm({
        "nodes": ["127.1.0.1"],
        "seeders": [
            {"address": "127.10.0.1", "torrent": TORRENT, "data": os.path.dirname(SOURCE), "dht": True},
            {"address": "127.11.0.1", "torrent": SLOW_TORRENT, "data": os.path.dirname(SLOW),
             "upload_rate": SLOW_RATE, "dht": True},
            {"address": "127.12.0.1", "torrent": PADDED_TORRENT, "data": PADDED, "dht": True},
        ]})
    NODE = SWARM_RUN.ready["nodes"][0]
    SEEDER, SLOW_SEEDER = SWARM_RUN.ready["seeders"][:2]


def tearDownModule():
    SWARM_RUN.stop()
    shutil.rmtree(WORK, ignore_errors=True)


def info_hash(path):
    return str(lt.torrent_info(path).info_hashes().v1)


class Case(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(dir=WORK)
        self.temp = os.path.join(self.tmp, "temp")
        os.mkdir(self.temp)
        self.out = os.path.join(self.tmp, "out")

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def get(self, *args, **extra):
        return run(["torrent-get", *args], self.temp, **extra)

    def assert_no_session_left(self):
        self.assertEqual(session_folders(self.temp), [])


class CreateTest(Case):
    def test_the_torrent_has_2_mib_pieces_no_trackers_and_the_hash_libtorrent_computes(self):
        shown = subprocess.run(["transmission-show", TORRENT], capture_output=True, text=True, check=True).stdout
        self.assertIn("Piece Size: 2.00 MiB", shown)
        trackers = shown.split("TRACKERS")[1].split("FILES")[0]
        self.assertEqual(trackers.strip(), "")
        for name in ("payload/a.bin", "payload/b.bin", "payload/c.bin", "payload/d-empty"):
            self.assertIn(name, shown)
        expected = info_hash(TORRENT)
        self.assertIn("Hash: " + expected, shown)

        listed = run(["torrent-info", TORRENT], self.temp)
        self.assertEqual(listed.returncode, 0, listed.stderr)
        self.assertTrue(listed.stdout.startswith("payload  %s  3600000 bytes\n" % expected), listed.stdout)
        self.assertIn("   2          500000  c.bin\n", listed.stdout)
        self.assertNotIn("pad file", listed.stdout)

        # A pad file keeps its number but is not listed: a line says why the
        # numbers skip it.
        padded = run(["torrent-info", PADDED_TORRENT], self.temp)
        self.assertEqual(padded.returncode, 0, padded.stderr)
        self.assertIn("   0           40000  real.bin\n", padded.stdout)
        self.assertNotIn(".pad", padded.stdout)
        self.assertTrue(padded.stdout.endswith(
            "The numbers skip 1 pad file: filler the torrent keeps between its files to align them to its "
            "pieces, never downloaded. --files takes the numbers shown.\n"), padded.stdout)

        listed = run(["--json", "torrent-info", TORRENT], self.temp)
        self.assertEqual(listed.stderr, "")
        value = json.loads(listed.stdout)
        self.assertEqual(sorted(value), ["files", "info_hash", "name", "size"])
        self.assertEqual(value["info_hash"], expected)
        self.assertEqual(value["files"][3], {"index": 3, "path": "d-empty", "size": 0})
        self.assert_no_session_left()

    def test_creation_failures_name_the_path(self):
        single = os.path.join(SOURCE, "b.bin")
        # Only a 0-byte file and an empty folder: no piece to hash.
        empty = os.path.join(self.tmp, "empty")
        os.makedirs(os.path.join(empty, "nothing"))
        open(os.path.join(empty, "zero"), "w").close()
        cases = [
            ([os.path.join(self.tmp, 'no "such"'), "-o", os.path.join(self.tmp, "n.torrent")],
             'path "%s/no \\"such\\"" doesn\'t exist' % self.tmp),
            (["/", "-o", os.path.join(self.tmp, "n.torrent")], 'cannot determine basename of "/"'),
            ([empty, "-o", os.path.join(self.tmp, "n.torrent")],
             'nothing to share in "%s": a torrent needs at least one byte' % empty),
            ([single, "-o", os.path.join(self.tmp, "missing", "n.torrent")], "No such file or directory"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                made = run(["torrent-create", *args], self.temp)
                self.assertEqual(made.returncode, 1)
                self.assertIn(message, made.stderr)

    def test_a_single_file_torrent_and_a_json_answer(self):
        out = os.path.join(self.tmp, "one.torrent")
        made = run(["--json", "torrent-create", os.path.join(SOURCE, "c.bin"), "-o", out], self.temp)
        self.assertEqual(made.returncode, 0, made.stderr)
        self.assertEqual(json.loads(made.stdout), {"info_hash": info_hash(out), "path": out})
        self.assertEqual(lt.torrent_info(out).num_files(), 1)


class GetTest(Case):
    def assert_same_files(self, folder, names):
        for name in names:
            self.assertEqual(sha256(os.path.join(folder, name)), sha256(os.path.join(SOURCE, name)), name)

    def test_a_torrent_found_through_the_dht_is_saved_byte_exact(self):
        got = self.get(TORRENT, "-o", self.out)
        self.assertEqual(got.returncode, 0, got.stderr)
        target = os.path.join(self.out, "payload")
        self.assertEqual(got.stdout, "saved in %s\n" % target)
        self.assert_same_files(target, ["a.bin", "b.bin", "c.bin", "d-empty"])
        self.assert_no_session_left()

    def test_json_events_through_a_magnet_that_names_its_peer(self):
        magnet = "magnet:?xt=urn:btih:%s&x.pe=%s" % (info_hash(TORRENT), SEEDER)
        got = run(["--json", "torrent-get", magnet, "-o", self.out, "--files", "0,2"], self.temp)
        self.assertEqual(got.returncode, 0, got.stderr)
        self.assertEqual(got.stderr, "")
        events = [json.loads(line) for line in got.stdout.splitlines()]
        # The look-up tells of itself at once, then the download each second.
        self.assertEqual(events[0], {"event": "looking", "peers": 0, "peers_seen": 0})
        looking = [e["event"] for e in events].count("looking")
        events = events[looking:]
        self.assertTrue(all(e["event"] == "progress" for e in events[:-1]), events)
        self.assertEqual(events[-2]["phase"], "Finished")
        self.assertEqual(set(events[-2]), {"event", "phase", "downloaded", "size", "speed", "peers", "peers_seen"})
        target = os.path.join(self.out, "payload")
        # Pieces are wanted whole, so the size counts every piece a chosen file touches.
        self.assertEqual(events[-2]["downloaded"], events[-2]["size"])
        self.assertEqual(events[-1], {"event": "done", "path": target, "size": events[-2]["size"]})
        self.assert_same_files(target, ["a.bin", "c.bin"])
        self.assertFalse(os.path.exists(os.path.join(target, "b.bin")))
        self.assert_no_session_left()

    def test_one_real_file_with_padding_lands_in_the_folder_itself(self):
        got = self.get(PADDED_TORRENT, "-o", self.out)
        self.assertEqual(got.returncode, 0, got.stderr)
        self.assertEqual(got.stdout, "saved in %s\n" % self.out)
        self.assertEqual(sha256(os.path.join(self.out, "real.bin")),
                         sha256(os.path.join(PADDED, "padded", "real.bin")))

    def test_refusals_before_any_file_is_written(self):
        clash = os.path.join(self.tmp, "clash.torrent")
        info = fixtures.info_multi("clash", [(["Music", "a.mp3"], 10, None), (["music", "A.MP3"], 10, None)])
        with open(clash, "wb") as out:
            out.write(fixtures.bencode({"info": info}))
        nobody = "magnet:?xt=urn:btih:" + "5" * 40
        cases = [
            ([TORRENT, "--files", "7"], {}, "there is no file 7 in this torrent: `torrent-info` lists its numbers"),
            ([clash], {}, "this torrent has a file name that isn't safe to write here: "),
            ([nobody], {"QRV_TEST_TORRENT_LIST_SECONDS": "2"}, "no peer sent the torrent's file list in time"),
        ]
        for args, extra, message in cases:
            with self.subTest(args=args):
                got = self.get(*args, "-o", self.out, **extra)
                self.assertEqual(got.returncode, 1, got.stdout)
                self.assertIn(message, got.stderr)
                self.assertFalse(os.path.exists(self.out) and os.listdir(self.out))
                self.assert_no_session_left()

    def test_two_commands_at_once_in_two_folders(self):
        outs = [os.path.join(self.tmp, "one"), os.path.join(self.tmp, "two")]
        children = [subprocess.Popen([CLI, "torrent-get", TORRENT, "-o", out], stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True, env=environment(self.temp))
                    for out in outs]
        for child, out in zip(children, outs):
            stdout, _ = child.communicate(timeout=RUN_LIMIT)
            self.assertEqual(child.returncode, 0)
            self.assertEqual(stdout, "saved in %s\n" % os.path.join(out, "payload"))
            self.assert_same_files(os.path.join(out, "payload"), ["a.bin", "c.bin"])
        self.assert_no_session_left()


class ConsoleTextTest(Case):
    def test_a_refused_name_is_printed_with_its_control_characters_escaped(self):
        hostile = os.path.join(self.tmp, "hostile.torrent")
        info = fixtures.info_multi("hostile", [(["a\x1b[2J\r\nforged\x00.bin"], 10, None)])
        with open(hostile, "wb") as out:
            out.write(fixtures.bencode({"info": info}))
        for command in ("torrent-info", "torrent-get"):
            with self.subTest(command=command):
                got = subprocess.run([CLI, command, hostile], capture_output=True, timeout=RUN_LIMIT,
                                     env=environment(self.temp), cwd=self.tmp)
                self.assertEqual(got.returncode, 1)
                self.assertIn(b"this torrent has a file name that isn't safe to write here: ", got.stderr)
                self.assertIn(b"a\\x1b[2J\\x0d\\x0aforged\\x00.bin", got.stderr)
                self.assertEqual(got.stderr.count(b"\n"), 1, got.stderr)
                for byte in (b"\x1b", b"\r", b"\x00"):
                    self.assertNotIn(byte, got.stderr + got.stdout)

    def test_a_look_up_tells_of_itself_and_ends_with_the_time_limit(self):
        nobody = "magnet:?xt=urn:btih:" + "6" * 40
        started = time.monotonic()
        # Bytes: text mode would read each carriage return as a line feed.
        got = subprocess.run([CLI, "torrent-get", nobody, "-o", self.out, "--seconds", "2"], capture_output=True,
                             timeout=RUN_LIMIT, env=environment(self.temp))
        self.assertLess(time.monotonic() - started, 30)
        self.assertEqual(got.returncode, 0, got.stderr)
        self.assertEqual(got.stdout, b"stopped after 2 s; 0 bytes there\n")
        self.assertRegex(got.stderr, rb"^(\rGetting the file list\.\.\.  peers 0/0      ){1,3}\n$")
        got = run(["--json", "torrent-get", nobody, "-o", self.out, "--seconds", "1"], self.temp)
        self.assertEqual(got.returncode, 0, got.stderr)
        events = [json.loads(line) for line in got.stdout.splitlines()]
        self.assertEqual(events[0], {"event": "looking", "peers": 0, "peers_seen": 0})
        self.assertEqual(events[-1], {"event": "stopped", "downloaded": 0, "seconds": 1})
        self.assert_no_session_left()


class SlowSwarmTest(Case):
    """The slow seeder sends SLOW_RATE bytes a second: the commands are
    stopped or cut short long before it could finish."""

    def test_a_time_limit_stops_and_keeps_the_data(self):
        # The limit counts from the command's start, before the engine and
        # its peer are up: a second is not always enough for the first bytes
        # when the machine is slow (under the sanitizer it was not), three are.
        got = self.get(SLOW_TORRENT, "-o", self.out, "--seconds", "3")
        self.assertEqual(got.returncode, 0, got.stderr)
        line = got.stdout.strip()
        self.assertRegex(line, r"^stopped after 3 s; (\d+ bytes|\d+\.\d\d [KMG]B) there$")
        self.assertNotRegex(line, r"; 0 bytes there$")
        self.assertTrue(os.path.isdir(os.path.join(self.out, "slow")))
        self.assert_no_session_left()

    def test_the_speed_shown_is_the_last_seconds(self):
        got = run(["--json", "torrent-get", SLOW_TORRENT, "-o", self.out, "--seconds", "4"], self.temp)
        self.assertEqual(got.returncode, 0, got.stderr)
        speeds = [e["speed"] for e in map(json.loads, got.stdout.splitlines()) if e["event"] == "progress"]
        # The seeder sends 64 KiB a second: no second of the download shows 0,
        # nor several times that rate.
        self.assertGreaterEqual(len(speeds), 3, speeds)
        for speed in speeds[1:]:
            self.assertGreater(speed, SLOW_RATE // 4, speeds)
            self.assertLess(speed, SLOW_RATE * 4, speeds)

    def test_files_already_there_are_refused_until_use_existing(self):
        there = os.path.join(self.out, "slow", "s1.bin")
        os.makedirs(os.path.dirname(there))
        shutil.copy(os.path.join(SLOW, "s1.bin"), there)
        got = self.get(SLOW_TORRENT, "-o", self.out, "--files", "1")
        self.assertEqual(got.returncode, 1)
        self.assertIn("files of the torrent are already there (1, first: %s); add --use-existing to use them, "
                      "or choose another folder with -o" % there, got.stderr)
        got = run(["--json", "torrent-get", SLOW_TORRENT, "-o", self.out, "--use-existing", "--seconds", "2"],
                  self.temp)
        self.assertEqual(got.returncode, 0, got.stderr)
        events = [json.loads(line) for line in got.stdout.splitlines()]
        self.assertGreaterEqual(events[0]["downloaded"], S1_SIZE, events)
        self.assertEqual(events[-1]["event"], "stopped")
        self.assertEqual(sha256(there), sha256(os.path.join(SLOW, "s1.bin")))

    def test_a_stop_signal_removes_the_session_folder_and_ends_by_that_signal(self):
        child = subprocess.Popen([CLI, "torrent-get", SLOW_TORRENT, "-o", self.out], stdout=subprocess.DEVNULL,
                                 stderr=subprocess.PIPE, env=environment(self.temp))
        self.assertEqual(child.stderr.read(1), b"\r")  # the first progress line
        self.assertEqual(len(session_folders(self.temp)), 1)
        child.send_signal(signal.SIGINT)
        child.wait(RUN_LIMIT)
        child.stderr.close()
        # harvel-cli ends with 128 + the signal that ended the program it ran.
        self.assertEqual(child.returncode, 128 + signal.SIGINT)
        self.assert_no_session_left()


class TerminalTest(Case):
    def test_the_progress_line_is_rewritten_in_place_and_ended_by_the_completion(self):
        pid, terminal = pty.fork()
        if pid == 0:
            os.execve(CLI, [CLI, "torrent-get", TORRENT, "-o", self.out], environment(self.temp))
        shown = b""
        deadline = time.monotonic() + RUN_LIMIT
        while time.monotonic() < deadline:
            ready, _, _ = select.select([terminal], [], [], 1)
            if not ready:
                continue
            try:
                chunk = os.read(terminal, 65536)
            except OSError:
                break
            if not chunk:
                break
            shown += chunk
        _, status = os.waitpid(pid, 0)
        os.close(terminal)
        self.assertEqual(os.waitstatus_to_exitcode(status), 0, shown)
        text = shown.decode()
        self.assertTrue(text.startswith("\r"), text)
        self.assertNotIn("\n", text.split("\rFinished ")[0].replace("\r\n", "!"))
        self.assertRegex(text, r"\rFinished 100\.0% 3\.43 MB / 3\.43 MB  \d+\.\d{3} [KM]B/sec  peers \d+/\d+      \r\nsaved in ")


if __name__ == "__main__":
    unittest.main()
