#include "ui/edit/menu/field_popup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "i18n/tr.h"
#include "i18n/ui_locale.h"
#include "ui/main/chrome/flyout.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/input/pointer_queries.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/labels/access_keys.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/state/store_rules.h"
#include "ui/text/text_paint.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::edit {
namespace {

constexpr float text_inset = 24;
constexpr float least_width = 120;

float row_height(const MenuRow& row) {
    return row.kind == chrome::MenuItemKind::separator ? popup_separator_height : popup_row_height;
}

std::string shown_caption(const MenuRow& row) { return memory::winui::strip_marks(i18n::tr(row.label)).text; }

}  // namespace

memory::Rect popup_rect(memory::WidgetUi& ui, memory::Point anchor, std::span<const MenuRow> rows) {
    float width = least_width;
    float height = 4;
    for (const MenuRow& row : rows) {
        height += row_height(row);
        if (row.kind != chrome::MenuItemKind::separator)
            width = std::max(width, ui.text_width(memory::winui::body_font(), shown_caption(row)) + 2 * text_inset);
    }
    width = std::ceil(width);
    float x0 = i18n::ui_is_rtl() ? anchor.x - width : anchor.x;
    float y0 = anchor.y;
    x0 = std::clamp(x0, 0.0f, std::max(ui.window().width - width, 0.0f));
    y0 = std::clamp(y0, 0.0f, std::max(ui.window().height - height, 0.0f));
    return memory::Rect{std::round(x0), std::round(y0), std::round(x0) + width, std::round(y0) + height};
}

memory::Rect popup_row_rect(const memory::Rect& popup, std::span<const MenuRow> rows, std::size_t index) {
    float y = popup.y0 + 2;
    for (std::size_t i = 0; i < index && i < rows.size(); ++i) y += row_height(rows[i]);
    return memory::Rect{popup.x0 + 2, y, popup.x1 - 2, y + row_height(rows[index])};
}

namespace {

// The stand-in flyout: rows, hover, a click on an enabled row, Escape or a
// press elsewhere (never in the frame it opened); painted on top.
PopupOutcome stand_in_popup(memory::WidgetUi& ui, std::string_view name, memory::Point anchor,
                            std::span<const MenuRow> rows) {
    const memory::UiId popup_id = memory::popup_state_id(name);
    const memory::Rect rect = popup_rect(ui, anchor, rows);
    // The whole flyout first, so a press between rows stays with it.
    const memory::Response whole = memory::interact(ui, popup_id, rect, memory::Sense::click, memory::Layer::popup);
    PopupOutcome outcome;
    std::vector<std::pair<memory::Rect, bool>> lit;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const memory::Rect row_rect = popup_row_rect(rect, rows, i);
        if (rows[i].kind == chrome::MenuItemKind::separator) continue;
        const memory::Response row = memory::interact(ui, memory::child_id(popup_id, std::to_string(i)), row_rect,
                                                      memory::Sense::click, memory::Layer::popup);
        if (row.clicked && rows[i].enabled) outcome = PopupOutcome{PopupOutcome::Kind::chosen, rows[i].command};
        lit.emplace_back(row_rect, row.hovered && rows[i].enabled);
    }
    // A popup never closes in the frame it opened (the press that opened it).
    const memory::UiId opened = memory::child_id(popup_id, "opened");
    const std::uint64_t frame = ui.window().frame_number;
    const bool first_frame = ui.store().get_or_insert(opened, memory::FrameNumber{frame}).value == frame;
    if (outcome.kind == PopupOutcome::Kind::open && !first_frame) {
        const auto press = memory::ui_input::press_position(ui);
        const bool outside = memory::ui_input::pointer_pressed(ui) && press && !memory::contains(rect, *press);
        if (memory::ui_input::take(ui.input(), {.key = host::Key::Escape, .ctrl = false, .alt = false, .shift = false}) ||
            outside)
            outcome.kind = PopupOutcome::Kind::closed;
    }
    (void)whole;
    if (outcome.kind != PopupOutcome::Kind::open) {
        ui.store().remove<memory::FrameNumber>(opened);
        return outcome;
    }

    std::vector<MenuRow> kept(rows.begin(), rows.end());
    ui.paint_on_top([&ui, rect, kept = std::move(kept), lit = std::move(lit)] {
        const theme::Palette& palette = theme::active_palette();
        chrome::paint_flyout(ui.painter(), rect);
        std::size_t shown = 0;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            const memory::Rect row_rect = popup_row_rect(rect, kept, i);
            if (kept[i].kind == chrome::MenuItemKind::separator) {
                const float y = std::round((row_rect.y0 + row_rect.y1) / 2);
                widgets::paint_raw_box(ui.painter(), memory::Rect{row_rect.x0 + 2, y, row_rect.x1 - 2, y + 1},
                                       palette.group_line);
                continue;
            }
            const bool hot = lit[shown++].second;
            if (hot) widgets::fill_rect(ui.painter(), row_rect, palette.selection, 0);
            const theme::Colour colour =
                !kept[i].enabled ? palette.text_disabled : hot ? palette.selection_text : palette.text;
            const std::string caption = i18n::tr(kept[i].label);
            const float width = ui.text_width(memory::winui::body_font(), shown_caption(kept[i]));
            const float x = i18n::ui_is_rtl() ? row_rect.x1 - text_inset + 2 - width : row_rect.x0 + text_inset - 2;
            widgets::MirrorScope unmirrored(std::numeric_limits<float>::quiet_NaN(), 0);
            memory::winui::caption_label(ui, x, row_rect.y0 + 15, caption, colour);
        }
    });
    return outcome;
}

}  // namespace

// The chrome's popup menu takes this call's place once fields can reach
// it: the same name, anchor and rows; its chosen row's command, or closed
// for a dismissal (or a move to a neighbouring menu, which a field has not).
PopupOutcome show_field_popup(memory::WidgetUi& ui, std::string_view name, memory::Point anchor,
                              std::span<const MenuRow> rows) {
    return stand_in_popup(ui, name, anchor, rows);
}

}  // namespace harvel::ui::edit
