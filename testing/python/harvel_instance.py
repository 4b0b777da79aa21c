"""A `harvel --headless` started by a test, and the automation channel's
client side: the handshake in which the instance proves it knows the token,
then one request line and its answer line."""
import hashlib
import hmac
import json
import os
import signal
import socket
import subprocess

from checks import environment, wait_for, within


class Instance:
    def __init__(self, harvel, data, *more, ignore_hangup=False, own_session=False, **extra):
        self.data = data
        def before():
            if ignore_hangup:
                signal.signal(signal.SIGHUP, signal.SIG_IGN)
        env = environment(None, **extra)
        self.process = subprocess.Popen(
            [harvel, "--headless", "--data", data, "--downloads", os.path.join(data, "dl"), *more],
            env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, preexec_fn=before,
            start_new_session=own_session)
        endpoint = os.path.join(data, "ipc.json")
        if env.get("QRV_REMOTE", "").lower() == "off":
            # The first round confirms the remote is off: the loop runs from then on.
            self.first_line = self.process.stdout.readline()
        else:
            # Nothing is printed then: this process's endpoint file comes
            # before the loop, and a query is answered once the loop runs.
            self.first_line = ""
            def own_endpoint():
                with open(endpoint) as file:
                    return json.load(file)["pid"] == self.process.pid or self.process.poll() is not None
            wait_for("the instance's endpoint file", own_endpoint)
        with open(endpoint) as file:
            self.endpoint = json.load(file)
        if not self.first_line:
            wait_for("the instance's first answer", lambda: self.ask(query="list").startswith("{"))

    def ask(self, **members):
        """One request through the client's handshake; the answer line
        ("busy" or nothing in place of the proof when the channel had no
        room)."""
        nonce = os.urandom(32).hex()
        token = self.endpoint["token"]
        with socket.create_connection(("127.0.0.1", self.endpoint["port"]), timeout=10) as peer:
            stream = peer.makefile("rb")
            peer.sendall(json.dumps({"hello": nonce}).encode() + b"\n")
            first = stream.readline()
            if first in (b"busy\n", b""):
                return first.decode()  # no room: nothing was carried out
            proof = json.loads(first)["proof"]
            expected = hmac.new(token.encode(), b"harvel-ipc-proof\n" + nonce.encode(), hashlib.sha256).hexdigest()
            if proof != expected:
                raise AssertionError(f"the instance's proof {proof!r} is not the token's {expected!r}")
            peer.sendall(json.dumps(dict(token=token, **members)).encode() + b"\n")
            return stream.readline().decode()

    def end(self, how=None):
        """Waits for the end, after the signal `how` when given: the exit
        code, everything printed on standard output, standard error. An
        instance that has not ended within a minute (times PATIENCE) has
        every thread's stack and its log's end printed, and is killed."""
        if how is not None:
            self.process.send_signal(how)
        bound = within(60)
        try:
            out, err = self.process.communicate(timeout=bound)
        except subprocess.TimeoutExpired:
            self.tell_where_it_waits()
            self.kill_if_running()
            raise AssertionError(f"the instance did not end within {bound:.0f} s") from None
        return self.process.returncode, self.first_line + out, err

    def tell_where_it_waits(self):
        """Every thread's stack (eu-stack) and the end of the instance's log."""
        stacks = subprocess.run(["eu-stack", "-p", str(self.process.pid)], capture_output=True, text=True,
                                timeout=120)
        print(f"the instance {self.process.pid} still runs; its threads:\n{stacks.stdout}{stacks.stderr}")
        log = os.path.join(self.data, "logs", "qrv.log")
        if os.path.exists(log):
            with open(log, errors="replace") as file:
                print("the end of its log:\n" + "".join(file.readlines()[-40:]))


    def kill_if_running(self):
        """Ends an instance that a failed check left running."""
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def prepared_list(harvel, data, change):
    """A first run makes the data folder's list file, then `change` edits
    its JSON in place; the first run's exit code."""
    code, _, _ = Instance(harvel, data).end(signal.SIGTERM)
    path = os.path.join(data, "downloads.json")
    with open(path) as file:
        listed = json.load(file)
    change(listed)
    with open(path, "w") as file:
        json.dump(listed, file)
    return code


def log_text(data):
    """Everything the program logged under its data folder."""
    texts = []
    for root, _, names in os.walk(data):
        for name in names:
            if name.endswith(".log"):
                with open(os.path.join(root, name), errors="replace") as file:
                    texts.append(file.read())
    return "".join(texts)


def run_cli(harvel_cli, data, *words):
    """`harvel-cli WORDS` against the instance of the data folder `data`."""
    return subprocess.run([harvel_cli, *words], env=environment(data), capture_output=True, text=True, timeout=60)


def cli_rows(harvel_cli, data):
    """The rows `harvel-cli status` lists for the instance of `data`; a
    status that fails fails with its output."""
    answer = run_cli(harvel_cli, data, "status")
    if answer.returncode != 0:
        raise AssertionError(f"harvel-cli status ended with {answer.returncode}: {answer.stderr.strip()}")
    return json.loads(answer.stdout)["downloads"]
