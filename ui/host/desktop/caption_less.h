#pragma once
// A window that draws its own caption, on X11: the caption's drawing
// leaves its layout each frame, and the native window hands its pointer
// presses here first. A press on a resize edge, or a drag that starts on
// the caption band, is the window manager's (_NET_WM_MOVERESIZE); the icon
// opens its window menu; a double click on the caption maximises or
// restores, on the icon closes. Presses on drawn controls stay the
// program's. Window thread only.

#include "platform/frames/caption_press.h"
#include "ui/host/desktop/window_records.h"
#include "ui/host/input/window_event.h"

struct GLFWwindow;

namespace harvel::ui::host::win32 {

using platform::win32::PressAction;

void set_caption_layout(GLFWwindow* window, const CaptionLayout& layout);
// Never set on X11 (no entry can join the window manager's menu); kept so
// the progress window's frame asks the same way everywhere.
bool take_hide_request(GLFWwindow* window);

// A press on the window at the pointer (`pixels_per_point` for the
// 4-point edges): what was done with it; `none` leaves it to the drawn
// controls, `close` asks the window's owner to close it.
PressAction caption_press(GLFWwindow* window, PointerButton button, double pixels_per_point);
// The pointer moved (client pixels): a pending caption drag becomes the
// window manager's move.
void caption_pointer_moved(GLFWwindow* window, double x, double y);
// A release: true when its press was taken here.
bool caption_release(GLFWwindow* window);

}  // namespace harvel::ui::host::win32
