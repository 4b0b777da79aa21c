/*
 * Lays out and runs rows of buttons, and draws the icon button and the drop-down face. Layout is
 * done first in left-to-right coordinates, and each start is mirrored only when the final
 * rectangle is made, so widths and gaps need no right-to-left case. button_row measures, places
 * and then runs its buttons in one call. Rows with a classic layout go through
 * fit_captions_rightward or fit_buttons_rightward, and then place_rects.
 */
#include "ui/buttons/push/button_row.h"

#include <algorithm>

#include "i18n/tr.h"
#include "ui/buttons/focus/focus_rules.h"
#include "ui/buttons/push/control_ids.h"
#include "ui/buttons/push/push_button.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::buttons::winui {

// The total width is needed before the first button can be placed. Two buttons of 73 in a band of
// 200 from x = 0 total 154 with their gap, so they start at 46 and 127 and end at 200.
std::vector<Rect> button_row_rects(const text::MeasureText& measure, const std::vector<RowButton>& buttons, float x,
                                   float y, float dy, float band_width) {
    std::vector<float> widths;
    float total = 0;
    for (const RowButton& button : buttons) {
        widths.push_back(text::padded_caption_width(measure, button.caption, row_button_minimum));
        total += widths.back();
    }
    // The test for an empty list matters: size() - 1 is unsigned and would wrap to a huge number
    // of gaps.
    if (!buttons.empty()) total += row_button_gap * static_cast<float>(buttons.size() - 1);
    std::vector<Rect> rects;
    float left = x + band_width - total;
    for (const float width : widths) {
        const float start = widgets::mirrored_span_start(left, width);
        rects.push_back(Rect{start, y + dy, start + width, y + dy + row_button_height});
        // Advances the unmirrored edge; stepping on from start would mix the two directions.
        left += width + row_button_gap;
    }
    return rects;
}

// Responses come back in the order of the buttons, so a caller can match them by index.
std::vector<Response> button_row(WidgetUi& ui, const std::vector<RowButton>& buttons, float x, float y, float dy,
                                 float band_width) {
    const text::Font font = memory::winui::body_font();
    const auto measure = [&](std::string_view text) { return ui.text_width(font, text); };
    const std::vector<Rect> rects = button_row_rects(measure, buttons, x, y, dy, band_width);
    std::vector<Response> responses;
    for (std::size_t i = 0; i < buttons.size(); ++i)
        responses.push_back(push_button(ui, rects[i], i18n::tr(buttons[i].caption), buttons[i].kind, false,
                                        buttons[i].caption));
    return responses;
}

// Example: places {0, 50} and {60, 50}, needed 70 and 40, largest gap 8, widest 100. The first
// widens to 70, the second moves to 78 and the row ends at 128. With right = 120 it shifts by 8
// and starts at -8. The second button has 10 to spare and gives up 8 of it, so it lies at 78 with
// width 42, and the first is back at 0.
std::vector<ButtonPlace> fit_buttons_rightward(std::span<const ButtonPlace> classic, std::span<const float> needed,
                                               float largest_gap, float right, float widest) {
    std::vector<ButtonPlace> places;
    for (std::size_t i = 0; i < classic.size(); ++i) {
        // A button without an entry in needed counts as 0 and keeps at least its classic width.
        const float want = i < needed.size() ? needed[i] : 0;
        float x = classic[i].x;
        if (i > 0) {
            const ButtonPlace& before = classic[i - 1];
            // The gap comes from the classic places, not from the widened ones, so a wider caption
            // does not eat into it.
            const float gap = std::min(classic[i].x - (before.x + before.width), largest_gap);
            x = std::max(x, places.back().x + places.back().width + gap);
        }
        places.push_back({x, std::max(classic[i].width, std::min(want, widest))});
    }
    if (places.empty()) return places;
    const float over = places.back().x + places.back().width - right;
    if (over > 0) {
        for (ButtonPlace& place : places) place.x -= over;
    }
    // Pulled left past its first classic edge, the row gives up the width
    // its buttons hold beyond their captions', in proportion, and keeps
    // its gaps and its right end.
    const float short_by = classic.front().x - places.front().x;
    float spare = 0;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const float want = i < needed.size() ? std::min(needed[i], widest) : 0;
        spare += std::max(places[i].width - want, 0.0f);
    }
    // Also keeps the division below from meeting a zero spare.
    if (short_by <= 0 || spare <= 0) return places;
    // Capped at 1 so that no button becomes narrower than its caption needs, up to widest. If the
    // spare width is too small, the row still begins left of its classic edge.
    const float share = std::min(short_by / spare, 1.0f);
    float end = places.back().x + places.back().width;
    // Goes from right to left to hold the right end fixed. The gap is read before this button
    // changes, while both neighbours still have their shifted places.
    for (std::size_t i = places.size(); i-- > 0;) {
        const float want = i < needed.size() ? std::min(needed[i], widest) : 0;
        const float gap = i > 0 ? places[i].x - (places[i - 1].x + places[i - 1].width) : 0;
        places[i].width -= share * std::max(places[i].width - want, 0.0f);
        places[i].x = end - places[i].width;
        end = places[i].x - gap;
    }
    return places;
}

std::vector<ButtonPlace> fit_captions_rightward(WidgetUi& ui, std::span<const ButtonPlace> classic,
                                                std::span<const std::string_view> english, float largest_gap,
                                                float right, float widest) {
    const text::Font font = memory::winui::body_font();
    const auto measure = [&](std::string_view text) { return ui.text_width(font, text); };
    std::vector<float> needed;
    for (const std::string_view caption : english) {
        // The minimum is 0 because the classic width already serves as the lower limit in
        // fit_buttons_rightward.
        needed.push_back(text::padded_caption_width(measure, i18n::tr(caption), 0));
    }
    return fit_buttons_rightward(classic, needed, largest_gap, right, widest);
}

std::vector<Rect> place_rects(std::span<const ButtonPlace> places, float x, float y, float height) {
    std::vector<Rect> rects;
    for (const ButtonPlace& place : places) {
        const float start = widgets::mirrored_span_start(x + place.x, place.width);
        rects.push_back(Rect{start, y, start + place.width, y + height});
    }
    return rects;
}

Response icon_button(WidgetUi& ui, const Rect& rect, std::uint64_t key_a, std::uint64_t key_b, bool enabled,
                     std::string_view english_tip) {
    // Called for its effect on the window's flag, before the control handles its input; the result
    // is not needed here.
    keyboard_in_use(ui);
    const memory::UiId id = keyed_id(ui, "icon-button-light", {key_a, key_b});
    // A disabled button still senses hover, so its response can drive the tip, while
    // focus_on_press finds no clickable area for it.
    const Response response =
        memory::interact(ui, id, rect, enabled ? memory::Sense::click_focus : memory::Sense::hover);
    release_focus_if_disabled(ui, response, enabled);
    const std::string tip = i18n::tr(english_tip);
    memory::winui::widget_access_info(ui, response, memory::AccessRole::push_button, tip, enabled,
                                      memory::Selected::none);
    focus_on_press(ui, response);
    const ButtonKind kind = enabled ? ButtonKind::normal : ButtonKind::disabled;
    const ButtonState state = button_state(response, enabled);
    widgets::paint_button_face(ui.painter(), rect, kind, state, button_colours(kind, state).face(),
                               widgets::FaceVariant::icon_button);
    // Painted after the face, and 2 points inside it, so the face does not cover the indicator.
    focus_frame(ui, response, widgets::shrink(rect, 2));
    memory::hover_tip(ui, response, tip);
    return response;
}

float paint_dropdown_face(const widgets::Painter& painter, const Rect& rect, ButtonState state) {
    widgets::FaceColors colours;
    ButtonKind kind = ButtonKind::normal;
    // The open state has its own colours, the hot fill with accent edges, and does not go through
    // button_colours.
    if (state == ButtonState::open) {
        const theme::Palette& palette = theme::active_palette();
        colours = {palette.button_hot, palette.accent, palette.accent};
    } else {
        kind = state == ButtonState::disabled ? ButtonKind::disabled : ButtonKind::normal;
        colours = button_colours(kind, state).face();
    }
    return widgets::paint_button_face(painter, rect, kind, state, colours, widgets::FaceVariant::drop_down);
}

}  // namespace harvel::ui::buttons::winui
