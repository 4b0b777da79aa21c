"""A real XSETTINGS manager (xsettingsd) on a test's display, over a
settings file of the test's own: told to read it again when the settings
change (SIGHUP, after which it tells its clients), and ended. Its output
goes beside the file."""
import os
import signal
import subprocess

from checks import end_process


class XSettingsManager:
    def __init__(self, display, folder, settings):
        self.config = os.path.join(folder, "xsettingsd.conf")
        self.write(settings)
        self.log = open(os.path.join(folder, "xsettingsd.log"), "w")
        self.process = subprocess.Popen(["xsettingsd", "-c", self.config], env=display.env,
                                        stdout=self.log, stderr=self.log)

    def write(self, settings):
        with open(self.config, "w") as file:
            file.write(settings)

    def say(self, settings):
        """The settings changed while it runs."""
        self.write(settings)
        self.process.send_signal(signal.SIGHUP)

    def end(self):
        end_process(self.process)
        self.log.close()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.end()
