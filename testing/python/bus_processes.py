"""Ending programs that run under dbus-run-session."""
import subprocess

from checks import end_process


def end_bus_processes(processes):
    """Ends each of `processes` in turn. A process whose input
    is a pipe is asked by closing it: dbus-run-session ends its bus when its
    command ends, where a signal to it would leave the bus running, and the
    accessibility bus a program started on it, after the test."""
    for process in processes:
        if process.stdin and not process.stdin.closed:
            process.stdin.close()
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                pass
        if process.poll() is None:
            end_process(process)
        if process.stdout:
            process.stdout.close()
