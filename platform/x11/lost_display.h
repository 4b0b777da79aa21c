#pragma once
// Every X connection of ours goes through `watch_display`: Xlib's own
// handlers end the process with exit(1) when the server goes away, before
// anything is saved. Here a lost connection only marks the loss and wakes
// whoever waits for it; each caller of Xlib on that connection then finds
// its requests failing, and the window thread ends the session (the list
// saved, exit 1 with a message).

typedef struct _XDisplay Display;

namespace harvel::platform::x11 {

// Installs the handlers on `display` (the process-wide I/O error handler
// too, which only returns). Any thread.
void watch_display(Display* display);

// Whether a watched connection was lost.
bool display_lost();

}  // namespace harvel::platform::x11
