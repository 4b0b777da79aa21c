"""A bare XDND source over python3-xlib that ignores XdndProxy: it talks
to the given window itself, offers only text/uri-list with the given
bytes and serves them when asked. Prints "status ACCEPT" for the target's
answer to the position and "finished ACCEPT" at the end (or "no answer").

Usage: raw_drag_source.py WINDOW_ID X_ROOT Y_ROOT URI_LIST"""
import os
import sys
import time

from Xlib import X
from Xlib.protocol import event

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "python"))
import x_client  # noqa: E402


def main():
    target = int(sys.argv[1], 0)
    x_root, y_root = int(sys.argv[2]), int(sys.argv[3])
    payload = sys.argv[4].encode("utf-8")
    d = x_client.display()
    atom = lambda name: d.intern_atom(name)  # noqa: E731
    source = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, X.InputOnly, X.CopyFromParent)
    uri_list = atom("text/uri-list")
    selection = atom("XdndSelection")
    source.set_selection_owner(selection, X.CurrentTime)
    window = d.create_resource_object("window", target)

    def send(name, data):
        message = event.ClientMessage(window=window, client_type=atom(name), data=(32, data))
        window.send_event(message, event_mask=0)
        d.flush()

    send("XdndEnter", [source.id, 5 << 24, uri_list, 0, 0])
    send("XdndPosition", [source.id, 0, (x_root << 16) | y_root, X.CurrentTime, atom("XdndActionCopy")])
    deadline = time.monotonic() + 30
    dropped = False
    while time.monotonic() < deadline:
        if not d.pending_events():
            time.sleep(0.02)
            continue
        e = d.next_event()
        if e.type == X.ClientMessage and e.client_type == atom("XdndStatus"):
            accept = e.data[1][1] & 1
            print(f"status {accept}", flush=True)
            if not dropped:
                dropped = True
                send("XdndDrop", [source.id, 0, X.CurrentTime, 0, 0])
        elif e.type == X.SelectionRequest:
            requestor = e.requestor
            if e.target == uri_list:
                requestor.change_property(e.property, uri_list, 8, payload)
                prop = e.property
            else:
                prop = X.NONE
            notify = event.SelectionNotify(time=e.time, requestor=requestor, selection=e.selection,
                                           target=e.target, property=prop)
            requestor.send_event(notify)
            d.flush()
        elif e.type == X.ClientMessage and e.client_type == atom("XdndFinished"):
            print(f"finished {e.data[1][1] & 1}", flush=True)
            return
    print("no answer", flush=True)


if __name__ == "__main__":
    main()
