"""A desktop's larger-text setting on an `x_display`, as a settings daemon
and a session's resources give it: a real XSETTINGS manager (xsettingsd)
telling only its resolution, Xft/DPI, and the same resolution as the X
resources' Xft.dpi (xrdb). Every program started on the display after it
reads both; `close` ends the manager and takes the resource away."""
import os
import subprocess

from checks import end_process


class DesktopDpi:
    def __init__(self, display, folder, dpi, resources=True):
        self.display, self.resources = display, resources
        config = os.path.join(folder, f"xsettingsd-{dpi}.conf")
        with open(config, "w") as settings:
            settings.write(f"Xft/DPI {dpi * 1024}\n")
        self.manager = subprocess.Popen(["xsettingsd", "-c", config], env=display.env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if resources:
            subprocess.run(["xrdb", "-merge"], input=f"Xft.dpi: {dpi}\n", text=True, env=display.env,
                           check=True, timeout=30)

    def close(self):
        end_process(self.manager)
        if self.resources:
            subprocess.run(["xrdb", "-remove"], env=self.display.env, timeout=30)
