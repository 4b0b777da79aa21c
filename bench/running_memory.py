"""Resident memory while many downloads run at once: `harvel --headless`
beside aria2c at the same number of downloads (-j) and connections each
(-x), in one run, against nginx on loopback.

For each count, every program gets that many downloads of one large file
from nginx (each connection held to RATE bytes a second, so that none ends
while it is measured), is left until it holds its connections (or WARM
seconds pass), and then has its resident memory (VmRSS) read every 0.2 s
for HOLD seconds; the peak of those readings, its anonymous part
(RssAnon) at that peak, the sockets it held and the CPU seconds (user and
system) it used over those HOLD seconds are printed, with harvel's
peak and CPU over aria2c's (targets: at most 1 and 1.5 at 50 and at 300
running).

Usage: python3 bench/running_memory.py HARVEL [COUNTS...]   (1 50 300)
  CONNECTIONS=8 (-x), RATE=1m (nginx limit_rate; several, as in
  RATE=128k,256k, are each measured in turn), HOLD=10, WARM=60 (the
  wait ends sooner once the sockets held stop growing for STEADY=3 s),
  HEAPTRACK=50 also profiles harvel at that count (heaptrack attached by
  pid; the file's name is printed), ARIA2C=0 leaves aria2c out,
  BENCH_DIR=folder for the downloads (the temporary folder by default).
Every connection's bytes reach the disk: before each program's run the
bench refuses to go on unless the download folder has room for all that
run's downloads can write (each the file, or RATE times its connections
over the longest run, if less).
Run by hand, on a quiet machine; never part of the test suite."""
import json
import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "testing", "python"))

from harvel_instance import Instance  # noqa: E402
from proxies import Nginx  # noqa: E402

HARVEL = sys.argv[1]
COUNTS = [int(count) for count in sys.argv[2:]] or [1, 50, 300]
CONNECTIONS = int(os.environ.get("CONNECTIONS", "8"))
RATES = os.environ.get("RATE", "1m").split(",")
RATE = RATES[0]  # the one being measured
HOLD = float(os.environ.get("HOLD", "10"))
WARM = float(os.environ.get("WARM", "60"))
STEADY = float(os.environ.get("STEADY", "3"))
PROFILE_AT = int(os.environ.get("HEAPTRACK", "0"))
WITH_ARIA2C = os.environ.get("ARIA2C", "1") != "0"
FILE_BYTES = 4 << 30  # never finished while measured; sparse on the server's side
ADDERS = 8
# Beyond WARM and HOLD, the time a run's downloads take to be added and stopped.
SLACK_SECONDS = 15


def rate_bytes(rate):
    """nginx's limit_rate (128k, 1m, or bytes) in bytes a second."""
    units = {"k": 1 << 10, "m": 1 << 20, "g": 1 << 30}
    rate = rate.strip().lower()
    return int(float(rate[:-1]) * units[rate[-1]]) if rate[-1:] in units else int(rate)


def written_at_most(count):
    """The bytes `count` downloads can write in one program's run."""
    fetched = CONNECTIONS * rate_bytes(RATE) * (WARM + HOLD + SLACK_SECONDS)
    return count * int(min(FILE_BYTES, fetched))


def ensure_room(folder, count):
    needed, free = written_at_most(count), shutil.disk_usage(folder).free
    if free < needed:
        raise SystemExit(f"not started: {count} downloads at {RATE}/s a connection can write {needed / 2**30:.1f} GiB "
                         f"and {folder} has {free / 2**30:.1f} GiB free (lower RATE or WARM, or set BENCH_DIR)")


def status(pid):
    """VmRSS and RssAnon of `pid` in KiB."""
    found = {}
    with open(f"/proc/{pid}/status") as file:
        for line in file:
            key, _, value = line.partition(":")
            if key in ("VmRSS", "RssAnon"):
                found[key] = int(value.split()[0])
    return found.get("VmRSS", 0), found.get("RssAnon", 0)


def sockets(pid):
    held = 0
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            if os.readlink(f"/proc/{pid}/fd/{fd}").startswith("socket:"):
                held += 1
        except OSError:
            pass
    return held


def cpu_seconds(pid):
    """User and system CPU `pid` has used so far (/proc's utime + stime)."""
    with open(f"/proc/{pid}/stat") as file:
        fields = file.read().rpartition(")")[2].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def measure(pid, wanted):
    """Waits until `pid` holds `wanted` sockets (or WARM seconds), then the
    peak VmRSS over HOLD seconds: (peak MiB, its anonymous MiB, sockets,
    CPU seconds used over those HOLD seconds)."""
    # Every connection's bytes reach the disk: the wait ends as soon as the
    # count stops growing, so that a few connections never opened (a
    # download the server answered with fewer) do not fill the disk.
    until = time.monotonic() + WARM
    held, steady_since = 0, time.monotonic()
    while time.monotonic() < until and held < wanted and time.monotonic() - steady_since < STEADY:
        now = sockets(pid)
        if now > held:
            held, steady_since = now, time.monotonic()
        time.sleep(0.2)
    peak = (0, 0)
    held = 0
    until = time.monotonic() + HOLD
    cpu = cpu_seconds(pid)
    while time.monotonic() < until:
        peak = max(peak, status(pid))
        held = max(held, sockets(pid))
        time.sleep(0.2)
    return peak[0] / 1024, peak[1] / 1024, held, cpu_seconds(pid) - cpu


def name(n):
    return f"r{n:04d}.bin"


def harvel_run(folder, url, count):
    data = os.path.join(folder, "data")
    target = os.path.join(folder, "out")
    os.makedirs(target)
    instance = Instance(HARVEL, data)
    profile = None
    try:
        if json.loads(instance.ask(api=True)) != {"api": True}:
            raise SystemExit("the API did not turn on")
        if count == PROFILE_AT:
            output = os.path.join(os.getcwd(), f"heaptrack.harvel.{count}")
            profile = subprocess.Popen(["heaptrack", "-o", output, "-p", str(instance.process.pid)],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(3)
        counter = iter(range(count))

        def adder():
            for n in counter:
                # "busy": the channel had no room and did nothing; asked again.
                for _ in range(100):
                    answer = instance.ask(url=url, dir=target, name=name(n))
                    if answer != "busy\n":
                        break
                    time.sleep(0.05)
                if answer != "ok\n":
                    print(f"  add {n}: {answer.strip()}")
        threads = [threading.Thread(target=adder) for _ in range(min(ADDERS, count))]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        # The channel's own socket is among them.
        return measure(instance.process.pid, count * CONNECTIONS)
    finally:
        instance.process.send_signal(signal.SIGTERM if profile else signal.SIGKILL)
        instance.process.wait()
        if profile:
            profile.wait()
            print(f"  heaptrack profile: {output}.zst (heaptrack_print it)")


def aria2c_run(folder, url, count):
    target = os.path.join(folder, "out")
    os.makedirs(target)
    listed = os.path.join(folder, "list")
    with open(listed, "w") as file:
        for n in range(count):
            file.write(f"{url}\n  out={name(n)}\n")
    process = subprocess.Popen(
        ["aria2c", f"-j{count}", f"-x{CONNECTIONS}", f"-s{CONNECTIONS}", "-k1M", "--file-allocation=none",
         "--allow-overwrite=true", "--console-log-level=error", "--summary-interval=0", "-d", target,
         "-i", listed], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        return measure(process.pid, count * CONNECTIONS)
    finally:
        process.kill()
        process.wait()


def measure_rate(folder, root):
    """Every count at RATE, against an nginx of its own."""
    most = max(COUNTS) * CONNECTIONS + 64
    server = Nginx(os.path.join(folder, f"nginx-{RATE}"), root, limit_rate=RATE, connections=most)
    url = f"{server.url}/big.bin"
    print(f"{CONNECTIONS} connections a download, each at most {RATE}/s; peak resident memory over {HOLD:g} s")
    print(f"{'running':>8} {'program':<8} {'RSS MiB':>9} {'anon MiB':>9} {'sockets':>8} {'CPU s':>7}")
    results = {}
    try:
        for count in COUNTS:
            programs = [("harvel", harvel_run)] + ([("aria2c", aria2c_run)] if WITH_ARIA2C else [])
            for label, run in programs:
                ensure_room(folder, count)
                place = os.path.join(folder, f"{label}-{count}")
                os.makedirs(place)
                rss, anon, held, cpu = run(place, url, count)
                results[(count, label)] = (rss, cpu)
                print(f"{count:>8} {label:<8} {rss:>9.1f} {anon:>9.1f} {held:>8} {cpu:>7.2f}", flush=True)
                shutil.rmtree(place, ignore_errors=True)
            if WITH_ARIA2C:
                (rss, cpu), (their_rss, their_cpu) = results[(count, "harvel")], results[(count, "aria2c")]
                targets = count >= 50
                print(f"{count:>8} harvel / aria2c RSS {rss / their_rss:.2f}{' (target <= 1)' if targets else ''}, "
                      f"CPU {cpu / max(their_cpu, 0.01):.2f}{' (target <= 1.5)' if targets else ''}", flush=True)
    finally:
        server.stop()


def main():
    global RATE
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    with tempfile.TemporaryDirectory(dir=os.environ.get("BENCH_DIR")) as folder:
        root = os.path.join(folder, "www")
        os.makedirs(root)
        with open(os.path.join(root, "big.bin"), "wb") as file:
            file.truncate(FILE_BYTES)
        for RATE in RATES:
            ensure_room(folder, max(COUNTS))
            measure_rate(folder, root)


main()
