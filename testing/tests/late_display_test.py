"""A window test whose X display comes up late fails and says so, where a
skip would let it pass without its window: Xvfb is put behind a stand-in
that waits 40 s before it starts it, and a test script that holds a display
must end with 1 and name the display's failure, well before the 40 s."""
import os
import stat
import subprocess
import sys
import tempfile
import time

from checks import check, finish

SCRIPT = """
import x_display
with x_display.display_or_skip(ready_seconds=5):
    print("the display came up")
"""

with tempfile.TemporaryDirectory() as folder:
    late = os.path.join(folder, "Xvfb")
    with open(late, "w") as file:
        file.write("#!/bin/sh\nsleep 40\nexec /usr/bin/Xvfb \"$@\"\n")
    os.chmod(late, stat.S_IRWXU)
    env = dict(os.environ, PATH=f"{folder}:{os.environ['PATH']}", HARVEL_TEST_PATIENCE="1")
    began = time.monotonic()
    run = subprocess.run([sys.executable, "-c", SCRIPT], env=env, capture_output=True, text=True, timeout=120)
    took = time.monotonic() - began
    check("a late display fails the test", run.returncode, 1)
    check("the failure says the display did not come up",
          "FAIL the display comes up: Xvfb and openbox did not answer within" in run.stdout, True)
    check("the test body never ran", "the display came up" in run.stdout, False)
    check("it fails before the late display would have come", took < 40, True)
finish()
