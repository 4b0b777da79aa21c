/*
 * Draws the toolbar row and finds which part of which button was clicked, all in one pass per
 * frame. toolbar_places translates and measures the captions and leaves the fitting to
 * toolbar_layout; toolbar then walks those places, registers one interaction for each button,
 * paints it and reads its click. Positions are worked out left to right and turned where they meet
 * the screen: rectangles through mirrored, pointer positions back through unmirrored. The overflow
 * button comes last, and only when the layout gave it a place.
 */
#include "ui/main/toolbar/toolbar.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "ui/main/toolbar/toolbar_picture.h"
#include "ui/memory/input/pointer_queries.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/lines.h"

namespace harvel::ui::chrome {
namespace {

using widgets::Rect;

// A rectangle given left to right, as it stands on screen.
Rect mirrored(const Rect& rect) {
    // The span's start is asked for and the width added again, so x0 stays the smaller edge. In a
    // mirror frame from 0 to 1200, 66 to 144 becomes 1056 to 1134.
    const float x0 = widgets::mirrored_span_start(rect.x0, rect.width());
    return Rect{x0, rect.y0, x0 + rect.width(), rect.y1};
}

// A point on screen taken back into left-to-right terms.
float unmirrored(float x) { return widgets::mirrored_point(x); }

// Takes the part in left-to-right terms and mirrors it here, so callers must not mirror it first.
void paint_part(const widgets::Painter& painter, const Rect& part, theme::Colour fill, theme::Colour border) {
    const Rect shown = mirrored(part);
    widgets::paint_box(painter, shown, fill);
    widgets::stroke_rect(painter, shown, 1, border, 0);
}

// Four rows from y + 51 to y + 54, reaching 3, 2, 1 and 0 points to each side of the centre, which
// makes a triangle pointing down.
void paint_drop_arrow(const widgets::Painter& painter, float centre, float y, theme::Colour colour) {
    for (int h = 3; h >= 0; --h) {
        const float row = y + 51 + static_cast<float>(3 - h);
        widgets::paint_separator(painter, centre - static_cast<float>(h), row, centre + static_cast<float>(h), row,
                                 colour);
    }
}

// The button at the row's end that opens the menu of the buttons left out:
// two chevrons pointing along the row, hot like the others under the pointer.
bool overflow_button(memory::WidgetUi& ui, float left, float y) {
    const theme::Palette& palette = theme::active_palette();
    const widgets::Painter& painter = ui.painter();
    const Rect whole{left, y + 22, left + toolbar_overflow_width, y + 87};
    // The name "overflow" takes the place of the index used for the other buttons, and keeps this
    // interaction apart from theirs.
    const memory::Response response =
        memory::interact(ui, memory::pair_id("tb", "overflow"), mirrored(whole), memory::Sense::click);
    if (response.hovered) {
        paint_part(painter, whole, response.held ? palette.toolbar_pressed : palette.toolbar_hot,
                   palette.toolbar_hot_border);
    }
    // Drawn in screen terms, so that right to left they point left.
    const float centre = widgets::mirrored_point(left + toolbar_overflow_width / 2);
    // The sign flips the chevrons themselves; moving the centre alone would leave them pointing
    // right in a mirrored row.
    const float turn = widgets::mirror_span() ? -1.0f : 1.0f;
    // Two equal chevrons, four points apart.
    for (const float shift : {-4.0f, 0.0f}) {
        for (int step = 0; step < 7; ++step) {
            // Over the seven rows this runs 0, 1, 2, 3, 2, 1, 0 past the shift, so the tip is in
            // the middle row, at y + 50.
            const float along = shift + static_cast<float>(3 - std::abs(step - 3));
            // Rounded down after the turn, so each two-point dash begins on a whole point even
            // when the centre does not.
            const float dx = std::floor(centre + turn * along);
            const float row = y + 47 + static_cast<float>(step);
            widgets::paint_box(painter, Rect{dx, row, dx + 2, row + 1}, palette.toolbar_arrow);
        }
    }
    return response.clicked;
}

}  // namespace

ToolbarRow toolbar_places(memory::WidgetUi& ui, float x, float width,
                                         std::span<const ToolbarButton> buttons) {
    std::vector<std::string> translated;
    translated.reserve(buttons.size());
    for (const ToolbarButton& button : buttons) translated.push_back(toolbar_caption_text(button.caption));
    // The measure is used only while toolbar_layout runs, so holding ui by reference is enough.
    return toolbar_layout(buttons, x, width, [&ui](std::string_view text) {
        return memory::winui::body_text_width(ui, text);
    }, translated);
}

ToolbarClick toolbar(memory::WidgetUi& ui, float x, float y, float width, std::span<const ToolbarButton> buttons) {
    const theme::Palette& palette = theme::active_palette();
    const widgets::Painter& painter = ui.painter();
    widgets::paint_box(painter, Rect{x, y + 20, x + width, y + 21}, palette.toolbar_line);
    widgets::paint_box(painter, Rect{x, y + 21, x + width, y + 22}, palette.toolbar_line_light);
    widgets::paint_box(painter, Rect{x, y + 22, x + width, y + 90}, palette.window);

    ToolbarClick answer;
    const ToolbarRow row = toolbar_places(ui, x, width, buttons);
    const std::vector<ToolbarPlace>& places = row.places;
    for (std::size_t i = 0; i < places.size(); ++i) {
        // The places cover the first buttons of the list in order, so one index serves both.
        const ToolbarButton& button = buttons[i];
        const ToolbarPlace& place = places[i];
        const bool split = toolbar_is_split(button.number);
        const float left = place.left;
        const float slot = place.slot;

        // One area for both parts, down to y + 90, three points below the painted box. The part is
        // told apart later by the pointer's x.
        const Rect whole{left, y + 22, left + slot + place.extra, y + 90};
        const memory::Response response =
            memory::interact(ui, memory::pair_id("tb", i), mirrored(whole), memory::Sense::click);

        // A disabled button still registers its interaction above, since its drop-down part may be
        // clicked, but it gets no hot look.
        const bool hot = button.enabled && response.hovered;
        if (hot) {
            // The drop-down part begins at left + slot, that point included. With left 66 and slot
            // 78, x 143.5 is still the main part and 144 the drop-down.
            const bool on_drop = split && response.pointer && unmirrored(response.pointer->x) >= left + slot;
            const theme::Colour held = response.held ? palette.toolbar_pressed : palette.toolbar_hot;
            paint_part(painter, Rect{left, y + 22, left + slot, y + 87}, on_drop ? palette.toolbar_hot_faint : held,
                       palette.toolbar_hot_border);
            if (split) {
                // Starts one point early to overlap the main part's border; the separator below
                // then covers that shared column, so it must be painted after both parts.
                paint_part(painter, Rect{left + slot - 1, y + 22, left + slot + toolbar_drop_width, y + 87},
                           on_drop ? held : palette.toolbar_hot_faint, palette.toolbar_hot_border);
                widgets::paint_separator(painter, left + slot - 1, y + 22, left + slot - 1, y + 86,
                                         palette.toolbar_hot_edge);
            }
        }

        const float centre = left + slot / 2;
        paint_toolbar_picture(ui, button.number, button.enabled,
                              mirrored(Rect{centre - 16, y + 29.5f, centre + 16, y + 61.5f}));

        // Rounded down to keep the offset whole: a 43-point caption in a 66-point slot starts at
        // 11, not 11.5. A split button's caption sits one point further along.
        const float caption_x = left + std::floor((slot - place.caption_width) / 2) + (split ? 1.0f : 0.0f);
        memory::winui::label(ui, caption_x, y + 78, place.caption,
                             button.enabled ? palette.menu_text : palette.toolbar_text_disabled);

        if (split) {
            // A hot button already has borders between its parts, so the two-tone divider is
            // painted only for one at rest.
            if (!hot) {
                widgets::paint_separator(painter, left + slot - 1, y + 41, left + slot - 1, y + 64,
                                         palette.toolbar_split_shadow);
                widgets::paint_separator(painter, left + slot, y + 41, left + slot, y + 64,
                                         palette.toolbar_split_light);
            }
            paint_drop_arrow(painter, left + slot + 7, y, palette.toolbar_arrow);
        }

        if (!response.clicked) continue;
        // The press ends with the release that makes the click: where the
        // pointer last went down or up is where the click happened.
        std::optional<widgets::Point> pressed = memory::ui_input::press_origin(ui);
        if (!pressed) pressed = ui.memory().pointer.last_interaction;
        const bool on_drop = split && pressed && unmirrored(pressed->x) >= left + slot;
        // A disabled button answers nothing from its main part, but its drop-down part still
        // opens.
        if (!button.enabled && !on_drop) continue;
        if (on_drop) {
            // The menu's x is the button's left edge turned into screen terms, so that right to
            // left it is the right edge on screen.
            answer = {.kind = ToolbarClickKind::drop_down, .index = i, .x = widgets::mirrored_point(left), .y = y + 85};
        } else {
            answer = {.kind = ToolbarClickKind::main, .index = i, .x = 0, .y = 0};
        }
    }
    // The call both paints the button and reads its click, so it has to run every frame the row is
    // shortened. The places are the front of the list, so their count is the index of the first
    // button left out.
    if (row.overflow_left && overflow_button(ui, *row.overflow_left, y)) {
        answer = {.kind = ToolbarClickKind::overflow, .index = places.size(),
                  .x = widgets::mirrored_point(*row.overflow_left), .y = y + 85};
    }
    return answer;
}

}  // namespace harvel::ui::chrome
