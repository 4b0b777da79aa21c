#!/usr/bin/python3
"""What an idle session of finished torrents costs: `harvel --headless`
with 200 finished torrents kept sharing and no peer, beside qbittorrent-nox
with the same 200 torrents. Each, once every torrent seeds and a settling
pause has passed, is left alone for a minute; the CPU seconds it used in
that minute (user + system, all threads, from a CPU-accounting cgroup
of its own where one can be made, else /proc/PID/stat's ticks) and its
resident memory at the minute's end (VmRSS) are compared. Targets: at most
1.5 times qbittorrent-nox's CPU and at most 1.0 times its RSS. Each one's
busiest threads in that minute are listed too, to show where the time goes.

  bench/torrent_idle_bench.py HARVEL HARVEL_CLI [TORRENTS] [SECONDS]

Runs in a private network namespace (only `lo`), so that no peer, tracker
or DHT node can be reached; DHT, local discovery and UPnP are off in both
programs. Run by hand on an idle machine; never a test.
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "testing", "python"))
from checks import environment  # noqa: E402
from harvel_instance import Instance, prepared_list  # noqa: E402
from network_namespace import in_namespace, ip  # noqa: E402
from swarm_run import keep_torrent, torrent_row  # noqa: E402
from torrent_bench import add_to_qbittorrent, qbittorrent_call, start_qbittorrent  # noqa: E402

TARGETS = {"cpu": 1.5, "rss": 1.0}
TORRENT_SIZE = 256 * 1024
SETTLE = 10  # seconds after the last torrent seeds, before the minute


def make_torrents(folder, count):
    """`count` one-file torrents of seeded random bytes in `folder`; their
    (name, info hash, .torrent path)."""
    import random
    import libtorrent as lt
    made = []
    for number in range(count):
        name = "idle%03d.bin" % number
        with open(os.path.join(folder, name), "wb") as out:
            out.write(random.Random(name).randbytes(TORRENT_SIZE))
        storage = lt.file_storage()
        storage.add_file(name, TORRENT_SIZE)
        creator = lt.create_torrent(storage, 16384, flags=lt.create_torrent.v1_only)
        lt.set_piece_hashes(creator, folder)
        path = os.path.join(folder, name + ".torrent")
        with open(path, "wb") as out:
            out.write(lt.bencode(creator.generate()))
        made.append((name, str(lt.torrent_info(path).info_hashes().v1), path))
    return made


def within(test, seconds):
    """Asks `test` once a second, so that the asking costs the program
    under measure little; whether it held within the time."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            if test():
                return True
        except (OSError, ValueError, KeyError):
            pass
        time.sleep(1)
    return False


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class CpuClock:
    """A process's CPU time, all its threads together, those that end on
    the way included. /proc's figures come in 10-ms ticks, a fifth of what
    an idle minute costs; a CPU-accounting cgroup of its own (cgroup v2's
    cpu.stat, else v1's cpuacct.usage) counts in micro- or nanoseconds,
    and is used where one can be made."""

    def __init__(self, pid):
        self.pid, self.group, self.read = pid, None, None
        for root, file, scale in (("/sys/fs/cgroup", "cpu.stat", 1e-6),
                                  ("/sys/fs/cgroup/unified", "cpu.stat", 1e-6),
                                  ("/sys/fs/cgroup/cpuacct", "cpuacct.usage", 1e-9)):
            group = os.path.join(root, "torrent-idle-%d" % pid)
            try:
                os.mkdir(group)
                with open(os.path.join(group, "cgroup.procs"), "w") as procs:
                    procs.write(str(pid))
                usage = os.path.join(group, file)
                self.read = lambda usage=usage, scale=scale: scale * self.usage_of(usage)
                self.read()
                self.group = group
                return
            except (OSError, ValueError, StopIteration):
                self.read = None
                self.release(group)

    @staticmethod
    def usage_of(path):
        with open(path) as usage:
            text = usage.read()
        if path.endswith("cpu.stat"):
            return int(next(line.split()[1] for line in text.splitlines() if line.startswith("usage_usec")))
        return int(text)

    def seconds(self):
        return self.read() if self.read else cpu_seconds(self.pid)

    def what(self):
        return "cgroup " + self.group if self.group else "/proc ticks"

    @staticmethod
    def release(group):
        """Hands the group's processes back to the root and removes it."""
        try:
            root = os.path.dirname(group)
            with open(os.path.join(group, "cgroup.procs")) as procs:
                for pid in procs.read().split():
                    with open(os.path.join(root, "cgroup.procs"), "w") as back:
                        back.write(pid)
            os.rmdir(group)
        except OSError:
            pass

    def close(self):
        if self.group:
            self.release(self.group)


def rss_kib(pid):
    with open("/proc/%d/status" % pid) as status:
        return next(int(line.split()[1]) for line in status if line.startswith("VmRSS:"))


def thread_times(pid):
    """Each live thread's name and nanoseconds on a CPU, by thread id."""
    times = {}
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/comm" % (pid, tid)) as comm, \
                    open("/proc/%d/task/%s/schedstat" % (pid, tid)) as schedstat:
                times[tid] = (comm.read().strip(), int(schedstat.read().split()[0]))
        except (OSError, ValueError):
            pass
    return times


def busiest_threads(before, after, count=6):
    """The threads that used the most CPU between two `thread_times`, as
    (name, milliseconds); a thread started between them counts from 0."""
    used = [(name, (spent - before.get(tid, (name, 0))[1]) / 1e6) for tid, (name, spent) in after.items()]
    return sorted(used, key=lambda entry: -entry[1])[:count]


def idle_minute(pid, seconds):
    """CPU seconds used over `seconds` of leaving the process alone, its
    RSS in KiB at their end, and its busiest threads in that time."""
    time.sleep(SETTLE)
    clock = CpuClock(pid)
    try:
        before, threads = clock.seconds(), thread_times(pid)
        time.sleep(seconds)
        used = clock.seconds() - before
        print("  CPU read from %s" % clock.what())
        return used, rss_kib(pid), busiest_threads(threads, thread_times(pid))
    finally:
        clock.close()


def measure_harvel(harvel, cli, work, torrents, folder, seconds):
    data = os.path.join(work, "harvel-data")

    def shares(listed):
        listed.update(items=[torrent_row(n + 1, key, name, folder) for n, (name, key, _) in enumerate(torrents)],
                      next_id=len(torrents) + 1)
        listed["settings"].update(torrent_keep_sharing=True, torrent_dht=False, torrent_lsd=False,
                                  torrent_upnp=False, torrent_stop_idle=True)
    prepared_list(harvel, data, shares)
    for _, key, path in torrents:
        keep_torrent(data, key, path)
    instance = Instance(harvel, data)
    try:
        instance.ask(api=True)
        ids = [str(n + 1) for n in range(len(torrents))]
        subprocess.run([cli, "start", *ids], env=environment(data), capture_output=True, timeout=120, check=True)

        def all_complete():
            listed = json.loads(instance.ask(query="list"))["downloads"]
            return all(row["status"] == "Complete" for row in listed)
        if not within(all_complete, 600):
            sys.exit("harvel did not finish checking its torrents")
        return idle_minute(instance.process.pid, seconds)
    finally:
        instance.end(signal.SIGTERM)


def measure_qbittorrent(work, torrents, folder, seconds):
    # As in harvel: no DHT, local discovery, peer exchange or UPnP, and
    # every torrent active (no queue).
    session = ("Session\\DHTEnabled=false\nSession\\LSDEnabled=false\nSession\\PeXEnabled=false\n"
               "Session\\QueueingSystemEnabled=false\n")
    port = 18081
    child = start_qbittorrent(os.path.join(work, "qbt-profile"), port, session, "Connection\\UPnP=false\n")
    try:
        for _, _, path in torrents:
            add_to_qbittorrent(port, path, folder)

        def all_seed():
            listed = json.loads(qbittorrent_call(port, "/api/v2/torrents/info"))
            return len(listed) == len(torrents) and all(
                entry["progress"] >= 1.0 and entry["state"] in ("uploading", "stalledUP", "forcedUP") for entry in listed)
        if not within(all_seed, 600):
            sys.exit("qbittorrent-nox did not seed every torrent")
        return idle_minute(child.pid, seconds)
    finally:
        child.terminate()
        child.wait(30)


def main():
    harvel, cli = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 200
    seconds = int(sys.argv[4]) if len(sys.argv) > 4 else 60
    in_namespace("QRV_TORRENT_IDLE_NAMESPACE")
    ip("link", "set", "lo", "up")
    work = tempfile.mkdtemp(prefix="torrent-idle-")
    try:
        folder = os.path.join(work, "payload")
        os.makedirs(folder)
        torrents = make_torrents(folder, count)
        print("%d finished torrents of %d KiB each, kept sharing, no peer, idle for %d s"
              % (count, TORRENT_SIZE // 1024, seconds))
        figures = {"harvel --headless": measure_harvel(harvel, cli, work, torrents, folder, seconds)}
        print("harvel measured", flush=True)
        figures["qbittorrent-nox"] = measure_qbittorrent(work, torrents, folder, seconds)
        print("%-20s %12s %12s" % ("program", "CPU s", "RSS MiB"))
        for name, (cpu, rss, _) in figures.items():
            print("%-20s %12.3f %12.1f" % (name, cpu, rss / 1024))
        for name, (_, _, threads) in figures.items():
            print("%s, busiest threads (ms): %s" % (name, ", ".join("%s %.1f" % entry for entry in threads)))
        ours, theirs = figures["harvel --headless"], figures["qbittorrent-nox"]
        for (key, target), mine, other in zip(TARGETS.items(), ours[:2], theirs[:2]):
            ratio = mine / other if other else float("inf")
            print("%-4s %.2fx qbittorrent-nox (target at most %.2fx): %s"
                  % (key, ratio, target, "met" if ratio <= target else "NOT met"))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
