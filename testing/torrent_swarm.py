#!/usr/bin/python3
"""A BitTorrent swarm of real peers for the torrent tests, over Debian's
python3-libtorrent: DHT nodes and seeders, each on an address of its own
(127.N.0.1, distinct /24s, so the engine's one-connection-per-address and
one-DHT-node-per-/24 rules stay on). Loopback only.

  torrent_swarm.py make DIR NAME SIZE[,SIZE...] [PIECE [hybrid]]
      payload files of seeded random bytes in DIR/NAME (one SIZE: a single
      file DIR/NAME; a SIZE written FOLDER:SIZE puts its file in
      DIR/NAME/FOLDER) and DIR/NAME.torrent, v1 only or, with "hybrid", v1
      and v2 as python3-libtorrent makes it by default; prints the v1 info
      hash
  torrent_swarm.py run FOLDER
      reads FOLDER/swarm.json:
        {"nodes": ["127.1.0.1", ...],
         "seeders": [{"address": "127.10.0.1", "torrent": PATH,
                      "data": FOLDER, "upload_rate": BYTES_PER_S, "dht": true}],
         "leechers": [{"address": "127.30.0.1", "torrent": PATH,
                       "only_from": "127.0.0.1"}]}
      writes FOLDER/ready.json once every seeder seeds:
        {"nodes": ["127.1.0.1:PORT", ...], "seeders": ["127.10.0.1:PORT", ...],
         "leechers": ["127.30.0.1:PORT", ...]}
      then FOLDER/status.json every 100 ms: {"uploaded": [BYTES, ...],
      "downloaded": [BYTES, ...] (by the leechers, which start empty and
      wait to be called; one with "only_from" talks to that address alone, so
      that what it gets comes from that peer only), "paused": BOOL}. SIGUSR1 pauses the seeders, SIGUSR2 resumes them,
      SIGTERM ends the swarm.
"""

import json
import os
import random
import signal
import sys
import time

import libtorrent as lt


def quiet_settings(address, dht, bootstrap):
    return {
        "listen_interfaces": "%s:0" % address,
        "outgoing_interfaces": address,
        "enable_dht": dht,
        "dht_bootstrap_nodes": bootstrap,
        "enable_lsd": False,
        "enable_upnp": False,
        "enable_natpmp": False,
        "alert_mask": 0,
        # The swarm shares one machine: no seeder waits for a choke round.
        "unchoke_slots_limit": -1,
        "allow_multiple_connections_per_ip": False,
    }


def atomic_json(path, value):
    temp = path + ".tmp"
    with open(temp, "w") as out:
        json.dump(value, out)
    os.replace(temp, path)


def make(folder, name, sizes, piece, hybrid=False):
    rng = random.Random(name)
    storage = lt.file_storage()
    folders = [size.rpartition(":")[0] for size in sizes]
    sizes = [int(size.rpartition(":")[2]) for size in sizes]
    if len(sizes) == 1:
        paths = [name]
    else:
        paths = [os.path.join(name, folders[i], "part%d.bin" % i) for i in range(len(sizes))]
    for path, size in zip(paths, sizes):
        full = os.path.join(folder, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as out:
            left = size
            while left:
                chunk = min(left, 1 << 20)
                out.write(rng.randbytes(chunk))
                left -= chunk
        storage.add_file(path, size)
    creator = lt.create_torrent(storage, piece, flags=0 if hybrid else lt.create_torrent.v1_only)
    lt.set_piece_hashes(creator, folder)
    data = lt.bencode(creator.generate())
    with open(os.path.join(folder, name + ".torrent"), "wb") as out:
        out.write(data)
    print(str(lt.torrent_info(data).info_hashes().v1))


def run(folder):
    with open(os.path.join(folder, "swarm.json")) as source:
        plan = json.load(source)
    nodes = []
    node_addresses = []
    bootstrap = ""
    for address in plan.get("nodes", []):
        session = lt.session(quiet_settings(address, True, bootstrap))
        port = session.listen_port()
        nodes.append(session)
        node_addresses.append("%s:%d" % (address, port))
        bootstrap = ",".join(node_addresses)
    for session in nodes:  # every node knows every other one
        for other in node_addresses:
            host, port = other.rsplit(":", 1)
            session.add_dht_node((host, int(port)))

    seeders = []
    for seeder in plan.get("seeders", []):
        settings = quiet_settings(seeder["address"], bool(seeder.get("dht")), bootstrap)
        settings["upload_rate_limit"] = int(seeder.get("upload_rate", 0))
        session = lt.session(settings)
        # Loopback peers sit in the local class, which the limit would miss.
        classes = lt.ip_filter()
        classes.add_rule("0.0.0.0", "255.255.255.255", 1 << lt.session.global_peer_class_id)
        session.set_peer_class_filter(classes)
        with open(seeder["torrent"], "rb") as source:
            info = lt.torrent_info(lt.bdecode(source.read()))
        params = lt.add_torrent_params()
        params.ti = info
        params.save_path = seeder["data"]
        params.flags = lt.torrent_flags.seed_mode
        handle = session.add_torrent(params)
        seeders.append((session, handle, "%s:%d" % (seeder["address"], session.listen_port())))

    leechers = []
    for number, leecher in enumerate(plan.get("leechers", [])):
        session = lt.session(quiet_settings(leecher["address"], False, ""))
        if leecher.get("only_from"):
            rules = lt.ip_filter()
            rules.add_rule("0.0.0.0", "255.255.255.255", 1)
            rules.add_rule(leecher["only_from"], leecher["only_from"], 0)
            session.set_ip_filter(rules)
        with open(leecher["torrent"], "rb") as source:
            info = lt.torrent_info(lt.bdecode(source.read()))
        params = lt.add_torrent_params()
        params.ti = info
        params.save_path = os.path.join(folder, "leecher%d" % number)
        handle = session.add_torrent(params)
        leechers.append((session, handle, "%s:%d" % (leecher["address"], session.listen_port())))

    deadline = time.monotonic() + 30
    while any(not h.status().is_seeding for _, h, _ in seeders):
        if time.monotonic() > deadline:
            sys.exit("the seeders did not start seeding")
        time.sleep(0.05)
    for session, handle, _ in seeders:
        if session.is_dht_running():
            handle.force_dht_announce()

    state = {"paused": False, "running": True}

    def pause(*_):
        state["paused"] = True
        for _, handle, _ in seeders:
            handle.pause()

    def resume(*_):
        state["paused"] = False
        for _, handle, _ in seeders:
            handle.resume()

    def end(*_):
        state["running"] = False

    signal.signal(signal.SIGUSR1, pause)
    signal.signal(signal.SIGUSR2, resume)
    signal.signal(signal.SIGTERM, end)
    atomic_json(os.path.join(folder, "ready.json"), {"nodes": node_addresses, "seeders": [a for _, _, a in seeders],
                                                       "leechers": [a for _, _, a in leechers]})
    announced = time.monotonic()
    while state["running"]:
        atomic_json(os.path.join(folder, "status.json"),
                    {"uploaded": [h.status().all_time_upload for _, h, _ in seeders],
                     "downloaded": [h.status().total_payload_download for _, h, _ in leechers],
                     "paused": state["paused"]})
        if time.monotonic() - announced > 2:  # the DHT learns of new nodes late
            announced = time.monotonic()
            for session, handle, _ in seeders:
                if session.is_dht_running():
                    handle.force_dht_announce()
        time.sleep(0.1)


def main():
    if len(sys.argv) >= 5 and sys.argv[1] == "make":
        piece = int(sys.argv[5]) if len(sys.argv) > 5 else 16384
        make(sys.argv[2], sys.argv[3], sys.argv[4].split(","), piece,
             len(sys.argv) > 6 and sys.argv[6] == "hybrid")
    elif len(sys.argv) == 3 and sys.argv[1] == "run":
        run(sys.argv[2])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
