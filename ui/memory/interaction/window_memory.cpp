/*
 * Turns a frame's pointer events into the hits that widgets ask about. read_pointer_events replays
 * the events in order through note_press and note_release, which change the lasting pointer state
 * and fill in the frame's hits. Targets come from area_at over last_areas, so an area can be hit
 * only once it stands in that list. The memories sit in one map keyed by window, with no lock
 * around it.
 */
#include "ui/memory/interaction/window_memory.h"

#include <cmath>
#include <memory>
#include <unordered_map>
#include <variant>

namespace harvel::ui::memory {
namespace {

std::size_t button_index(host::PointerButton button) { return static_cast<std::size_t>(button); }

// Any button updates the held state and the press position; only a primary press at a known
// position goes on to pick an area and count towards a double-click.
void note_press(WindowMemory& memory, const host::PointerButtonEvent& event, double now) {
    PointerState& pointer = memory.pointer;
    PointerHits& hits = memory.hits;
    const std::size_t index = button_index(event.button);
    pointer.down[index] = true;
    hits.pressed_buttons[index] = true;
    hits.press_position = pointer.position;
    pointer.press_origin = pointer.position;
    pointer.last_interaction = pointer.position;
    if (event.button != host::PointerButton::Primary || !pointer.position) return;
    const Point at = *pointer.position;
    const Area* area = area_at(memory.last_areas, at, true);
    // Zero stands for no area: a press on bare ground leaves active at 0, so hovering goes on as
    // usual.
    const UiId id = area ? area->id : 0;
    pointer.active = id;
    hits.pressed = id;
    const bool near = pointer.last_press_at && std::hypot(at.x - pointer.last_press_at->x,
                                                          at.y - pointer.last_press_at->y) <= double_click_distance;
    if (near && pointer.last_press_time >= 0 && now - pointer.last_press_time <= double_click_time &&
        pointer.last_press_area == id) {
        // The second press sets this, without waiting for its release.
        hits.double_clicked = id;
        pointer.last_press_time = -1;  // a third press starts a new pair
    } else {
        pointer.last_press_time = now;
    }
    pointer.last_press_at = at;
    pointer.last_press_area = id;
}

void note_release(WindowMemory& memory, const host::PointerButtonEvent& event) {
    PointerState& pointer = memory.pointer;
    PointerHits& hits = memory.hits;
    const std::size_t index = button_index(event.button);
    pointer.down[index] = false;
    hits.released_buttons[index] = true;
    pointer.last_interaction = pointer.position;
    if (event.button == host::PointerButton::Secondary) hits.secondary_clicked = true;
    if (event.button != host::PointerButton::Primary) return;
    // A click needs the release over the area the press began on. Dragging off it, or having left
    // the window, ends the press without one.
    if (pointer.active != 0 && pointer.position) {
        const Area* area = area_at(memory.last_areas, *pointer.position, true);
        if (area && area->id == pointer.active) hits.clicked = pointer.active;
    }
    pointer.active = 0;
    pointer.press_origin.reset();
}

using Memories = std::unordered_map<std::uint64_t, std::unique_ptr<WindowMemory>>;

Memories& memories() {
    static auto* made = new Memories();  // lives as long as the process
    return *made;
}

}  // namespace

// The reference stays valid while other windows are added, until the map is cleared.
WindowMemory& window_memory(std::uint64_t key) {
    auto& slot = memories()[key];
    if (!slot) {
        slot = std::make_unique<WindowMemory>();
        slot->key = key;
    }
    return *slot;
}

void forget_window_memories_for_test() { memories().clear(); }

const Area* area_at(const std::vector<Area>& areas, Point point, bool clickable_only) {
    const Area* top = nullptr;
    for (const Area& area : areas) {
        if (clickable_only && area.sense == Sense::hover) continue;
        if (!contains(area.rect, point)) continue;
        if (area.clip && !contains(*area.clip, point)) continue;
        // With >= a later area of the same layer wins: layers 1, 2, 2 give the third.
        if (!top || area.layer >= top->layer) top = &area;
    }
    return top;
}

void read_pointer_events(WindowMemory& memory, const host::FrameInput& input) {
    const std::uint64_t frame = input.window.frame_number;
    // A rerun starts from the saved state; otherwise a replayed press would find its own first
    // reading in last_press_time and count as a double-click. Frame 0 is never taken for a rerun,
    // since pointer_frame also starts at 0.
    if (memory.pointer_frame == frame && frame != 0) {
        memory.pointer = memory.pointer_at_frame_start;
    } else {
        memory.pointer_at_frame_start = memory.pointer;
        memory.pointer_frame = frame;
    }
    memory.hits = PointerHits{};
    const double now = input.window.time;
    for (const host::WindowEvent& event : input.events) {
        if (const auto* moved = std::get_if<host::PointerMoved>(&event)) {
            memory.pointer.position = Point{moved->x, moved->y};
            memory.pointer.last_move = now;
            memory.hits.moved = true;
        } else if (std::holds_alternative<host::PointerLeft>(event)) {
            memory.pointer.position.reset();
        } else if (const auto* button = std::get_if<host::PointerButtonEvent>(&event)) {
            if (button->pressed) {
                note_press(memory, *button, now);
            } else {
                note_release(memory, *button);
            }
        }
    }
    // Tested after all events, so the final position counts and a release in this frame already
    // frees the hover.
    if (memory.pointer.position) {
        const Area* area = area_at(memory.last_areas, *memory.pointer.position, false);
        const UiId under = area ? area->id : 0;
        // While a press is held only the pressed area is hovered.
        if (memory.pointer.active == 0 || memory.pointer.active == under) memory.hits.hovered = under;
    }
}

}  // namespace harvel::ui::memory
