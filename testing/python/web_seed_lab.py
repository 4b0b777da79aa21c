"""A torrent whose only source is a web seed, inside a test's own network
namespace (see network_namespace.py): nginx on 198.51.100.7, an address
the program counts as public, on one end of a veth pair, serving payloads
of random bytes, each with a v1 .torrent (python3-libtorrent) naming that
web seed and nothing else: no tracker, no peer, no DHT node. Run outside
the loopback test mode, which would block the address."""
import filecmp
import glob
import json
import os

import libtorrent as lt

from checks import check
from network_namespace import ip
from proxies import Nginx

ADDRESS = "198.51.100.7"
# No loopback test mode: the web seed is the one way to the payload.
REAL_NETWORK = dict(QRV_TEST_TORRENT_LOOPBACK=None, QRV_OFFSCREEN="1")


def network():
    """The web seed's address on one end of a veth pair: the kernel here
    may have no dummy adapters."""
    ip("link", "set", "lo", "up")
    ip("link", "add", "web0", "type", "veth", "peer", "name", "web1")
    ip("link", "set", "web1", "up")
    ip("addr", "add", ADDRESS + "/24", "dev", "web0")
    ip("link", "set", "web0", "up")


class WebSeed:
    """nginx serving FOLDER/NAME on the web seed's address, each answer at
    most `limit_rate` bytes a second (0: no limit); `payload` adds one."""

    def __init__(self, folder, name="web", limit_rate=0):
        self.folder = folder
        self.root = os.path.join(folder, name)
        os.makedirs(self.root, exist_ok=True)
        logs = os.path.join(folder, name + "-nginx")
        os.makedirs(logs, exist_ok=True)
        self.nginx = Nginx(logs, self.root, limit_rate=limit_rate, host=ADDRESS)

    def payload(self, name, size):
        """FOLDER/web/NAME of `size` random bytes and FOLDER/NAME.torrent
        naming the web seed alone (private, so that nothing else would
        find peers for it either); the .torrent's path and info hash."""
        with open(os.path.join(self.root, name), "wb") as out:
            out.write(os.urandom(size))
        storage = lt.file_storage()
        lt.add_files(storage, os.path.join(self.root, name))
        made = lt.create_torrent(storage, 64 * 1024, flags=lt.create_torrent.v1_only)
        made.add_url_seed(self.nginx.url + "/")
        made.set_priv(True)
        lt.set_piece_hashes(made, self.root)
        torrent = os.path.join(self.folder, name + ".torrent")
        with open(torrent, "wb") as out:
            out.write(lt.bencode(made.generate()))
        return torrent, str(lt.torrent_info(torrent).info_hashes().v1)

    def check_saved(self, downloads, name):
        """The file the program saved under `downloads` (saved_folder) is
        the payload, byte for byte."""
        saved = glob.glob(os.path.join(downloads, "**", name), recursive=True)
        check(f"{name} is saved once", len(saved), 1)
        if saved:
            check(f"{name} is byte-exact", filecmp.cmp(saved[0], os.path.join(self.root, name), shallow=False), True)

    def stop(self):
        self.nginx.stop()


def saved_folder(data, key):
    """The folder the stored row of the torrent `key` downloads into."""
    with open(os.path.join(data, "downloads.json")) as file:
        rows = json.load(file)["items"]
    return next((row["torrent"]["folder"] for row in rows if (row.get("torrent") or {}).get("hash") == key), data)


def check_kept(data, key, torrent):
    """The .torrent kept for the row in the data folder: its bytes, private to the user."""
    kept = os.path.join(data, "torrents", "files", key + ".torrent")
    if not os.path.exists(kept):
        check(f"{key}.torrent is kept in the data folder", False, True)
        return
    with open(kept, "rb") as got, open(torrent, "rb") as sent:
        check(f"{key}.torrent is kept byte for byte", got.read() == sent.read(), True)
    check(f"{key}.torrent is the user's alone", oct(os.stat(kept).st_mode & 0o777), "0o600")
