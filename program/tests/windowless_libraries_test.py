"""The console and the window-less mode map none of the window's libraries:
`ldd` of the console program, and the maps of a running `harvel --headless`
and of a console command started through `harvel-cli`, hold no X11, GL,
GLFW, librsvg, HarfBuzz or FreeType. Nor do they start with the libraries
opened when a feature first needs them (sounds, pairing codes, archives). Usage: windowless_libraries_test.py HARVEL HARVEL_CONSOLE
HARVEL_CLI"""
import os
import socket
import re
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from checks import wait_for
from harvel_instance import Instance

HARVEL, CONSOLE, CLI = sys.argv[1:4]
del sys.argv[1:4]

# The libraries only the window draws with.
WINDOW_LIBRARY = re.compile(r"/lib(X11|xcb|GL|GLX|EGL|OpenGL|glfw|rsvg|harfbuzz|freetype|fontconfig|cairo)[.-]")
# The libraries opened by the feature that needs them, never at the start.
OPENED_LATER = re.compile(r"/lib(canberra|qrencode|archive|zip)[.-]")


def matching(pattern, lines):
    return sorted({match.group(0) for line in lines for match in [pattern.search(line)] if match})


def window_libraries(lines):
    return matching(WINDOW_LIBRARY, lines)


def mapped_files(pid):
    with open(f"/proc/{pid}/maps") as maps:
        return [line.split()[-1] for line in maps if "/" in line]


class WindowlessLibrariesTest(unittest.TestCase):
    def test_the_console_program_names_no_window_library(self):
        listed = subprocess.run(["ldd", CONSOLE], capture_output=True, text=True, check=True).stdout.splitlines()
        self.assertEqual(window_libraries(line.split("=>")[-1] for line in listed), [])
        self.assertEqual(matching(OPENED_LATER, (line.split("=>")[-1] for line in listed)), [])
        # The window's program does link them: the pattern finds what it should.
        window = subprocess.run(["ldd", HARVEL], capture_output=True, text=True, check=True).stdout.splitlines()
        self.assertNotEqual(window_libraries(line.split("=>")[-1] for line in window), [])

    def test_the_window_less_mode_maps_no_window_library(self):
        with tempfile.TemporaryDirectory() as data:
            instance = Instance(HARVEL, data)
            try:
                self.assertEqual(os.path.basename(os.readlink(f"/proc/{instance.process.pid}/exe")),
                                 "harvel-console")
                self.assertEqual(window_libraries(mapped_files(instance.process.pid)), [])
                self.assertEqual(matching(OPENED_LATER, mapped_files(instance.process.pid)), [])
            finally:
                code, _, err = instance.end(signal.SIGTERM)
            self.assertEqual(code, 0, err)

    def test_a_console_command_maps_no_window_library(self):
        # `harvel-cli` runs the console program beside it: a command that
        # waits (a download from a server that never answers) is looked at
        # while it runs.
        with tempfile.TemporaryDirectory() as folder:
            silent = socket.socket()
            silent.bind(("127.0.0.1", 0))
            silent.listen(1)
            port = silent.getsockname()[1]
            launcher = subprocess.Popen([CLI, "get", f"http://127.0.0.1:{port}/never", "-o", folder],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                def console_child():
                    children = subprocess.run(["pgrep", "-P", str(launcher.pid)], capture_output=True,
                                              text=True).stdout.split()
                    return children[0] if children else None
                wait_for("the console program under harvel-cli", console_child)
                child = console_child()
                self.assertEqual(os.path.basename(os.readlink(f"/proc/{child}/exe")), "harvel-console")
                # The download has begun once the server is asked.
                silent.settimeout(120)
                connection, _ = silent.accept()
                self.assertEqual(window_libraries(mapped_files(child)), [])
                self.assertEqual(matching(OPENED_LATER, mapped_files(child)), [])
                connection.close()
            finally:
                launcher.send_signal(signal.SIGINT)
                launcher.wait(timeout=60)
                silent.close()


if __name__ == "__main__":
    unittest.main()
