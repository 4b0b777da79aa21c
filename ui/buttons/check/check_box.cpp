/*
 * Lays out, senses and paints a mark with its label, in one pass per frame. Check box and radio
 * button both go through two_state: the label is fitted to the room, the area is built from the
 * fitted width, and pointer, keyboard and access key end in one Response. The flag flips before
 * the mark is reported and painted, so the frame of the click already shows the new state.
 * row_check is the smaller path for a table cell, with no label drawn.
 */
#include "ui/buttons/check/check_box.h"

#include <algorithm>

#include "i18n/tr.h"
#include "ui/buttons/check/check_look.h"
#include "ui/buttons/focus/focus_rules.h"
#include "ui/buttons/push/button_colours.h"
#include "ui/buttons/push/control_ids.h"
#include "ui/buttons/push/push_button.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/labels/access_keys.h"
#include "ui/memory/labels/elide.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::buttons::winui {
namespace {

// The label's vertical text position below the box's top.
constexpr float label_drop = 10;
// The clickable area ends this far after the label.
constexpr float area_after_label = 2;
// A row check senses clicks this far around its box.
constexpr float row_check_margin = 2;

// Keeps the width and moves only the start; the text calls below get the plain x instead.
Rect mirrored(const Rect& rect) {
    const float start = widgets::mirrored_span_start(rect.x0, rect.width());
    return Rect{start, rect.y0, start + rect.width(), rect.y1};
}

Rect grown(const Rect& rect, float by) { return widgets::shrink(rect, -by); }

enum class TwoState { check, radio };

// Everything a check box and a radio button share; `value` is the mark's
// flag, flipped here for a check box when clicked.
Response two_state(WidgetUi& ui, TwoState kind, bool& value, float x, float y, std::string_view english,
                   bool enabled, std::optional<float> limit) {
    const std::string label = i18n::tr(english);
    const memory::winui::MarkedCaption marked = memory::winui::strip_marks(label);
    const FittedLabel shown = fit_label(ui, x + check_label_offset, marked.text, limit);
    const float tw = memory::winui::body_text_width(ui, shown.text);
    // Built from the fitted text, so a cut label does not sense clicks over the part left out.
    const Rect area = mirrored(Rect{x, y, x + check_label_offset + tw + area_after_label, y + check_box_size});
    const Rect box = mirrored(Rect{x, y, x + check_box_size, y + check_box_size});

    keyboard_in_use(ui);
    const bool radio = kind == TwoState::radio;
    // The id comes from the kind and the box's drawn corner, so a control that moves counts as
    // another one.
    const memory::UiId id = position_id(ui, radio ? "radio-light" : "check-light", box.x0, box.y0);
    // A disabled control still senses the pointer, which the tip of a cut label needs.
    Response response = memory::interact(ui, id, area, enabled ? memory::Sense::click_focus : memory::Sense::hover,
                                         memory::Layer::body, memory::AreaKeys{.enter_activates = false});
    release_focus_if_disabled(ui, response, enabled);
    response = no_enter_click(ui, response);
    if (marked.key_index && enabled && ui.window_focused()) {
        const std::vector<std::size_t> starts = memory::winui::character_starts(marked.text);
        // The key's bytes run from its own start to the next entry, so both must exist; a
        // character may take several bytes.
        if (*marked.key_index + 1 < starts.size()) {
            const std::size_t at = starts[*marked.key_index];
            const std::string_view key = std::string_view(marked.text).substr(at, starts[*marked.key_index + 1] - at);
            // Set after no_enter_click and before the flip, so the access key works like a click.
            if (access_key_pressed(ui, key, english)) response.clicked = true;
        }
    }
    focus_on_press(ui, response);
    focus_frame(ui, response, grown(area, 1));
    // A radio button leaves the flag alone; its new choice shows once the caller passes it in.
    if (!radio && response.clicked) value = !value;

    memory::winui::widget_access_info(ui, response,
                                      radio ? memory::AccessRole::radio_button : memory::AccessRole::check_box, label,
                                      enabled, value ? memory::Selected::on : memory::Selected::off);
    const ButtonState state = button_state(response, enabled);
    if (radio)
        paint_radio_mark(ui.painter(), box, value, state);
    else
        paint_check_box(ui.painter(), box, value, state);
    const theme::Palette& palette = theme::active_palette();
    const theme::Colour colour = enabled ? palette.text : palette.text_disabled;
    // The cut text was made without the key marks, so it is drawn plain; the marked label is drawn
    // only when whole and enabled.
    if (shown.cut || !enabled)
        memory::winui::label(ui, x + check_label_offset, y + label_drop, shown.text, colour);
    else
        memory::winui::caption_label(ui, x + check_label_offset, y + label_drop, label, colour);
    if (shown.cut) memory::hover_tip(ui, response, marked.text);
    return response;
}

}  // namespace

FittedLabel fit_label(WidgetUi& ui, float x, std::string_view label, std::optional<float> limit) {
    float right = memory::winui::clip_text_span(ui).second;
    // With x 20 and limit 105 the right end is 100 at most, so a label 80 wide can fit and one of
    // 81 is cut.
    if (limit) right = std::min(right, *limit - 5);
    const text::Font font = memory::winui::body_font();
    const auto measure = [&](std::string_view text) { return ui.text_width(font, text); };
    if (measure(label) <= right - x) return {std::string(label), false};
    // The room is negative when x lies past the right end, and elide gets 0 then.
    return {memory::winui::elide(measure, label, std::max(right - x, 0.0f)), true};
}

Response check_box(WidgetUi& ui, bool& checked, float x, float y, std::string_view english, bool enabled,
                   std::optional<float> limit) {
    return two_state(ui, TwoState::check, checked, x, y, english, enabled, limit);
}

Response radio_button(WidgetUi& ui, bool chosen, float x, float y, std::string_view english, bool enabled,
                      std::optional<float> limit) {
    return two_state(ui, TwoState::radio, chosen, x, y, english, enabled, limit);
}

bool row_check(WidgetUi& ui, const widgets::Painter& painter, float x, float y, bool& checked,
               std::string_view reader_text, const RowKey& key) {
    const Rect box = mirrored(Rect{x, y, x + check_box_size, y + check_box_size});
    // Keyed by the row and not by position, so the cell keeps its identity when the table scrolls.
    const memory::UiId id = keyed_id(ui, "row-check", {key[0], key[1], key[2]});
    const Response response = memory::interact(ui, id, grown(box, row_check_margin), memory::Sense::click);
    if (response.clicked) checked = !checked;
    memory::winui::widget_access_info(ui, response, memory::AccessRole::check_box, reader_text, true,
                                      checked ? memory::Selected::on : memory::Selected::off);
    paint_check_box(painter, box, checked, button_state(response, true));
    return response.clicked;
}

}  // namespace harvel::ui::buttons::winui
