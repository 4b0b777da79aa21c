"""testing/python/torrent_intake_road.py's .torrent files over the channel
to `harvel --headless`.

Usage: torrent_intake_road_test.py HARVEL_PROGRAM"""
import sys
import tempfile

import torrent_intake_road
from checks import finish
from harvel_instance import Instance

HARVEL = sys.argv[1]


class Headless:
    windowless = True

    def __init__(self, data, **extra):
        self.instance = Instance(HARVEL, data, **{"QRV_TEST_TORRENT_LOOPBACK": "", "QRV_OFFSCREEN": "1", **extra})
        self.instance.ask(api=True)

    def ask(self, **request):
        return self.instance.ask(**request)

    def kill(self, sent):
        if self.instance.process.poll() is None:
            self.instance.end(sent)


def main():
    with tempfile.TemporaryDirectory() as folder:
        torrent_intake_road.run(Headless, folder)
    finish()


main()
