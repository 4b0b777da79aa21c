#pragma once
// Every X connection of ours goes through `watch_display`: Xlib's own
// handlers end the process with exit(1) when the server goes away, before
// anything is saved. Here a lost connection marks the loss; each caller of
// Xlib on that connection looks at `display_lost` before its next request.
//
// Xlib 1.8 hands every request on a lost connection a null buffer, so a
// caller that goes on after the failing call crashes, and GLFW goes on
// within one event poll. The main window's connection therefore ends the
// run where the loss is found (`end_run_on_loss`), inside Xlib's handler.

#include <functional>

typedef struct _XDisplay Display;

namespace harvel::platform::x11 {

// Installs the handlers on `display` (the process-wide I/O error handler
// too, which only returns). Any thread.
void watch_display(Display* display);

// Whether a watched connection was lost.
bool display_lost();

// `end` runs on the thread that finds `display` lost, in place of
// returning to Xlib; it must not return, nor touch that connection. Set
// once, before the run's first event poll.
void end_run_on_loss(Display* display, std::function<void()> end);

}  // namespace harvel::platform::x11
