"""The Connection and Proxy pages and the "DNS settings" window of the built
`harvel` on an Xvfb of the test's own with openbox, Options opened from the
toolbar. Started with http_proxy naming a loopback tinyproxy, "Get System"
on the Proxy page fills its host and port, chooses the manual mode and
ticks http and https, OK stores them, and the next download goes through
tinyproxy; started without it, "Get System"
changes nothing. "Settings..." of the Connection page opens "DNS settings"
at 400 x 312 points, whose OK stores the servers typed with blanks around
them trimmed. Leaves connection-en.png, proxy-en.png, proxy-system.png, dns-en.png,
connection-fa.png and proxy-fa.png in the working folder.

Usage: connection_pages_test.py DIALOG_RIG HARVEL_PROGRAM (exit 77: no Xvfb or openbox)"""
import os
import sys
import time

import x_display
from checks import check, finish, wait_for
from proxies import TinyProxy
from range_server import RangeServer

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from options_window_test import HARVEL, network_work_folder, prepared
from options_pages_test import Options, settings
from logins_page_test import silent_add
from window_session import Session

CONNECTION_STEPS = 4  # ctrl+Tab from General
PROXY_STEPS = 2  # from Connection, past Remote
GET_SYSTEM = (350, 71)
OK = (224, 487)
DNS_SETTINGS = (340, 416)
DNS_TITLE = "DNS settings"
DNS_SERVERS = (260, 108)  # the own servers' box, in the DNS settings window
DNS_OK = (274, 288)


def pages_and_dns_window(display, data, proxy):
    harvel = Session(display, HARVEL, data, http_proxy=f"http://127.0.0.1:{proxy.port}")
    try:
        options = Options(harvel)
        if not options.open():
            return
        options.page(CONNECTION_STEPS)
        options.shot("connection-en.png")
        options.click(*DNS_SETTINGS)
        if harvel.wait_window(DNS_TITLE) is not None:
            time.sleep(0.8)
            width, height = display.geometry(DNS_TITLE)[2:4]
            check("the DNS settings window's size", (width, height), (400, 312))
            options.shot("dns-en.png")
            harvel.click(*DNS_SERVERS, window=DNS_TITLE, settle=0.6)
            harvel.press(text="  127.0.0.1:5353 ")
            harvel.click(*DNS_OK, window=DNS_TITLE, settle=0.6)
            harvel.wait_gone(DNS_TITLE)
        options.page(PROXY_STEPS)
        options.shot("proxy-en.png")
        options.click(*GET_SYSTEM)
        options.shot("proxy-system.png")
        options.click(*OK)
        options.closed()
        stored = settings(data)
        check("Get System's mode, host, port and protocols",
              (stored["proxy_mode"], stored["proxy_host"], stored["proxy_port"], stored["proxy_http"],
               stored["proxy_https"]),
              (3, "127.0.0.1", str(proxy.port), True, True))
        check("the DNS window's OK: the way and the trimmed servers",
              (stored["dns_mode"], stored["dns_provider"], stored["dns_servers"]), (1, "custom", "127.0.0.1:5353"))
        # Both addresses are IPs: the DNS chosen above is never asked.
        server = RangeServer(64 * 1024)
        try:
            port = server.url.split(":")[2].split("/")[0]
            silent_add(data, server.url)
            wait_for("the next download goes through tinyproxy",
                     lambda: any(f":{port}/file.bin" in line for line in proxy.logged_lines()), seconds=60)
        finally:
            server.close()
    finally:
        harvel.kill()


def no_system_proxy(display, data):
    harvel = Session(display, HARVEL, data)
    try:
        options = Options(harvel)
        if not options.open():
            return
        options.page(CONNECTION_STEPS + PROXY_STEPS)
        before = settings(data)
        options.click(*GET_SYSTEM)
        options.click(*OK)
        options.closed()
        after = settings(data)
        check("Get System without a proxy changes nothing",
              {key: after[key] for key in before if key.startswith("proxy")},
              {key: before[key] for key in before if key.startswith("proxy")})
    finally:
        harvel.kill()


def persian(display, data):
    # A messages locale other than C lets LANGUAGE count.
    harvel = Session(display, HARVEL, data, LANGUAGE="fa", LANG="en_US.UTF-8")
    try:
        options = Options(harvel, title="پیکربندی Harvel", mirrored=True)
        if options.open():
            options.page(CONNECTION_STEPS)
            options.shot("connection-fa.png")
            options.page(PROXY_STEPS)
            options.shot("proxy-fa.png")
    finally:
        harvel.kill()


def main():
    with x_display.display_or_skip() as display:
        work = network_work_folder("connection-pages")
        data = os.path.join(work, "data")
        prepared(display, data, lambda stored: stored.update(dns_mode=1, dns_provider="custom"))
        proxy = TinyProxy(work)
        try:
            pages_and_dns_window(display, data, proxy)
        finally:
            proxy.stop()
        no_system_proxy(display, os.path.join(work, "data"))
        persian(display, data)
    finish()


if __name__ == "__main__":
    main()
