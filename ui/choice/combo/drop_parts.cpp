/*
 * Supplies the steps that controls with a drop-down list run around their own logic: filtering the
 * click, describing the box to a screen reader, painting its text and arrow, and naming, placing
 * and opening the popup. It holds no state of its own; what lasts between frames lives in the
 * `WidgetUi` passed in.
 */
#include "ui/choice/combo/drop_parts.h"

#include <array>
#include <cmath>

#include <fmt/format.h>

#include "ui/main/menus/popup_menu.h"
#include "ui/memory/access/access_bridge.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/input/pointer_queries.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/state/store_rules.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::choice::winui {

Response popup_dismissal(WidgetUi& ui, Response response) {
    const bool pointer_click = response.clicked && !response.activated;
    // Clears `clicked` alone; `held` and `hovered` stay, so the face still reacts to the press.
    if (chrome::opener_click_dropped(ui, response.rect, pointer_click)) response.clicked = false;
    return response;
}

void combo_access_info(WidgetUi& ui, const Response& response, std::string_view value, bool enabled) {
    const std::string caption = memory::winui::last_caption_for(ui, response.rect).value_or("");
    memory::winui::widget_access_info(ui, response, memory::AccessRole::combo_box, caption, enabled,
                                      memory::Selected::none);
    // The node is looked up after the call above has described the widget; if the tree has none
    // for this id, the value is dropped.
    if (memory::AccessNode* node = ui.memory().tree.find(response.id)) node->value = std::string(value);
}

Rect paint_line_text(WidgetUi& ui, const text::Font& font, float x, float y, std::string_view text,
                     theme::Colour colour) {
    // Rounding comes before the width is subtracted, so the anchored edge is the one on a whole
    // point: mirrored, x = 94.6 and a width of 30.4 give 95 and a left edge of 64.6.
    const float at = std::round(x);
    const float left = widgets::mirror_span() ? at - ui.text_width(font, text) : at;
    // Without a text engine nothing is painted, and the result is an empty rectangle at the
    // anchor.
    if (!ui.engine()) return Rect{left, y, left, y};
    const text::TextRect covered = text::label_at(ui.canvas(), font, left, y, text, colour, std::nullopt);
    ui.painter().note("text", {covered.x0, covered.y0, covered.x1, covered.y1}, colour, std::string(text));
    return Rect{covered.x0, covered.y0, covered.x1, covered.y1};
}

void paint_drop_arrow(WidgetUi& ui, float x, float y, bool enabled) {
    const theme::Palette& palette = theme::active_palette();
    const std::array<widgets::Point, 3> points{widgets::Point{x + 0.5f, y + 0.5f}, {x + 4, y + 4},
                                               {x + 7.5f, y + 0.5f}};
    widgets::paint_polyline(ui.painter(), points, 1.2f, enabled ? palette.chevron : palette.chevron_disabled);
}

std::string opener_popup_name(std::string_view prefix, memory::UiId id) {
    // Zero padding fixes the length: 0x2A becomes 000000000000002A.
    return fmt::format("{}{:016X}", prefix, id);
}

void open_list_from_keyboard(WidgetUi& ui, std::string_view name, std::size_t row) {
    // `name` must be the string later given to the popup, since the state is found by it. `row` is
    // not checked here; `combo_box` clamps it first.
    memory::open_popup_by_keyboard(ui.store(), memory::popup_state_id(name), row);
}

memory::Point list_anchor(const Rect& opener) {
    return memory::Point{widgets::mirror_span() ? opener.x1 : opener.x0, opener.y1};
}

void take_enter(WidgetUi& ui) {
    memory::ui_input::take(ui.input(), {.key = host::Key::Enter, .ctrl = false, .alt = false, .shift = false});
    memory::ui_input::take(ui.input(), {.key = host::Key::Enter, .ctrl = true, .alt = false, .shift = false});
}

}  // namespace harvel::ui::choice::winui
