#pragma once
// What the window looks and the caption-less handling remember of each
// window, on the window thread: the last values handed to the window
// manager (so the per-frame calls send nothing when nothing changed), the
// frame kind and caption layout of a window that draws its own caption,
// its drawn maximise button, and a press on the caption that may become a
// drag. Dropped when the window is destroyed.

#include <cstdint>
#include <optional>
#include <utility>

#include "platform/frames/caption_hit.h"
#include "platform/frames/caption_press.h"
#include "platform/frames/outer_size.h"

struct GLFWwindow;

namespace harvel::ui::host::win32 {

using platform::win32::CaptionLayout;
using platform::win32::InnerSize;
using platform::win32::PixelSize;

// The look of a window that draws its own caption: dialogs and progress
// windows are plain, the main window with a drawn caption is sizable.
// (Windows' bordered kind has no X11 counterpart but is kept for callers.)
enum class FrameKind : std::uint8_t { plain, bordered, sizable };

// A primary press on the caption band: it becomes a move once the pointer
// goes further than the slack with the button still down.
struct PendingDrag {
    double x = 0;  // client pixels
    double y = 0;
    int x_root = 0;
    int y_root = 0;
};

struct WindowRecords {
    std::optional<bool> dark_title;
    std::optional<std::uint32_t> caption_colour;
    std::optional<FrameKind> kind;
    std::optional<CaptionLayout> layout;
    bool hide_request = false;
    GLFWwindow* owner = nullptr;       // the owner the dialog form was given
    std::optional<PixelSize> fixed_size;
    bool refused_focus = false;
    platform::win32::DoubleClickWatch clicks;
    std::optional<PendingDrag> drag;
    // The pointer as the window's events placed it (client pixels): a
    // press stands where the last motion before it left the pointer, not
    // where the pointer is by the time the press is handled.
    std::optional<std::pair<double, double>> pointer;
    bool press_taken = false;  // its release is ours too
};

WindowRecords& records_of(GLFWwindow* window);
WindowRecords* find_records(GLFWwindow* window);
void drop_records(GLFWwindow* window);

}  // namespace harvel::ui::host::win32
