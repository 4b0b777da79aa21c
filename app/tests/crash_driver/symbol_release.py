"""A loopback code host with the crashed version's release for the
symbol download: nginx over TLS (a certificate of a throw-away CA, for
SSL_CERT_FILE) serving under the test repository's release folder the
symbols zip made by bsdtar from a stripped driver's debug file, the
release's "SHA256SUMS.txt" and its signature by a throw-away Ed25519 key
(QRV_TEST_KEYS), which gpgv checks before any test relies on it."""

import hashlib
import os
import re
import shutil
import subprocess

from code_host_stand_in import make_certificates
from proxies import Nginx

SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
SIGNER = os.path.join(SOURCE, "tools", "tests", "data", "release_signer.sh")


def program_version():
    """The program's own version text, which its Session sends."""
    with open(os.path.join(SOURCE, "app", "headless", "build_info.h"), encoding="utf-8") as f:
        return re.search(r'program_version = "([^"]+)"', f.read()).group(1)


VERSION = program_version()
ASSET = f"Harvel-{VERSION}-symbols-linux-x86_64.zip"
RELEASE_PATH = f"/harvel-tests/harvel/releases/download/v{VERSION}/"


def build_id(path):
    out = subprocess.run(["eu-readelf", "-n", path], capture_output=True, text=True, check=True).stdout
    return re.search(r"Build ID: ([0-9a-f]+)", out).group(1)


def run(*command, **options):
    subprocess.run(command, check=True, capture_output=True, **options)


class StrippedRelease:
    """A release copy of `driver` in FOLDER/bin (its debugging data and
    symbol table taken out, as the release's programs are), and its debug
    file laid out by build ID in FOLDER/symbols."""

    def __init__(self, folder, driver):
        self.program = os.path.join(folder, "bin", os.path.basename(driver))
        os.makedirs(os.path.dirname(self.program))
        run("objcopy", "--strip-all", driver, self.program)
        shutil.copymode(driver, self.program)
        ident = build_id(driver)
        self.store = os.path.join(folder, "symbols")
        self.debug_name = os.path.join(".build-id", ident[:2], ident[2:] + ".debug")
        self.debug = os.path.join(self.store, self.debug_name)
        os.makedirs(os.path.dirname(self.debug))
        run("objcopy", "--only-keep-debug", driver, self.debug)
        self.zip = os.path.join(folder, ASSET)
        run("bsdtar", "-cf", self.zip, "--format", "zip", "-C", self.store, ".build-id")


class SymbolHost:
    """nginx serving RELEASE_PATH from FOLDER/www over TLS, with the
    signer's keys in FOLDER/keys; `publish` puts a release there."""

    def __init__(self, folder, limit_rate=0):
        os.makedirs(folder, exist_ok=True)
        self.ca_pem, key, pem = make_certificates(folder)
        self.tls = (pem, key)
        self.root = os.path.join(folder, "www")
        self.release = self.root + RELEASE_PATH
        os.makedirs(self.release)
        self.gnupg = os.path.join(folder, "gnupg")
        self.keys = os.path.join(folder, "keys")
        run("/bin/sh", SIGNER, "keys", self.gnupg, self.keys)
        # gpgv, the oracle, reads a binary keyring.
        self.keyring = os.path.join(folder, "release.gpg")
        with open(self.keyring, "wb") as f:
            subprocess.run(["gpg", "--homedir", self.gnupg, "--export", "publisher@releases.test"], stdout=f,
                           stderr=subprocess.DEVNULL, check=True)
        self.nginx_folder = os.path.join(folder, "nginx")
        os.makedirs(self.nginx_folder)
        self.nginx = Nginx(self.nginx_folder, self.root, limit_rate=limit_rate, tls=self.tls)
        self.address = self.nginx.url

    def restart(self, limit_rate=0):
        """nginx again on the same port, with another rate; the log goes on."""
        self.nginx.stop()
        self.nginx = Nginx(self.nginx_folder, self.root, limit_rate=limit_rate, tls=self.tls, port=self.nginx.port)

    def publish(self, package, who="publisher", signed=True, listed=None, tamper=False):
        """The package as the release's asset, the list giving the digest of
        `listed` (the package's own bytes by default), signed by `who`
        (or not at all), and changed after signing when `tamper`."""
        shutil.copyfile(package, self.release + ASSET)
        with open(listed or package, "rb") as f:
            digest = hashlib.sha256(f.read()).hexdigest()
        listing = self.release + "SHA256SUMS.txt"
        with open(listing, "w") as f:
            f.write(f"{hashlib.sha256(b'other').hexdigest()}  Harvel-{VERSION}-linux-x86_64.tar.gz\n"
                    f"{digest}  {ASSET}\n")
        signature = listing + ".sig"
        if os.path.exists(signature):
            os.remove(signature)
        if signed:
            run("/bin/sh", SIGNER, "sign", self.gnupg, who, listing, signature)
            verdict = subprocess.run(["gpgv", "--keyring", self.keyring, signature,
                                      listing], capture_output=True)
            assert (verdict.returncode == 0) == (who == "publisher"), verdict.stderr
        if tamper:
            with open(listing, "a") as f:
                f.write(f"{digest}  {ASSET}.old\n")

    def requests(self):
        """The access log's requests under the release folder, as
        (file name, Range header, bytes sent)."""
        return [(path[len(RELEASE_PATH):], entry["range"], entry["sent"])
                for path, entry in self.logged() if path.startswith(RELEASE_PATH)]

    def logged(self):
        found = []
        try:
            with open(self.nginx.access_log) as f:
                lines = f.read().splitlines()
        except FileNotFoundError:
            return []
        for line in lines:
            _, target, _, status, quoted, sent, _, _ = line.split(" ")
            found.append((target, {"status": int(status), "range": quoted.strip('"'), "sent": int(sent)}))
        return found

    def environment(self, kind="7"):
        """The driver's switches: this host, its CA, the test key and an
        install kind (7: the release tarball, 9: built from source)."""
        return {"QRV_TEST_CODE_HOST": self.address, "SSL_CERT_FILE": self.ca_pem, "QRV_TEST_KEYS": self.keys,
                "QRV_TEST_INSTALL_KIND": kind}

    def stop(self):
        self.nginx.stop()
