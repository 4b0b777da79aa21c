"""testing/python/torrent_intake_road.py's .torrent files over the channel
to the real `harvel` with its window (Xvfb), as `harvel -n -d FILE` and
`harvel -d FILE` hand them. Leaves asked-torrent.png (the window asking,
its row stopped) in $SHOTS.

Usage: torrent_file_run_test.py HARVEL (exit 77: no Xvfb)"""
import json
import os
import sys
import tempfile

import torrent_intake_road
import x_display
from checks import check, fail, finish
from window_session import Session

HARVEL = sys.argv[1]
SHOTS = os.environ.get("SHOTS", ".")


def main():
    with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as folder:
        home = os.path.join(folder, "home")

        class Window:
            windowless = False

            def __init__(self, data, **extra):
                self.session = Session(display, HARVEL, data, shots=SHOTS, **{
                    "QRV_OFFSCREEN": "1", "QRV_TEST_TORRENT_LOOPBACK": "", "LIBGL_ALWAYS_SOFTWARE": "1", "HOME": home,
                    **extra})
                self.client = self.session.channel() if self.session.started() else None
                if not self.client:
                    fail("the main window shows", self.session.errors())
                    raise SystemExit(finish())
                check("the API is turned on", json.loads(self.client.ask(api=True)), {"api": True})

            def ask(self, **request):
                return self.client.ask(**request)

            def kill(self, sent):
                self.session.kill(sent)

        torrent_intake_road.run(Window, folder)
    finish()


main()
