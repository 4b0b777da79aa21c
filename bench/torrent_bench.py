#!/usr/bin/python3
"""One swarm, three clients: harvel's `torrent-get`, qbittorrent-nox (driven
through its Web API) and aria2c fetch the same torrent, one after the
other, each into a fresh folder. Prints each client's wall time, user and
system CPU seconds and peak RSS, holds harvel to qbittorrent-nox (the
same engine: our layer must not slow it) and its user CPU to aria2c's.

  bench/torrent_bench.py HARVEL [MIB]

HARVEL is the built `harvel` (run as `harvel --cli`, so that its own
figures are measured). MIB is the payload's size (1024: four files of
256 MiB). Runs in a private network namespace: four python3-libtorrent
seeders (testing/torrent_swarm.py) on 198.51.100.11-14 announce to
opentracker on 198.51.100.7, across a veth pair: the seeders in a
namespace of their own, the tracker and the clients in another. Run by hand on an idle machine; never a test.
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request
import uuid

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "testing", "python"))
from network_namespace import in_namespace, ip  # noqa: E402

TRACKER = "198.51.100.7"
SEEDERS = ["198.51.100.%d" % n for n in range(11, 15)]
MIB = 1024 * 1024
TARGETS = {"wall": 1.10, "cpu": 1.25, "rss": 1.00}  # against qbittorrent-nox; cpu is user + system
ARIA_USER_TARGET = 1.00


def network():
    """The clients' side: the tracker's address on one end of a veth pair.
    The seeders get the other end in a namespace of their own, so that no
    client listens on, or announces from, a seeder's address."""
    ip("link", "set", "lo", "up")
    ip("link", "add", "bench0", "type", "veth", "peer", "name", "bench1")
    ip("addr", "add", TRACKER + "/24", "dev", "bench0")
    ip("link", "set", "bench0", "up")
    return "veth"


def make_payload(folder, total_mib):
    import libtorrent as lt
    payload = os.path.join(folder, "payload")
    os.makedirs(payload)
    part = total_mib * MIB // 4
    for n in range(4):
        with open(os.path.join(payload, "part%d.bin" % n), "wb") as out:
            for _ in range(part // MIB):
                out.write(os.urandom(MIB))
    storage = lt.file_storage()
    lt.add_files(storage, payload)
    made = lt.create_torrent(storage, 2 * MIB, flags=lt.create_torrent.v1_only)
    made.add_tracker("http://%s:6969/announce" % TRACKER)
    lt.set_piece_hashes(made, folder)
    torrent = os.path.join(folder, "bench.torrent")
    with open(torrent, "wb") as out:
        out.write(lt.bencode(made.generate()))
    return torrent, str(lt.torrent_info(torrent).info_hashes().v1)


def start_swarm(work, torrent, data):
    folder = os.path.join(work, "swarm")
    os.makedirs(folder)
    plan = {"nodes": [], "seeders": [{"address": a, "torrent": torrent, "data": data} for a in SEEDERS]}
    with open(os.path.join(folder, "swarm.json"), "w") as out:
        json.dump(plan, out)
    setup = ("while ! ip link show bench1 >/dev/null 2>&1; do sleep 0.05; done; ip link set lo up; "
             "ip link set bench1 up; for a in %s; do ip addr add $a/24 dev bench1; done; exec /usr/bin/python3 %s run %s"
             % (" ".join(SEEDERS), os.path.join(HERE, "..", "testing", "torrent_swarm.py"), folder))
    swarm = subprocess.Popen(["unshare", "-n", "sh", "-c", setup], stdout=subprocess.DEVNULL)
    time.sleep(0.2)
    ip("link", "set", "bench1", "netns", str(swarm.pid))
    while not os.path.exists(os.path.join(folder, "ready.json")):
        if swarm.poll() is not None:
            sys.exit("the seeders did not start")
        time.sleep(0.1)
    return swarm


def wait_for_seeders(info_hash, count):
    """Until the tracker lists every seeder: a client that asks before would
    wait a whole announce interval for them."""
    quoted = urllib.parse.quote(bytes.fromhex(info_hash), safe="")
    deadline = time.monotonic() + 120
    while time.monotonic() < deadline:
        try:
            with urllib.request.urlopen("http://%s:6969/scrape?info_hash=%s" % (TRACKER, quoted), timeout=5) as answer:
                if (b"8:completei%de" % count) in answer.read():
                    return
        except OSError:
            pass
        time.sleep(0.2)
    sys.exit("the tracker never listed the %d seeders" % count)


def proc_figures(pid):
    """User and system CPU seconds and peak RSS in KiB of a running process."""
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    user, system = int(fields[11]) / ticks, int(fields[12]) / ticks
    with open("/proc/%d/status" % pid) as status:
        peak = next(int(line.split()[1]) for line in status if line.startswith("VmHWM:"))
    return user, system, peak


def timed(args, **kwargs):
    """Wall seconds, user and system CPU seconds and peak RSS (KiB) of a
    program run to its end.
    The peak is GNU time's: the kernel counts a child's memory from before
    its exec too, so a child of this script (which holds the payload's
    pages at times) would be charged this script's own peak; time's child
    is forked from time, which is small."""
    with tempfile.NamedTemporaryFile("r") as peak:
        start = time.monotonic()
        child = subprocess.Popen(["/usr/bin/time", "-q", "-f", "%M", "-o", peak.name, *args],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kwargs)
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.monotonic() - start
        child.returncode = os.waitstatus_to_exitcode(status)
        if child.returncode != 0:
            sys.exit("%s failed (%d)" % (args[0], child.returncode))
        return wall, usage.ru_utime, usage.ru_stime, int(peak.read().split()[-1])


def run_harvel(harvel, torrent, out):
    return timed([harvel, "--cli", "torrent-get", torrent, "-o", out])


def run_aria2c(torrent, out):
    return timed(["aria2c", "--seed-time=0", "--enable-dht=false", "--bt-enable-lpd=false",
                  "--file-allocation=none", "--summary-interval=0", "--console-log-level=error",
                  "-d", out, torrent])


def qbittorrent_call(port, path, data=None, content_type=None):
    request = urllib.request.Request("http://127.0.0.1:%d%s" % (port, path), data=data)
    if content_type:
        request.add_header("Content-Type", content_type)
    with urllib.request.urlopen(request, timeout=30) as answer:
        return answer.read()


def start_qbittorrent(profile, port, session="", preferences=""):
    """qbittorrent-nox on a fresh profile, its Web API on 127.0.0.1:`port`
    without a login; `session` and `preferences` are more lines of its
    configuration file's [BitTorrent] and [Preferences] sections. Returns
    once the API answers."""
    config = os.path.join(profile, "qBittorrent", "config")
    os.makedirs(config)
    with open(os.path.join(config, "qBittorrent.conf"), "w") as conf:
        conf.write("[LegalNotice]\nAccepted=true\n\n[BitTorrent]\n" + session + "\n[Preferences]\n" + preferences +
                   "WebUI\\Port=%d\nWebUI\\Address=127.0.0.1\nWebUI\\LocalHostAuth=false\n"
                   "WebUI\\CSRFProtection=false\nWebUI\\HostHeaderValidation=false\n" % port)
    child = subprocess.Popen(["qbittorrent-nox", "--profile=" + profile], stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    while True:
        try:
            qbittorrent_call(port, "/api/v2/app/version")
            return child
        except OSError:
            if child.poll() is not None:
                sys.exit("qbittorrent-nox did not start")
            time.sleep(0.05)


def add_to_qbittorrent(port, torrent, savepath):
    """The .torrent file added through the Web API, saved in `savepath`."""
    boundary = uuid.uuid4().hex
    with open(torrent, "rb") as source:
        metainfo = source.read()
    body = (("--%s\r\nContent-Disposition: form-data; name=\"savepath\"\r\n\r\n%s\r\n"
             "--%s\r\nContent-Disposition: form-data; name=\"torrents\"; filename=\"%s\"\r\n"
             "Content-Type: application/x-bittorrent\r\n\r\n")
            % (boundary, savepath, boundary, os.path.basename(torrent))).encode()
    body += metainfo + ("\r\n--%s--\r\n" % boundary).encode()
    qbittorrent_call(port, "/api/v2/torrents/add", body, "multipart/form-data; boundary=" + boundary)


def run_qbittorrent(work, torrent, out):
    start = time.monotonic()
    child = start_qbittorrent(os.path.join(work, "qbt-profile"), 18080)
    try:
        add_to_qbittorrent(18080, torrent, out)
        while True:
            listed = json.loads(qbittorrent_call(18080, "/api/v2/torrents/info"))
            if listed and listed[0]["progress"] >= 1.0 and listed[0]["state"] not in ("checkingDL", "checkingUP"):
                break
            time.sleep(0.1)
        wall = time.monotonic() - start
        user, system, peak = proc_figures(child.pid)
    finally:
        child.terminate()
        child.wait(30)
    return wall, user, system, peak


def same_files(a, b):
    return subprocess.run(["cmp", "-s", a, b]).returncode == 0


def main():
    harvel = os.path.abspath(sys.argv[1])
    total_mib = int(sys.argv[2]) if len(sys.argv) > 2 else 1024
    in_namespace("QRV_TORRENT_BENCH_NAMESPACE")
    signal.alarm(1800)  # a client that never finishes ends the run, not the afternoon
    device = network()
    work = tempfile.mkdtemp(prefix="torrent-bench-")
    tracker = swarm = None
    try:
        torrent, info_hash = make_payload(os.path.join(work, "seed"), total_mib)
        # Debian's opentracker serves only the torrents of its white list.
        whitelist = os.path.join(work, "whitelist")
        with open(whitelist, "w") as out:
            out.write(info_hash + "\n")
        os.chmod(work, 0o755)
        tracker_log = open(os.path.join(work, "tracker.log"), "w")
        tracker = subprocess.Popen(["opentracker", "-i", TRACKER, "-p", "6969", "-P", "6969", "-w", whitelist],
                                   stdout=tracker_log, stderr=subprocess.STDOUT)
        swarm = start_swarm(work, torrent, os.path.join(work, "seed"))
        wait_for_seeders(info_hash, len(SEEDERS))
        print("torrent of %d MiB in four files, four seeders behind opentracker on %s (%s)"
              % (total_mib, TRACKER, device))
        figures = {}
        clients = [("harvel torrent-get", lambda out: run_harvel(harvel, torrent, out)),
                   ("qbittorrent-nox", lambda out: run_qbittorrent(work, torrent, out)),
                   ("aria2c", lambda out: run_aria2c(torrent, out))]
        for name, fetch in clients:
            if tracker.poll() is not None:
                sys.exit("the tracker ended (%d) before %s: %s"
                         % (tracker.returncode, name, open(tracker_log.name).read()))
            out = os.path.join(work, "out-" + name.split()[0])
            os.makedirs(out)
            figures[name] = fetch(out)
            if not same_files(os.path.join(out, "payload", "part3.bin"),
                              os.path.join(work, "seed", "payload", "part3.bin")):
                sys.exit("%s saved other bytes" % name)
            shutil.rmtree(out)
        print("%-20s %10s %10s %10s %14s" % ("client", "wall s", "user s", "system s", "peak RSS MiB"))
        for name, (wall, user, system, peak) in figures.items():
            print("%-20s %10.2f %10.2f %10.2f %14.1f" % (name, wall, user, system, peak / 1024))
        ours, theirs = figures["harvel torrent-get"], figures["qbittorrent-nox"]
        mine = {"wall": ours[0], "cpu": ours[1] + ours[2], "rss": ours[3]}
        other = {"wall": theirs[0], "cpu": theirs[1] + theirs[2], "rss": theirs[3]}
        for key, target in TARGETS.items():
            ratio = mine[key] / other[key] if other[key] else float("inf")
            print("%-5s %.2fx qbittorrent-nox (target at most %.2fx): %s"
                  % (key, ratio, target, "met" if ratio <= target else "NOT met"))
        aria = figures["aria2c"]
        ratio = ours[1] / aria[1] if aria[1] else float("inf")
        print("user CPU %.2fx aria2c's (target at most %.2fx): %s"
              % (ratio, ARIA_USER_TARGET, "met" if ratio <= ARIA_USER_TARGET else "NOT met"))
    finally:
        for process in (swarm, tracker):
            if process:
                process.terminate()
                process.wait(30)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
