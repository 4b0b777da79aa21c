/*
 * Applies the kit's keyboard rules on top of the focus kept in the window memory. Each control
 * passes its Response from this frame. The helpers read the frame's input, change the focus or
 * lock keys through ui_memory, and report a selection change as a FocusMove that the caller has to
 * carry out. focus_order is the exception, since it moves the focus itself before it reports.
 * Painting depends on keyboard_in_use, whose flag is kept per window in the store.
 */
#include "ui/buttons/focus/focus_rules.h"

#include <algorithm>
#include <cmath>

#include "ui/memory/input/key_queries.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/state/store_rules.h"
#include "ui/memory/widget_ui.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"
#include "ui/widgets/paint/lines.h"

namespace harvel::ui::buttons::winui {
namespace {

using memory::Sense;
namespace ui_input = memory::ui_input;
namespace ui_memory = memory::ui_memory;

// The search runs from the newest area backwards, so an id entered more than once is judged by its
// latest entry. An id with no area counts as not clickable, the same as one that only senses
// hover.
bool senses_clicks(WidgetUi& ui, memory::UiId id) {
    const auto& areas = ui.memory().areas;
    const auto found = std::find_if(areas.rbegin(), areas.rend(), [&](const memory::Area& area) { return area.id == id; });
    return found != areas.rend() && found->sense != Sense::hover;
}

// One-point squares at every second point. On a rectangle from 0 to 10 the dots of the top edge
// start at 0, 2, 4, 6 and 8, and the right column stands at 9, so the dots stay inside the
// rectangle.
void paint_dots(const widgets::Painter& painter, const Rect& rect, theme::Colour colour) {
    const auto dot = [&](float x, float y) { widgets::paint_box(painter, Rect{x, y, x + 1, y + 1}, colour); };
    for (float x = rect.x0; x <= rect.x1 - 1; x += 2) {
        dot(x, rect.y0);
        dot(x, rect.y1 - 1);
    }
    for (float y = rect.y0; y <= rect.y1 - 1; y += 2) {
        dot(rect.x0, y);
        dot(rect.x1 - 1, y);
    }
}

}  // namespace

// The store is updated before it is asked, so a key or press of this very frame already counts in
// the answer.
bool keyboard_in_use(WidgetUi& ui) {
    const ui_input::NavigationUse use = ui_input::navigation_key_pressed(ui.input());
    memory::note_keyboard_use(ui.store(), ui.window_key(), use.navigation_key, use.pointer_press);
    return memory::keyboard_in_use(ui.store(), ui.window_key());
}

void paint_focus_indicator(WidgetUi& ui, const Rect& rect, float radius) {
    if (!keyboard_in_use(ui)) return;
    const theme::Theme& theme = theme::current();
    const theme::Colour colour = theme::active_palette(theme).focus_ring;
    const float r = widgets::whole_radius(radius);
    switch (static_cast<FocusLook>(theme.controls.focus)) {
        case FocusLook::ring: widgets::stroke_rect(ui.painter(), rect, 2, colour, r); return;
        case FocusLook::frame: widgets::stroke_rect(ui.painter(), rect, 1, colour, r); return;
        // A theme value outside the three looks matches no case and also ends at the dots below.
        case FocusLook::dotted: break;
    }
    paint_dots(ui.painter(), rect, colour);
}

void focus_frame(WidgetUi& ui, const Response& response, const Rect& rect) {
    if (response.focused) paint_focus_indicator(ui, rect, theme::current().sizes.radius);
}

// Asks the memory and not response.focused, so a focus change made since the response was built is
// respected.
void release_focus_if_disabled(WidgetUi& ui, const Response& response, bool enabled) {
    if (!enabled && ui_memory::has_focus(response.id)) ui_memory::focus_next(ui);
}

// The focus test keeps a long press from asking again in each frame, and the area test keeps
// disabled controls, which sense hover only, from taking the focus.
void focus_on_press(WidgetUi& ui, const Response& response) {
    if (response.held && !ui_memory::has_focus(response.id) && senses_clicks(ui, response.id))
        ui_memory::request_focus(ui, response.id);
}

Response no_enter_click(WidgetUi& ui, Response response) {
    if (response.focused && ui_input::enter_pressed(ui.input())) {
        response.clicked = false;
        response.activated = false;
    }
    return response;
}

void track_focus(WidgetUi& ui, const Response& response, bool horizontal, bool vertical, bool escape) {
    if (!response.focused) return;
    ui_memory::lock_focus_keys(ui, response.id,
                               memory::FocusLocks{.horizontal_arrows = horizontal, .vertical_arrows = vertical,
                                                  .escape = escape});
}

FocusMove focus_order(WidgetUi& ui, std::span<const Response> group) {
    const auto focused = std::find_if(group.begin(), group.end(), [](const Response& r) { return r.focused; });
    if (focused == group.end()) return {};
    // The arrows of both axes are locked even in frames without a key press, as long as a member
    // has the focus. Escape is left free.
    track_focus(ui, *focused, true, true, false);
    int direction = 0;
    if (ui_input::key_pressed_in(ui.input(), host::Key::ArrowDown) ||
        ui_input::key_pressed_in(ui.input(), host::Key::ArrowRight)) {
        direction = 1;
    } else if (ui_input::key_pressed_in(ui.input(), host::Key::ArrowUp) ||
               ui_input::key_pressed_in(ui.input(), host::Key::ArrowLeft)) {
        direction = -1;
    } else {
        return {};
    }
    const auto n = static_cast<long>(group.size());
    const long k = focused - group.begin();
    // Stops short of n steps, so the focused member is never its own target; a group of one, or
    // one whose others are all disabled, reports no move.
    for (long step = 1; step < n; ++step) {
        // The second remainder makes a negative index positive: with n = 4 and k = 0, a step back
        // gives -1, then 3, the last member.
        const auto index = static_cast<std::size_t>(((k + direction * step) % n + n) % n);
        if (!senses_clicks(ui, group[index].id)) continue;
        ui_memory::request_focus(ui, group[index].id);
        return {true, index};
    }
    return {};
}

// Does not wrap, unlike focus_order: Down on the last row reports that row again with moved set.
// With nothing selected either key picks row 0.
FocusMove list_arrow_keys(WidgetUi& ui, const Response& list, std::size_t rows, std::optional<std::size_t> selected) {
    if (!list.focused || rows == 0) return {};
    track_focus(ui, list, false, true, false);
    if (ui_input::key_pressed_in(ui.input(), host::Key::ArrowDown))
        return {true, selected ? std::min(*selected + 1, rows - 1) : 0};
    if (ui_input::key_pressed_in(ui.input(), host::Key::ArrowUp))
        return {true, selected && *selected > 0 ? *selected - 1 : 0};
    return {};
}

FocusMove tab_switch_keys(WidgetUi& ui, std::size_t pages, std::size_t current) {
    if (pages == 0) return {};
    const ui_input::TabSwitch keys = ui_input::tab_switch_keys_in(ui.input());
    if (keys.next == 0 && keys.previous == 0) return {};
    return {true, keys.stepped(current, pages)};
}

bool key_pressed(WidgetUi& ui, host::Key key) { return ui_input::key_pressed_in(ui.input(), key); }

}  // namespace harvel::ui::buttons::winui
