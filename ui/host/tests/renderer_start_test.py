"""The built `harvel` choosing its renderer on an Xvfb of the test's own,
where the only adapter is Mesa's llvmpipe: a fresh folder records GLX's
"no-adapter" and draws on OpenGL ES through EGL, the next start puts EGL
first, a software card passed as hardware, a start that never draws its
first frame caught after 10 s and started again, too old an OpenGL ES, a
start killed before its first frame, the slow-start switch, and a lost card
while the list is being written (the old copy ends once it is on the disk;
the slow file system's stand-in, when given, holds the write), and a
window stalled in OpenGL ES, which the crash monitor passes over from the
next start. Leaves
`renderer_first.png` and `renderer_restarted.png` in the working folder.

Usage: renderer_start_test.py HARVEL_PROGRAM [SLOW_RENAME_SHIM] (exit 77: no Xvfb or openbox)"""
import os
import signal
import subprocess
import sys
import tempfile
import threading
import time
import json

import x_display
from checks import check, environment, fail, finish, wait_for
from data_folder import set_settings

from harvel_instance import Instance

HARVEL = sys.argv[1]
SLOW_RENAME = sys.argv[2] if len(sys.argv) > 2 else None
MARKER_FILES = {"direct3d-starting", "direct3d-failed.txt", "direct3d-software-starting",
                "direct3d-software-failed.txt", "opengl-starting", "opengl-unfit.txt"}
STORED_REASONS = {"no-adapter", "no-first-frame", "ended-early", "lost-twice", "too-old", "froze-in-driver", "other"}


def log_text(data):
    try:
        with open(os.path.join(data, "logs", "qrv.log")) as file:
            return file.read()
    except OSError:
        return ""


def renderer_lines(data):
    """The renderer's log lines, without time and thread."""
    return [line.split(": ", 1)[1] for line in log_text(data).splitlines()
            if " harvel::renderer" in line and ": " in line]


def files(data):
    return sorted(name for name in os.listdir(data) if name in MARKER_FILES)


def reason_of(data, name):
    with open(os.path.join(data, name)) as file:
        return file.readline().strip()


class Windowed:
    """`harvel` off-screen on `display`, its data folder by QRV_DATA_DIR (a
    relaunched copy has only "/updated"), argv[0] "harvel"."""

    def __init__(self, display, data, **extra):
        self.data = data
        # What this start logs comes after what earlier ones did.
        self.log_from = len(log_text(data))
        env = environment(data, DISPLAY=display.name, QRV_OFFSCREEN="1", QRV_OFFSCREEN_AT="0,0", **extra)
        self.process = subprocess.Popen(["harvel"], executable=HARVEL, env=env, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True)

    def wait_for_log(self, what, text, seconds=60):
        return wait_for(what, lambda: text in log_text(self.data)[self.log_from:], seconds=seconds)

    def end(self):
        self.process.send_signal(signal.SIGINT)
        try:
            self.process.communicate(timeout=60)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.communicate()
        return self.process.returncode


def copies_on(data, with_monitors=False):
    """The pids of relaunched copies on this data folder; each copy starts
    its own crash monitor, which inherits the folder and is left out unless
    asked for."""
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/environ", "rb") as file:
                if f"QRV_DATA_DIR={data}".encode() + b"\0" not in file.read():
                    continue
            with open(f"/proc/{name}/cmdline", "rb") as file:
                if b"\0--crash-monitor\0" in file.read() and not with_monitors:
                    continue
            found.append(int(name))
        except OSError:
            pass
    return found


def listed_name(pid):
    """What `ps` and system monitors list the process by."""
    try:
        with open(f"/proc/{pid}/comm") as file:
            return file.read().strip()
    except OSError:
        return None


def end_copies(data):
    for pid in copies_on(data, with_monitors=True):
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass


def fresh_folder_draws_on_egl(display, folder):
    data = os.path.join(folder, "fresh")
    harvel = Windowed(display, data)
    harvel.wait_for_log("the first frame of a fresh start", "first frame drawn")
    time.sleep(1)
    display.tool("import", "-window", "root", "renderer_first.png")
    check("a fresh start ends with 0", harvel.end(), 0)
    lines = renderer_lines(data)
    check("a fresh start: GLX refused llvmpipe, then EGL drew", [line.split(" on ")[0].split(":")[0] for line in
                                                                 lines if line.startswith(("drawing", "GLX"))],
          ["drawing with GLX", "GLX didn't start", "drawing with OpenGL ES (EGL)", "drawing with OpenGL ES (EGL)"])
    check("the refusal names the software adapter",
          any("no hardware GLX adapter among [GLX on llvmpipe" in line and line.endswith("[software]]")
              for line in lines), True)
    check("a fresh start leaves GLX's record only", files(data), ["direct3d-failed.txt"])
    check("GLX's record says why", reason_of(data, "direct3d-failed.txt"), "no-adapter")

    again = Windowed(display, data)
    again.wait_for_log("the second start's first frame", "first frame drawn")
    check("the second start ends with 0", again.end(), 0)
    drawing = [line for line in renderer_lines(data) if line.startswith("drawing with")]
    check("the second start puts EGL first, for GLX's failure",
          drawing[-2:][0] == "drawing with OpenGL ES (EGL)" and "(GLX failed here before: " in drawing[-1], True)


def software_card_passes(display, folder):
    data = os.path.join(folder, "software-card")
    harvel = Windowed(display, data, QRV_TEST_SOFTWARE_CARD="1")
    harvel.wait_for_log("the software card's first frame", "first frame drawn")
    check("with a software card the start ends with 0", harvel.end(), 0)
    check("llvmpipe passes as a card", any(line.startswith("drawing with GLX on llvmpipe")
                                           for line in renderer_lines(data)), True)
    check("nothing is recorded", files(data), [])


def no_first_frame_starts_again(display, folder):
    data = os.path.join(folder, "no-first-frame")
    harvel = Windowed(display, data, QRV_TEST_NO_FIRST_FRAME="1", QRV_RENDERER="vulkan")
    try:
        code = harvel.process.wait(timeout=90)
    except subprocess.TimeoutExpired:
        fail("no first frame: the old copy ends", "it still runs after 90 s")
        harvel.process.kill()
        return
    check("no first frame: the old copy's exit code", code, 1)
    check("no first frame: EGL's record", reason_of(data, "opengl-unfit.txt"), "no-first-frame")
    copies = copies_on(data)
    try:
        check("one copy was started", len(copies), 1)
        if not copies:
            return
        with open(f"/proc/{copies[0]}/cmdline", "rb") as file:
            check("the copy's arguments", file.read(), b"harvel\0/updated\0")
        # The copy names itself once its main() runs.
        check("the copy is listed as harvel, not as exe",
              wait_for("the copy's name", lambda: listed_name(copies[0]) == "harvel", seconds=30), True)
        with open(f"/proc/{copies[0]}/environ", "rb") as file:
            names = {entry.split(b"=", 1)[0] for entry in file.read().split(b"\0")}
        check("the copy's environment drops the override and the GL variables",
              names & {b"QRV_RENDERER", b"LIBGL_ALWAYS_SOFTWARE", b"__GLX_VENDOR_LIBRARY_NAME"}, set())
        wait_for("the copy draws in software", lambda: any(
            line.startswith("drawing with GLX (software) on llvmpipe") for line in renderer_lines(data)))
        time.sleep(1)
        display.tool("import", "-window", "root", "renderer_restarted.png")
        check("the watch's line", any(line.startswith("OpenGL ES (EGL) drew no first frame within 10 s (")
                                      for line in log_text(data).splitlines() for line in [line.split(": ", 1)[-1]]),
              True)
    finally:
        end_copies(data)


def too_old_opengl_es(display, folder):
    data = os.path.join(folder, "too-old")
    first = Windowed(display, data, QRV_TEST_SOFTWARE_CARD="1")
    first.wait_for_log("the list's first start", "first frame drawn")
    first.end()
    set_settings(data, renderer="opengl")
    harvel = Windowed(display, data, QRV_TEST_GL_VERSION="2.1")
    try:
        try:
            code = harvel.process.wait(timeout=60)
        except subprocess.TimeoutExpired:
            fail("too old: the old copy ends", "it still runs after 60 s")
            return
        check("too old: the old copy's exit code", code, 1)
        check("too old: EGL's record", reason_of(data, "opengl-unfit.txt"), "too-old")
        wait_for("the copy draws with GLX first", lambda: any(
            line.startswith("drawing with GLX on llvmpipe") and "(OpenGL ES (EGL) can't draw Harvel here: OpenGL 2.1 "
            "is older than 3.0 (llvmpipe" in line for line in renderer_lines(data)))
        check("the claimed version is logged", any(line.startswith("testing: OpenGL 3.") and
                                                   line.endswith(" says it is 2.1") for line in renderer_lines(data)),
              True)
    finally:
        end_copies(data)
    fallback = os.path.join(folder, "too-old-fallback")
    last = Windowed(display, fallback, QRV_TEST_GL_VERSION="2.1", QRV_RENDERER="egl")
    last.wait_for_log("the override's first frame", "first frame drawn")
    check("too old through the override draws on", last.end(), 0)
    check("too old through the override only warns",
          [line for line in renderer_lines(fallback) if "older than 3.0" in line],
          ["OpenGL 2.1 is older than 3.0: it may draw Harvel wrong, but nothing else could start"])
    check("the override records nothing", files(fallback), [])


def killed_before_the_first_frame(display, folder):
    data = os.path.join(folder, "killed")
    harvel = Windowed(display, data, QRV_TEST_NO_FIRST_FRAME="1")
    harvel.wait_for_log("the EGL attempt starts", "drawing with OpenGL ES (EGL) on")
    harvel.process.kill()
    harvel.process.communicate()
    check("a killed start leaves its marker", "opengl-starting" in files(data), True)
    again = Windowed(display, data)
    again.wait_for_log("the next start's first frame", "first frame drawn")
    again.end()
    check("the marker became a record", reason_of(data, "opengl-unfit.txt"), "ended-early")
    check("the warning", any(line == "OpenGL ES (EGL): the last start with OpenGL ES (EGL) ended before its first "
                             "frame; passed over until it is chosen again" for line in renderer_lines(data)), True)
    check("only records are left", files(data), ["direct3d-failed.txt", "opengl-unfit.txt"])
    for name in files(data):
        check(f"{name} begins with a stored reason", reason_of(data, name) in STORED_REASONS, True)


def ask_renderer_lost(display, data):
    done = subprocess.run(["harvel", "--show", "renderer-lost"], executable=HARVEL, timeout=60, capture_output=True,
                          env=environment(data, DISPLAY=display.name, QRV_OFFSCREEN="1"))
    return done.returncode


def gone(pid):
    return not os.path.exists(f"/proc/{pid}") or open(f"/proc/{pid}/stat").read().split()[2] == "Z"


def device_lost_twice(display, folder):
    data = os.path.join(folder, "lost")
    harvel = Windowed(display, data, QRV_TEST_SOFTWARE_CARD="1")
    harvel.wait_for_log("the first loss: the first frame", "first frame drawn")
    try:
        check("the first loss is handed over", ask_renderer_lost(display, data), 0)
        try:
            check("the first loss: the old copy's exit code", harvel.process.wait(timeout=60), 1)
        except subprocess.TimeoutExpired:
            fail("the first loss ends the old copy", "it still runs after 60 s")
            return
        # The copy marks its start until its first frame: what stands after
        # that is what the loss recorded.
        wait_for("the copy's first frame", lambda: log_text(data).count("first frame drawn") == 2)
        check("the first loss notes only its time", (files(data), os.path.exists(os.path.join(data, "direct3d-lost"))),
              ([], True))
        copies = copies_on(data)
        check("the second loss is handed over", ask_renderer_lost(display, data), 0)
        wait_for("the second loss ends the copy", lambda: all(gone(pid) for pid in copies))
        # llvmpipe passed as a card is still a CPU renderer: the software slot.
        wait_for("the second loss is recorded", lambda: "direct3d-software-failed.txt" in files(data))
        check("twice within 10 minutes", reason_of(data, "direct3d-software-failed.txt"), "lost-twice")
    finally:
        end_copies(data)

    old = os.path.join(folder, "lost-long-ago")
    os.makedirs(old, mode=0o700)
    with open(os.path.join(old, "direct3d-lost"), "w") as file:
        file.write(str(int(time.time()) - 600))
    harvel = Windowed(display, old, QRV_TEST_SOFTWARE_CARD="1")
    harvel.wait_for_log("a loss 600 s after the last: the first frame", "first frame drawn")
    try:
        ask_renderer_lost(display, old)
        harvel.process.wait(timeout=60)
        # The copy marks its start until its first frame: what stands after
        # that is what the loss recorded.
        wait_for("the copy's first frame", lambda: log_text(old).count("first frame drawn") == 2)
        check("a loss 600 s after the last records nothing", files(old), [])
        with open(os.path.join(old, "direct3d-lost")) as file:
            check("and notes the new time", int(file.read()) >= int(time.time()) - 60, True)
    finally:
        end_copies(old)


def slow_start(display, folder):
    for value, slower in [("+250", True), ("-5", False), ("abc", False)]:
        data = os.path.join(folder, "slow" + value)
        harvel = Windowed(display, data, QRV_TEST_SLOW_START=value)
        harvel.wait_for_log(f"slow start {value}: the first frame", "first frame drawn")
        harvel.end()
        lines = renderer_lines(data)
        check(f"slow start {value}: the test line", "testing: making the app 250 ms slower" in lines, slower)
        drawn = [line for line in lines if line.startswith("first frame drawn, ")]
        if slower and drawn:
            # "first frame drawn, N ms after start (M ms of it counted for the API)"
            words = drawn[0].replace("(", "").split()
            total, api = int(words[3]), int(words[7])
            check(f"slow start {value}: the 250 ms are not counted", total - api >= 250, True)


def lost_while_the_list_is_written(display, folder):
    if SLOW_RENAME is None:
        return
    data = os.path.join(folder, "lost-while-saving")
    held = os.path.join(folder, "list-rename-held")
    # A sanitizer build's program wants its runtime first among the loaded
    # libraries; the preloaded shim comes before it.
    asan = os.environ.get("ASAN_OPTIONS")
    more = {"ASAN_OPTIONS": asan + ":verify_asan_link_order=0"} if asan else {}
    harvel = Windowed(display, data, QRV_TEST_SOFTWARE_CARD="1", LD_PRELOAD=SLOW_RENAME,
                      QRV_TEST_SLOW_RENAME_MATCH="downloads.json.", QRV_TEST_SLOW_RENAME_MARK=held,
                      QRV_TEST_SLOW_RENAME_MS="800", **more)
    harvel.wait_for_log("the first frame before the loss", "first frame drawn")
    address = "http://127.0.0.1:9/written-at-the-loss.bin"
    try:
        if not wait_for("the endpoint file", lambda: os.path.exists(os.path.join(data, "ipc.json"))):
            return
        if os.path.exists(held):
            os.remove(held)
        client = Instance.__new__(Instance)
        with open(os.path.join(data, "ipc.json")) as file:
            client.endpoint = json.load(file)

        def add():
            try:
                client.ask(url=address, later=True)
            except (OSError, ValueError):
                pass  # the old copy may end before it answers
        asking = threading.Thread(target=add)
        asking.start()
        wait_for("the list's write is held", lambda: os.path.exists(held))
        check("the loss is handed over while the list is written", ask_renderer_lost(display, data), 0)
        try:
            check("the old copy ends with 1", harvel.process.wait(timeout=60), 1)
        except subprocess.TimeoutExpired:
            fail("the loss ends the old copy", "it still runs after 60 s")
            return
        asking.join(timeout=30)
        try:
            with open(os.path.join(data, "downloads.json")) as file:
                rows = [row["url"] for row in json.load(file)["items"]]
        except FileNotFoundError:
            rows = []
        check("the list on the disk holds the add made before the loss", address in rows, True)
    finally:
        end_copies(data)


def monitor_log(data):
    try:
        with open(os.path.join(data, "logs", "monitor.log")) as file:
            return file.read()
    except OSError:
        return ""


def stall_in_opengl_passes_egl_over(display, folder):
    """The stall switch holds the window thread 12 s in a frame drawn with
    OpenGL ES: the crash monitor's report of the freeze marks EGL unfit,
    and the next start draws with GLX (software)."""
    data = os.path.join(folder, "gl-stall")
    harvel = Windowed(display, data, QRV_TEST_GL_STALL="1")
    try:
        check("the stall switch holds the window",
              harvel.wait_for_log("the stall", "testing: the window stalls 12 s while OpenGL draws"), True)
        check("the monitor passes EGL over",
              wait_for("the monitor's verdict", lambda: "inside QRV_TEST_GL_STALL as OpenGL drew; passed over from "
                       "the next start" in monitor_log(data), seconds=120), True)
        check("EGL's record says why", reason_of(data, "opengl-unfit.txt"), "froze-in-driver")
    finally:
        # The monitor shows its crash report until the window is closed,
        # holding the run's output open until then.
        if wait_for("the crash report window", lambda: display.window("Harvel crash report"), seconds=60):
            display.tool("wmctrl", "-c", "Harvel crash report")
        harvel.end()
    again = Windowed(display, data)
    again.wait_for_log("the start after the stall", "first frame drawn")
    check("the start after the stall ends with 0", again.end(), 0)
    drawing = [line for line in renderer_lines(data)[-4:] if line.startswith("drawing with")]
    check("the start after the stall draws with GLX (software)",
          bool(drawing) and drawing[-1].startswith("drawing with GLX (software)"), True)
    end_copies(data)


def main():
    with tempfile.TemporaryDirectory() as folder:
        display = x_display.start(folder)
        if display is None:
            print("SKIP: the renderer tests need Xvfb and openbox")
            sys.exit(77)
        try:
            fresh_folder_draws_on_egl(display, folder)
            software_card_passes(display, folder)
            no_first_frame_starts_again(display, folder)
            too_old_opengl_es(display, folder)
            killed_before_the_first_frame(display, folder)
            device_lost_twice(display, folder)
            slow_start(display, folder)
            lost_while_the_list_is_written(display, folder)
            stall_in_opengl_passes_egl_over(display, folder)
        finally:
            display.close()
    finish()


main()
