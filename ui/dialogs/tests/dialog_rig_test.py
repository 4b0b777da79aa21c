"""The dialog frame on an Xvfb of the test's own with openbox: the rig
(`dialog_rig`) shows one dialog over a stand-in of the main window. The
notice is made hidden and shown in its second pass, transient for the
main window without a taskbar entry, placed as computed from the main
window and the frame extents; OK, Enter, Escape and the window manager's
close each give Closed; a zoom change places it anew and moving the main
window does not. QRV_TEST_SCREEN narrows it (with a scroll bar's room)
down to the 120-point floor. A 200-character notice is 480 wide and grows
by 13 for each line beyond the first. Under a theme that names a caption
style the notice is undecorated and its drawn Close gives Closed. The
"Delete queue" question stays above, Enter answers Done and Escape
Closed. A "duplicate" dialog something unmapped is shown again after
1.5 s with a warning line. Leaves `dialog-notice.png`,
`dialog-notice-caption.png`, `dialog-notice-fa.png`, `dialog-question.png`
`dialog-limit.png` and `dialog-qr.png` in the build folder. Add URL takes
an https or magnet link from the real clipboard (xclip) and hands it on
with Enter, leaves a copied bare host out but accepts it typed as https,
and shows a typed mail link's red "Invalid address" line, saying what is
wrong, under the login's frame
(`dialog-add-url*.png`). `zbarimg` reads the
QR code the rig draws back from a screenshot.

Usage: dialog_rig_test.py DIALOG_RIG (exit 77: no Xvfb or openbox)"""
import re
import subprocess
import time

import x_display
from checks import check, fail, finish, wait_for

from dialog_rig_support import MAIN, Rig, answer_after, expected_place, extents, geometry, started, window_id

SHORT = "The file report.pdf could not be opened."
LONG = ("word " * 40)[:200]


def notice_width(text):
    return min(max(40 + 5.6 * len(text), 260), 480)


def notice_window_checks(display):
    rig = started(display, "notice", "Open", "--text", SHORT)
    if not rig:
        return
    check("pass 1 hidden, pass 2 visible", rig.passes,
          ["dialog pass 1 hidden", "dialog pass 2 visible", "dialog pass 3 visible"])
    dialog = window_id(display, "Open")
    main = window_id(display, "Harvel")
    _, transient = display.tool("xprop", "-id", dialog, "WM_TRANSIENT_FOR")
    check("transient for the main window", int(transient.split("#")[-1].strip(), 16) if "#" in transient else None,
          int(main))
    _, states = display.tool("xprop", "-id", dialog, "_NET_WM_STATE")
    check("no taskbar entry", "_NET_WM_STATE_SKIP_TASKBAR" in states, True)
    _, kind = display.tool("xprop", "-id", dialog, "_NET_WM_WINDOW_TYPE")
    check("a dialog window", "_NET_WM_WINDOW_TYPE_DIALOG" in kind, True)
    check("the main window's place", geometry(display, "Harvel"), MAIN)
    width = round(notice_width(SHORT))
    x, y, w, h = geometry(display, "Open")
    check("the notice's size", (w, h), (width, 80))
    place = expected_place(extents(display, main), extents(display, dialog), width, 80)
    check("placed over the main window and its frame", abs(x - place[0]) <= 1 and abs(y - place[1]) <= 1, True)
    print(f"notice at {(x, y)}, computed {place}, frame {extents(display, main)}")
    display.tool("import", "-window", "root", "dialog-notice.png")

    # OK first, then each key, then the window manager's close, reopened between.
    display.tool("xdotool", "windowactivate", "--sync", window_id(display, "Open"))
    gx, gy, gw, gh = geometry(display, "Open")
    display.tool("xdotool", "mousemove", str(gx + gw // 2), str(gy + 47 + 10), "click", "1")
    answer_after(rig, "OK closes")
    for way, keys in (("Enter closes", ["key", "Return"]), ("Escape closes", ["key", "Escape"]),
                      ("the window manager's close", ["key", "alt+F4"])):
        rig.send("open")
        if not wait_for(f"shown again for {way}", lambda: window_id(display, "Open") is not None, seconds=20):
            continue
        time.sleep(0.5)
        display.tool("xdotool", "windowactivate", "--sync", window_id(display, "Open"))
        display.tool("xdotool", *keys)
        answer_after(rig, way)
    rig.send("open")
    wait_for("shown again", lambda: window_id(display, "Open") is not None, seconds=20)
    time.sleep(0.5)
    x, y = geometry(display, "Open")[:2]
    display.tool("xdotool", "windowmove", "--sync", main, "20", "20")
    time.sleep(1)
    check("moving the main window leaves the dialog", geometry(display, "Open")[:2], (x, y))
    rig.send("zoom 1.25")
    wait_for("a zoom change places it anew", lambda: geometry(display, "Open")[:2] != (x, y), seconds=20)
    check("the zoom's size", geometry(display, "Open")[2:], (round(width * 1.25), 100))

    rig.end()


def screen_switch_checks(display):
    for screen, size in (("1280x720", (round(notice_width(LONG)), None)), ("300x200", (284, None)),
                         ("100x100", (120, None))):
        rig = started(display, "notice", "Open", "--text", LONG, QRV_TEST_SCREEN=screen)
        if not rig:
            continue
        time.sleep(0.5)
        w, h = geometry(display, "Open")[2:]
        check(f"QRV_TEST_SCREEN={screen} width", w, size[0])
        if screen == "1280x720":
            check("a 200-character notice grows by whole lines", (h - 80) % 13 == 0 and h > 80, True)
        else:
            check(f"QRV_TEST_SCREEN={screen}: a bar's room below", h <= 120 and h >= 97, True)
        rig.end()
        wait_for("the rig is gone", lambda: window_id(display, "Harvel") is None, seconds=20)


def caption_checks(display):
    rig = started(display, "notice", "Open", "--text", SHORT, "--caption", "1")
    if not rig:
        return
    dialog = window_id(display, "Open")
    check("our own caption: no window manager frame", extents(display, dialog), (0, 0, 0, 0))
    w, h = geometry(display, "Open")[2:]
    check("32 points more for the drawn caption", (w, h), (round(notice_width(SHORT)), 112))
    display.tool("import", "-window", "root", "dialog-notice-caption.png")
    x, y = geometry(display, "Open")[:2]
    display.tool("xdotool", "mousemove", str(x + w - 20), str(y + 16), "click", "1")
    answer_after(rig, "the drawn close button")
    rig.end()


def question_checks(display):
    rig = started(display, "question", "Delete queue")
    if not rig:
        return
    dialog = window_id(display, "Delete queue")
    _, states = display.tool("xprop", "-id", dialog, "_NET_WM_STATE")
    check("the question stays above", "_NET_WM_STATE_ABOVE" in states, True)
    display.tool("import", "-window", "root", "dialog-question.png")
    for way, key in (("Enter answers yes", "Return"), ("Escape answers No", "Escape")):
        if way.startswith("Escape"):
            rig.send("open")
            wait_for("asked again", lambda: window_id(display, "Delete queue") is not None, seconds=20)
            time.sleep(0.5)
        display.tool("xdotool", "windowactivate", "--sync", window_id(display, "Delete queue"))
        display.tool("xdotool", "key", key)
        answer_after(rig, way)
    rig.end()


def hidden_checks(display):
    rig = started(display, "duplicate", "Duplicate download link", "--text", SHORT)
    if not rig:
        return
    dialog = window_id(display, "Duplicate download link")
    time.sleep(0.5)
    display.tool("xdotool", "windowunmap", dialog)
    wait_for("the unmapped dialog is shown again",
             lambda: window_id(display, "Duplicate download link") is not None, seconds=20)
    wait_for("a warning line says so",
             lambda: any("window Duplicate download link was hidden: shown again" in line for line in rig.errors),
             seconds=10)
    rig.end()


def limit_and_persian(display):
    rig = started(display, "limit", "Download limits")
    if rig:
        check("the limit notice's size", geometry(display, "Download limits")[2:], (420, 90))
        display.tool("import", "-window", "root", "dialog-limit.png")
        rig.end()
        wait_for("the rig is gone", lambda: window_id(display, "Harvel") is None, seconds=20)
    persian = "فایل گزارش.pdf باز نشد: دیگر در جایی که ذخیره شده بود نیست."
    rig = started(display, "notice", "باز کردن", "--text", persian, LANGUAGE="fa")
    if rig:
        time.sleep(0.5)
        display.tool("import", "-window", "root", "dialog-notice-fa.png")
        rig.end()


def qr_checks(display):
    text = "https://harvel.example/pair?code=8f3a9c21d7e44b0e9a5f6c3b2d1e0f9a"
    rig = Rig(display, "qr", "--text", text)
    if not rig.drawn:
        fail("the rig draws a QR code", f"{rig.errors[-5:]}")
        rig.end()
        return
    display.tool("import", "-window", "root", "dialog-qr.png")
    x, y = geometry(display, "Harvel")[:2]
    subprocess.run(["convert", "dialog-qr.png", "-crop", f"360x360+{x}+{y}", "+repage", "dialog-qr-code.png"],
                   timeout=60)
    done = subprocess.run(["zbarimg", "--quiet", "--raw", "dialog-qr-code.png"], capture_output=True, text=True,
                          timeout=60)
    check("zbarimg reads the code back", done.stdout.strip(), text)
    rig.end()


def copy_to_clipboard(display, text):
    """xclip serves the selection from a child of its own until replaced."""
    done = subprocess.run(["xclip", "-selection", "clipboard"], input=text, text=True, env=display.env,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
    check(f"xclip holds {text!r}", done.returncode, 0)


def red_pixels(png, box):
    """How many pixels of the box are clearly red (the error colour)."""
    x, y, w, h = box
    out = subprocess.run(["convert", png, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "txt:-"], capture_output=True,
                         text=True, timeout=60).stdout
    count = 0
    for found in re.finditer(r"\((\d+),(\d+),(\d+)", out):
        r, g, b = (int(v) for v in found.groups())
        count += r > 150 and g < 110 and b < 110
    return count


def accepted_line(rig):
    line = rig.next_line(30)
    while line and line.startswith("dialog pass"):
        line = rig.next_line(30)
    return line


def add_url_checks(display):
    title = "Enter new address to download"
    for copied, typed, accepted in [
        ("https://files.example.com/big/archive.zip", None, "https://files.example.com/big/archive.zip"),
        ("magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567", None,
         "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567"),
        ("example.com/a.zip", "example.com/a.zip", "https://example.com/a.zip"),
    ]:
        copy_to_clipboard(display, copied)
        rig = started(display, "add-url", title)
        if not rig:
            return
        if copied.startswith("https://"):
            display.tool("import", "-window", "root", "dialog-add-url.png")
        if typed:
            display.tool("xdotool", "type", "--delay", "30", typed)
        display.tool("xdotool", "key", "Return")
        check(f"{copied!r} gives the accepted address", accepted_line(rig), f"accepted {accepted}")
        rig.end()

    copy_to_clipboard(display, "mailto:someone@example.com")
    rig = started(display, "add-url", title)
    if not rig:
        return
    display.tool("xdotool", "type", "--delay", "30", "mailto:someone@example.com")
    display.tool("xdotool", "key", "Return")
    time.sleep(2)
    display.tool("import", "-window", "root", "dialog-add-url-invalid.png")
    x, y = geometry(display, title)[:2]
    check("the red error line under the group frame", red_pixels("dialog-add-url-invalid.png", (x + 12, y + 90, 540, 16)) > 20,
          True)
    check("nothing red on the group frame's line", red_pixels("dialog-add-url-invalid.png", (x + 137, y + 39, 330, 14)),
          0)
    check("the dialog stays open", window_id(display, title) is not None, True)
    display.tool("xdotool", "key", "alt+Down")
    time.sleep(2)
    display.tool("import", "-window", "root", "dialog-add-url-history.png")
    rig.end()

    rig = Rig(display, "add-url", LANGUAGE="fa")
    check("Add URL is drawn in Persian", rig.drawn, True)
    time.sleep(2)
    display.tool("import", "-window", "root", "dialog-add-url-fa.png")
    rig.end()


with x_display.display_or_skip() as display:
    qr_checks(display)
    add_url_checks(display)
    notice_window_checks(display)
    screen_switch_checks(display)
    caption_checks(display)
    question_checks(display)
    hidden_checks(display)
    limit_and_persian(display)
finish()
