"""scripts/lib/steps.sh as scripts/test uses it: a step run beside the
others shows its output and time when joined and counts as failed when it
failed; a run that ends early ends a step still running beside, with the
programs it started, and still prints the step times; a failed step's list
of failed tests is printed again after the times, where a log's reader
starts.

Usage: steps_test.py STEPS_SH"""
import os
import subprocess
import sys
import tempfile

from checks import check, finish, holds_within

STEPS = os.path.abspath(sys.argv[1])


def run_script(body, folder):
    script = os.path.join(folder, "run.sh")
    with open(script, "w") as file:
        file.write(f"set -euo pipefail\n. '{STEPS}'\n{body}\n")
    return subprocess.run(["bash", script], capture_output=True, text=True, timeout=120, cwd=folder)


def joined_steps(folder):
    done = run_script("""
step_beside slow bash -c 'sleep 1; echo slow-output'
step quick true
step_join slow
step_beside broken bash -c 'echo broken-output; exit 3'
step_join broken || echo "join: failed"
""", folder)
    out = done.stdout
    check("a joined run ends well", done.returncode, 0)
    check("the beside step's output shows at its join", "slow-output" in out, True)
    check("a failed beside step's output shows too", "broken-output" in out, True)
    check("its join answers failed", "join: failed" in out, True)
    rows = {line.split()[0]: line for line in out.splitlines() if line.startswith(("slow ", "quick ", "broken "))}
    check("each step has its row", sorted(rows), ["broken", "quick", "slow"])
    check("the beside steps are marked so", ["beside" in rows.get(n, "") for n in ("slow", "broken", "quick")],
          [True, True, False])
    check("the failed one is marked failed", "failed" in rows.get("broken", ""), True)
    check("the wall time is printed", "all steps, wall" in out, True)


def early_end(folder):
    marker = os.path.join(folder, "child.pid")
    done = run_script(f"""
step_beside long bash -c 'sleep 300 & echo $! > {marker}; echo long-started; wait'
while [ ! -s {marker} ]; do sleep 0.05; done
step failing false
""", folder)
    check("the run fails with its step", done.returncode != 0, True)
    check("the step still running beside shows its output", "long-started" in done.stdout, True)
    check("the step times are printed", "== step times" in done.stdout, True)
    child = int(open(marker).read())

    def gone():
        try:
            os.kill(child, 0)
        except ProcessLookupError:
            return True
        with open(f"/proc/{child}/stat") as stat:
            return stat.read().split()[2] == "Z"
    check("the beside step's own children end with it", holds_within(gone, 10), True)


def failure_at_the_end(folder):
    done = run_script("""
step_beside long bash -c 'for i in $(seq 200); do echo build-line-$i; done; sleep 300'
sleep 1
step tests bash -c 'echo test-noise; echo "The following tests FAILED:"; echo "  7 - a.Broken (Failed)"; exit 8'
""", folder)
    out = done.stdout
    check("the run fails with its step", done.returncode != 0, True)
    times = out.rfind("== step times")
    tail = out[times:]
    check("the failed tests are named after the times", "7 - a.Broken (Failed)" in tail, True)
    check("what came before the list is not repeated", "test-noise" in tail, False)
    check("a step ended early shows only its last lines", "build-line-1\n" in out, False)
    check("the failed step is still timed", "tests " in tail and "failed" in tail, True)


def main():
    with tempfile.TemporaryDirectory() as folder:
        os.makedirs(os.path.join(folder, "a"))
        os.makedirs(os.path.join(folder, "b"))
        os.makedirs(os.path.join(folder, "c"))
        joined_steps(os.path.join(folder, "a"))
        early_end(os.path.join(folder, "b"))
        failure_at_the_end(os.path.join(folder, "c"))
    finish()


main()
