#pragma once
// What the memory keeps of one window between its passes: the areas of the
// last pass and of this one, the pointer (buttons held, the area pressed,
// the last press for double-clicks, when the pointer last moved), the
// screen-reader tree and the requests queued for the next pass, and the
// hover tip asked for. Each frame's pointer events are read once against
// the state the frame began with, so a pass run again reads them alike.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/host/frame/frame_input.h"
#include "ui/memory/access/access_tree.h"
#include "ui/memory/interaction/area.h"

namespace harvel::ui::memory {

struct PointerState {
    std::optional<Point> position;
    std::array<bool, 5> down{};
    std::optional<Point> press_origin;     // where the current press began
    std::optional<Point> last_interaction;  // the last press or release
    UiId active = 0;                       // the area the primary press began on
    double last_move = 0;                  // input time of the last move
    // The last primary press, for double-clicks.
    std::optional<Point> last_press_at;
    double last_press_time = -1;
    UiId last_press_area = 0;
};

// What this frame's pointer events did, against the previous pass's areas.
struct PointerHits {
    UiId hovered = 0;
    UiId pressed = 0;
    UiId clicked = 0;
    UiId double_clicked = 0;
    std::array<bool, 5> pressed_buttons{};
    std::array<bool, 5> released_buttons{};
    std::optional<Point> press_position;
    bool moved = false;
    bool secondary_clicked = false;
};

struct TipRequest {
    std::string text;
    Rect area;
};

struct WindowMemory {
    std::uint64_t key = 0;
    std::uint64_t passes = 0;
    std::uint64_t frame = 0;

    std::vector<Area> last_areas;
    std::vector<Area> areas;
    std::vector<UiId> focusable;  // this pass, in registration order
    // The viewport areas registered now are hit in (a scrolled part's).
    std::optional<Rect> area_clip;

    PointerState pointer;
    PointerState pointer_at_frame_start;
    std::uint64_t pointer_frame = 0;  // the frame the pointer events were read for
    PointerHits hits;

    std::optional<TipRequest> tip;

    bool building_tree = false;
    AccessTree tree;       // this pass's
    AccessTree last_tree;  // the last finished pass's
    std::vector<AccessRequest> queued_requests;
    std::vector<AccessRequest> requests;  // this pass's
};

// The memory of the window with that key, made on first use. Window
// thread only; a window's memory stays for the process.
WindowMemory& window_memory(std::uint64_t key);
// Tests: every window forgotten (a new window may get an old one's key).
void forget_window_memories_for_test();

// The top area under the point: the highest layer, the last registered.
const Area* area_at(const std::vector<Area>& areas, Point point, bool clickable_only);

// Reads the frame's pointer events once per frame (a rerun of the frame
// starts again from the same state).
void read_pointer_events(WindowMemory& memory, const host::FrameInput& input);

}  // namespace harvel::ui::memory
