#include "ui/main/menus/menu_panel.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "i18n/ui_locale.h"
#include "ui/main/chrome/captions.h"
#include "ui/main/menus/safe_triangle.h"
#include "ui/memory/input/pointer_queries.h"
#include "ui/memory/labels/elide.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/state/store_rules.h"
#include "ui/memory/widget_ui.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/lines.h"
#include "ui/widgets/paint/painted_text.h"

namespace harvel::ui::chrome {

namespace {

using memory::UiId;
using widgets::Point;
using widgets::Rect;

// The radio dot's 4 × 4 squares, as intensities of the glyph colour.
constexpr std::array<std::array<int, 4>, 4> radio_dot{{
    {84, 202, 215, 84},
    {215, 255, 255, 202},
    {202, 255, 255, 215},
    {84, 215, 202, 84},
}};

theme::Colour with_alpha(theme::Colour colour, int value) {
    const double scaled = std::round((value - 44) / 211.0 * 255.0);
    const auto alpha = static_cast<std::uint8_t>(std::clamp(scaled, 0.0, 255.0));
    if (alpha == 255) return colour;
    return theme::premultiplied(theme::red_of(colour), theme::green_of(colour), theme::blue_of(colour), alpha);
}

// The check mark and the dot sit at the row's start, mirrored as a whole
// to its end in a right-to-left interface.
float glyph_x(float x0, float width, float offset) {
    return i18n::ui_is_rtl() ? x0 + width - 33 + offset : x0 + offset;
}

void paint_check(memory::WidgetUi& ui, float x0, float width, float t, theme::Colour colour) {
    const std::array<Point, 3> points{{{glyph_x(x0, width, 12.5F), t + 11.5F},
                                       {glyph_x(x0, width, 15.5F), t + 14.5F},
                                       {glyph_x(x0, width, 20.5F), t + 8.5F}}};
    widgets::paint_polyline(ui.painter(), points, 1.3F, colour);
}

void paint_dot(memory::WidgetUi& ui, float x0, float width, float t, theme::Colour colour) {
    for (std::size_t row = 0; row < 4; ++row) {
        for (std::size_t column = 0; column < 4; ++column) {
            const theme::Colour square = with_alpha(colour, radio_dot[row][column]);
            if (theme::alpha_of(square) == 0) continue;
            const float x = glyph_x(x0, width, 15.0F + static_cast<float>(column));
            const float y = t + 9 + static_cast<float>(row);
            widgets::paint_box(ui.painter(), Rect{x, y, x + 1, y + 1}, square);
        }
    }
}

void paint_chevron(memory::WidgetUi& ui, float x1, float t, theme::Colour colour) {
    const float x = widgets::mirrored_point(x1 - 20.5F);
    const float tip = widgets::mirrored_point(x1 - 16.5F);
    const std::array<Point, 3> points{{{x, t + 7.5F}, {tip, t + 11.5F}, {x, t + 15.5F}}};
    widgets::paint_polyline(ui.painter(), points, 1.2F, colour);
}

Rect mirrored(const Rect& rect) {
    const float x0 = widgets::mirrored_span_start(rect.x0, rect.width());
    return Rect{x0, rect.y0, x0 + rect.width(), rect.y1};
}

// The label, its shortcut right-aligned in the muted colour, the key's
// underline.
void paint_texts(memory::WidgetUi& ui, const LevelRow& row, float x0, float x1, float t, theme::Colour colour) {
    if (!ui.engine()) return;
    const text::Font font = memory::winui::body_font();
    const AccessKeyCaption caption = parse_access_key(row_caption(row));
    const text::TextRect painted =
        widgets::paint_label(ui.painter(), ui.canvas(), font, x0 + menu_label_x, t + menu_label_y, caption.display,
                             colour);
    if (row.shortcut && row.kind != MenuItemKind::submenu) {
        const float end = x1 - menu_shortcut_end;
        const float room = end - (x0 + menu_row_inset);
        std::string shown = key_text(*row.shortcut);
        const text::MeasureText measure = [&ui](std::string_view text) {
            return memory::winui::body_text_width(ui, text);
        };
        if (measure(shown) > room) shown = memory::winui::elide(measure, shown, room);
        widgets::paint_label(ui.painter(), ui.canvas(), font, end - measure(shown), t + menu_label_y, shown,
                             theme::active_palette().menu_text_disabled);
    }
    if (!caption.has_key || !show_access_keys(ui)) return;
    const auto [first, last] =
        memory::winui::access_key_span(ui, font, caption.display, caption.key_position, painted.x0);
    widgets::paint_box(ui.painter(), Rect{first, t + 16, last + 1, t + 17}, colour);
}

UiId leave_since_id(UiId popup, std::size_t row) { return memory::with_part(memory::pair_id("leave-since", row), popup); }

// The level's own window's keys go to the popup in the owner's frame.
void forward_keys(memory::WidgetUi& ui, UiId popup) {
    if (!ui.window_focused()) return;
    memory::KeyList keys;
    auto& events = ui.input().events;
    std::erase_if(events, [&keys](const host::WindowEvent& event) {
        if (const auto* key = std::get_if<host::KeyEvent>(&event)) {
            if (!key->pressed || key->modifiers.ctrl) return false;
            keys.keys.push_back(static_cast<std::uint8_t>(key->key));
            return true;
        }
        return std::holds_alternative<host::TextEvent>(event);
    });
    memory::hand_popup_keys(ui.store(), popup, true, keys);
    if (!keys.keys.empty()) ui.request_frame_after(0);
}

}  // namespace

PanelOutput menu_panel(memory::WidgetUi& ui, const PanelInput& in, float x0, float y0) {
    PanelOutput out;
    memory::UiStore& store = ui.store();
    const theme::Palette& palette = theme::active_palette();
    const MenuLevel& rows = *in.rows;
    const float width = in.size.width;
    const float x1 = x0 + width;
    forward_keys(ui, in.popup);

    widgets::MirrorScope mirror(x0, x1);
    const Rect level{x0, y0, x1, y0 + in.size.height};
    widgets::paint_box(ui.painter(), level, palette.menu);
    widgets::stroke_rect(ui.painter(), level, 1, palette.menu_border, 0);

    // Screen points of this window: where the level lies, less where it is drawn.
    const float to_screen_x = in.screen_x - x0;
    const float to_screen_y = in.screen_y - y0;
    const std::optional<Point> pointer = memory::ui_input::pointer_position(ui);
    const bool released = memory::ui_input::primary_released(ui);
    const bool moved = memory::ui_input::pointer_moving(ui);
    const UiId kb_id = memory::child_id(in.popup, "kb");
    std::optional<memory::MenuKeys> kb = store.get<memory::MenuKeys>(kb_id);
    auto kb_lit = [&]() -> std::optional<std::size_t> {
        if (!kb) return std::nullopt;
        return in.depth == 0 ? kb->first : kb->second;
    };
    // The row whose submenu is open; none: past every row.
    constexpr std::size_t no_row = static_cast<std::size_t>(-1);
    std::size_t open_sub = no_row;
    if (in.depth == 0) {
        if (const auto stored = store.get<memory::Index>(in.popup)) open_sub = stored->value;
    }
    const auto sub_rect = in.depth == 0 ? store.get<memory::Rectangle>(memory::child_id(in.popup, "sub-rect"))
                                        : std::nullopt;
    const auto hovered = pointer ? item_at(rows, x0, y0, width, widgets::mirrored_point(pointer->x), pointer->y)
                                 : std::nullopt;
    const double now = ui.now();

    float t = y0 + menu_pad_top;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const LevelRow& row = rows[i];
        if (row.kind == MenuItemKind::separator) {
            widgets::paint_box(ui.painter(), mirrored(Rect{x0 + 9, t + 4, x1 - 9, t + 5}), palette.menu_sep);
            t += menu_separator_height;
            continue;
        }
        const bool over = hovered == i;
        if (over && moved && kb && kb_lit() != i) {
            (in.depth == 0 ? kb->first : kb->second) = i;
            store.put(kb_id, *kb);
        }
        const bool highlighted = (kb ? kb_lit() == i : over) || (open_sub == i && (!hovered || over));
        const Rect rect = mirrored(Rect{x0 + menu_row_inset, t, x1 - menu_row_inset, t + menu_row_height});
        if (highlighted) {
            widgets::fill_rect(ui.painter(), rect, palette.menu_hot, theme::current().sizes.radius_menu_item);
        } else {
            widgets::paint_box(ui.painter(), rect, palette.menu_item);
        }
        const theme::Colour text_colour = row.enabled ? palette.menu_text : palette.menu_text_disabled;
        const theme::Colour glyph_colour = row.enabled ? palette.menu_glyph : palette.menu_text_disabled;
        paint_texts(ui, row, x0, x1, t, text_colour);
        if (row.checked && row.kind == MenuItemKind::radio) paint_dot(ui, x0, width, t, glyph_colour);
        if (row.checked && row.kind == MenuItemKind::action) paint_check(ui, x0, width, t, glyph_colour);

        if (row.kind == MenuItemKind::submenu) {
            paint_chevron(ui, x1, t, glyph_colour);
            if (in.depth == 0) {
                if (row.enabled && over && (moved || !kb) && open_sub != i) {
                    open_sub = i;
                    store.put(in.popup, memory::Index{i});
                    ui.request_frame_after(0);
                }
                if (over && pointer) {
                    store.put(memory::child_id(in.popup, "anchor"),
                              memory::PairValue{pointer->x + to_screen_x, pointer->y + to_screen_y});
                }
                if (open_sub == i) out.request = MenuLevelRequest{.row = i, .row_top = t - y0};
            }
        } else {
            if (in.depth == 0 && over && open_sub != no_row) {
                const UiId leave_id = leave_since_id(in.popup, i);
                const double since = store.get_or_insert(leave_id, memory::Time{now}).value;
                const auto anchor = store.get<memory::PairValue>(memory::child_id(in.popup, "anchor"));
                const bool inside =
                    sub_rect && pointer && anchor &&
                    in_safe_triangle(Point{anchor->x, anchor->y},
                                     Rect{sub_rect->left, sub_rect->top, sub_rect->right, sub_rect->bottom},
                                     Point{pointer->x + to_screen_x, pointer->y + to_screen_y});
                if (inside && now - since < submenu_leave_grace) {
                    ui.request_frame_after(submenu_leave_recheck);
                } else {
                    memory::close_submenu(store, in.popup, i);
                    open_sub = no_row;
                    out.request.reset();
                    ui.request_frame_after(0);
                }
            } else if (in.depth == 0) {
                store.remove<memory::Time>(leave_since_id(in.popup, i));
            }
            if (over && row.enabled && released) out.chosen = i;
        }
        t += menu_row_height;
    }
    return out;
}

}  // namespace harvel::ui::chrome
