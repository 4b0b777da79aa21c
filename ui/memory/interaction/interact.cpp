/*
 * Registers a widget's area and builds its response from hits already worked out for this frame,
 * so the area added here does not affect the answer given now. Focusable areas also go through the
 * shared focus: a press requests it, and keys activate the widget that has it.
 */
#include "ui/memory/interaction/interact.h"

#include <algorithm>

#include "ui/memory/input/key_queries.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::memory {
namespace {

// A click can also arrive as a request for the id; it sets `clicked` without `pressed` or `held`.
bool access_clicked(const WindowMemory& memory, UiId id) {
    return std::any_of(memory.requests.begin(), memory.requests.end(), [&](const AccessRequest& request) {
        return request.id == id && request.action == AccessAction::click;
    });
}

}  // namespace

Response interact(WidgetUi& ui, UiId id, const Rect& rect, Sense sense, Layer layer, AreaKeys keys) {
    WindowMemory& memory = ui.memory();
    memory.areas.push_back(Area{.id = id, .rect = rect, .sense = sense, .layer = layer, .clip = memory.area_clip});
    const bool focusable = sense == Sense::click_focus;
    // The order of these calls is the order Tab follows.
    if (focusable) memory.focusable.push_back(id);

    const PointerHits& hits = memory.hits;
    Response response;
    response.id = id;
    response.rect = rect;
    response.pointer = memory.pointer.position;
    response.hovered = hits.hovered == id;
    if (sense != Sense::hover) {
        response.pressed = hits.pressed == id;
        response.held = memory.pointer.active == id && memory.pointer.down[0];
        response.clicked = hits.clicked == id || access_clicked(memory, id);
        response.double_clicked = hits.double_clicked == id;
        response.dragged = sense == Sense::click_drag && response.held && hits.moved;
    }
    if (focusable) {
        // The request waits for the window's next frame, so `focused` below still tells the old
        // state. An area that has the focus asks for nothing, which spares a frame.
        if (response.pressed && !ui_memory::has_focus(id)) ui_memory::request_focus(ui, id);
        response.focused = ui_memory::has_focus(id);
        const UiId before = focus_detail::focused_before();
        response.gained_focus = response.focused && before != id;
        response.lost_focus = !response.focused && before == id;
        if (response.focused && ui.window_focused()) {
            // Once Space is taken, Enter is not looked at and stays in the input.
            response.activated = ui_input::key_pressed_in(ui.input(), host::Key::Space) ||
                                 (keys.enter_activates && ui_input::key_pressed_in(ui.input(), host::Key::Enter));
        }
        // Callers can test `clicked` alone, for pointer and keyboard alike.
        response.clicked = response.clicked || response.activated;
    }
    return response;
}

void pointer_shape_over(WidgetUi& ui, const Response& response, host::PointerShape shape) {
    // `held` keeps the shape while a drag runs outside the rectangle.
    if (response.hovered || response.held) ui.host().set_pointer_shape(shape);
}

}  // namespace harvel::ui::memory
