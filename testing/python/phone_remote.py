"""A phone of the remote control, as curl pinned to the certificate of a
`harvel` whose remote is on (`QRV_REMOTE=on`): `Phone.ask` sends one
request (a JSON body, or a file's bytes as they are), `pem_and_pin` reads
the remote's certificate and the key to pin, `pairing_code` finds the code
in the start's printout."""
import json
import os
import re
import subprocess


def shell(command):
    return subprocess.run(command, shell=True, check=True, capture_output=True, text=True).stdout.strip()


def pem_and_pin(data, folder):
    """The remote's certificate as a PEM file in `folder`, and its key's pin for curl."""
    cert = os.path.join(data, "remote", "cert.der")
    pem = os.path.join(folder, "cert.pem")
    shell(f"openssl x509 -inform der -in {cert} -out {pem}")
    pin = "sha256//" + shell(f"openssl x509 -in {pem} -pubkey -noout | openssl pkey -pubin -outform der"
                             " | openssl dgst -sha256 -binary | base64")
    return pem, pin


def pairing_code(line):
    """The eight digits of the start's pairing line; None without them."""
    found = re.search(r"enter the code (\d{4}) (\d{4}) \(it works for 10 minutes", line)
    return found.group(1) + found.group(2) if found else None


class Phone:
    """curl with the remote's certificate as its only authority and its key pinned."""

    def __init__(self, folder, port, pem, pin):
        self.folder, self.port, self.pem, self.pin, self.token = folder, port, pem, pin, None

    def ask(self, method, path, body=None, pin=None, source="127.0.0.1", name="localhost", body_file=None):
        address = f"{name}:{self.port}"
        command = ["curl", "-sS", "--http1.1", "-o", "-", "-w", "\n%{http_code}", "--cacert", self.pem,
                   "--pinnedpubkey", pin or self.pin, "--resolve", f"{address}:127.0.0.1", "-X", method,
                   "--interface", source]
        if name != "localhost":
            # The certificate names only the computer; the pinned key still
            # proves the server.
            command.append("--insecure")
        if self.token:
            command += ["-H", f"Authorization: Bearer {self.token}"]
        if body is not None:
            command += ["--json", json.dumps(body)]
        if body_file is not None:
            command += ["-H", "Content-Type: application/x-bittorrent", "--data-binary", "@" + body_file]
        done = subprocess.run(command + [f"https://{address}{path}"], capture_output=True, text=True)
        if done.returncode != 0:
            return -done.returncode, done.stderr
        text, _, status = done.stdout.rpartition("\n")
        return int(status), text

    def pair(self, code, name="phone"):
        """Paired with the code; the answer's status and text."""
        status, answer = self.ask("POST", "/api/pair", {"code": code, "name": name})
        if status == 200:
            self.token = json.loads(answer).get("token")
        return status, answer
