"""Another local user cannot keep the owner off the channel: a process of
another uid holds 16 idle connections to a real `harvel --headless`,
reconnecting each as soon as it is closed, while the owner runs
`harvel-cli status` 50 times; every call is answered.

Usage: starvation_test.py HARVEL_CLI HARVEL"""
import os
import subprocess
import sys
import tempfile
import time

from checks import check, environment, finish
from harvel_instance import Instance

CLI, HARVEL = sys.argv[1:3]
SKIPPED = 77  # ctest's skip code for this test
HOLDERS = 16
CALLS = 50

# Runs as the other user: 16 threads, each connecting, sending nothing and
# waiting for the close, in a loop; prints how many connections it made.
HOLDER = r"""
import os, signal, socket, sys, threading, time
port, seconds = int(sys.argv[1]), float(sys.argv[2])
end = time.monotonic() + seconds
made = [0]
def hold():
    while time.monotonic() < end:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=5) as peer:
                made[0] += 1
                while peer.recv(4096):
                    pass
        except OSError:
            time.sleep(0.001)
signal.signal(signal.SIGTERM, lambda *_: (print(made[0], flush=True), os._exit(0)))
threads = [threading.Thread(target=hold, daemon=True) for _ in range(%d)]
for t in threads: t.start()
for t in threads: t.join()
print(made[0], flush=True)
""" % HOLDERS


def as_other_user():
    """The argument vector's start that runs a program as nobody, or None."""
    if os.geteuid() != 0:
        return None
    prefix = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]
    try:
        subprocess.run(prefix + ["true"], check=True, timeout=30)
    except (OSError, subprocess.SubprocessError):
        return None
    return prefix


def main():
    prefix = as_other_user()
    if prefix is None:
        print("SKIP: running a process as another user needs root and setpriv")
        sys.exit(SKIPPED)
    with tempfile.TemporaryDirectory() as folder:
        data = os.path.join(folder, "data")
        instance = Instance(HARVEL, data)
        try:
            env = environment(data)
            turned_on = subprocess.run([CLI, "api", "on"], env=env, capture_output=True, text=True, timeout=60)
            check("the API turned on", turned_on.returncode, 0)
            holder = subprocess.Popen(prefix + [sys.executable, "-c", HOLDER, str(instance.endpoint["port"]), "600"],
                                      stdout=subprocess.PIPE, text=True, cwd="/")
            time.sleep(1.5)  # every slot held, closed and taken again
            answered = 0
            texts = []
            for _ in range(CALLS):
                done = subprocess.run([CLI, "status"], env=env, capture_output=True, text=True, timeout=60)
                if done.returncode == 0 and done.stdout.startswith('{"downloads"'):
                    answered += 1
                else:
                    texts.append(done.stdout + done.stderr)
            holder.terminate()
            held, _ = holder.communicate(timeout=60)
            print(f"the other user made {held.strip()} connections")
            check("status calls answered while another user holds the slots", answered, CALLS)
            check("what the unanswered calls said", texts[:3], [])
            check("the other user kept connecting", int(held.strip() or 0) > HOLDERS, True)
        finally:
            instance.end(15)
    finish()


if __name__ == "__main__":
    main()
