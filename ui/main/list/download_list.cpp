#include "ui/main/list/download_list.h"

#include <algorithm>
#include <cmath>

#include "i18n/tr.h"
#include "ui/main/list/cells.h"
#include "ui/main/list/filter_popup.h"
#include "ui/main/list/header.h"
#include "ui/memory/access/access_bridge.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/input/pointer_queries.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/widget_ui.h"
#include "ui/scroll/bar/scroll_bar.h"
#include "ui/scroll/wheel/wheel_steps.h"
#include "ui/table/type_ahead.h"
#include "ui/text_widgets/reader_texts.h"
#include "ui/theme/colour.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::list {
namespace {

namespace ui_input = memory::ui_input;
using Kind = SelectionAction::Kind;
using widgets::Point;

constexpr float bar = 17;
constexpr float sideways_step = 15;  // points per notch, the horizontal bar's step

// A piece of the frame's line where it covers whole pixels.
void paint_frame_piece(const widgets::Painter& painter, const Rect& piece, theme::Colour colour) {
    const Rect box = mirrored(piece);
    const float ppp = painter.pixels_per_point;
    if (widgets::snap_to_pixel(box.x0, ppp) >= widgets::snap_to_pixel(box.x1, ppp) ||
        widgets::snap_to_pixel(box.y0, ppp) >= widgets::snap_to_pixel(box.y1, ppp)) {
        return;
    }
    widgets::paint_raw_box(painter, box, colour);
}

// The frame a line wide around the list's face. Around an opaque face the
// line is painted as four pieces rather than a box the face then covers:
// the same pixels, without painting the list's area twice.
void paint_frame(memory::WidgetUi& ui, const Rect& rect) {
    const theme::Palette& palette = theme::active_palette();
    const Rect face{rect.x0 + 1, rect.y0 + 1, rect.x1 - 1, rect.y1 - 1};
    if (theme::alpha_of(palette.list) == 255) {
        const widgets::Painter& painter = ui.painter();
        paint_frame_piece(painter, {rect.x0, rect.y0, rect.x1, face.y0}, palette.list_frame);
        paint_frame_piece(painter, {rect.x0, face.y1, rect.x1, rect.y1}, palette.list_frame);
        paint_frame_piece(painter, {rect.x0, face.y0, face.x0, face.y1}, palette.list_frame);
        paint_frame_piece(painter, {face.x1, face.y0, rect.x1, face.y1}, palette.list_frame);
    } else {
        widgets::paint_raw_box(ui.painter(), mirrored(rect), palette.list_frame);
    }
    widgets::paint_raw_box(ui.painter(), mirrored(face), palette.list);
}

Point unmirrored(Point p) { return Point{unmirrored_x(p.x), p.y}; }

bool inside(const Rect& rect, Point p) { return p.x >= rect.x0 && p.x < rect.x1 && p.y >= rect.y0 && p.y < rect.y1; }

// What the frame's keys did while the list takes them; the context-menu
// key is kept for after the pointer.
struct KeysRead {
    bool context_menu = false;
};

KeysRead list_keys(memory::WidgetUi& ui, ListOutcome& outcome, ListView& view, std::span<const ListRow> rows,
                   std::optional<std::size_t> focused, std::size_t page) {
    KeysRead read;
    const std::size_t n = rows.size();
    host::FrameInput& input = ui.input();
    if (n == 0 || view.keys_blocked || memory::ui_memory::focused_in(ui)) return read;
    if (ui_input::select_all_in(input)) {
        view.list_focused = true;
        outcome.selection = SelectionAction::of(Kind::select_all);
        return read;
    }
    if (!view.list_focused) return read;
    const float h = list_geometry_of(Rect{}).row_height;
    if (auto moved = navigation_keys(input, focused, first_row_shown(view, h), page, n)) {
        view.scroll_request = moved->row;
        view.typed.reset();
        outcome.selection = std::move(*moved);
        return read;
    }
    const ui_input::ListActions keys = ui_input::list_action_keys(input);
    read.context_menu = keys.context_menu;
    if (keys.open && focused) outcome.enter_row = focused;
    if (keys.properties && focused) outcome.alt_enter_row = focused;
    const table::TypeAheadStep step = table::type_ahead_step(
        view.typed, ui_input::list_typed_text(input), ui_input::input_time(ui), n, focused,
        [&](std::uint64_t row) { return std::string(rows[row].cell(0)); }, table::TypedBy::list);
    if (step.record) {
        view.typed = step.record;
        if (step.found) {
            outcome.selection = SelectionAction::on(Kind::select_only, *step.found, false);
            view.scroll_request = *step.found;
        }
    } else if (keys.space && focused) {
        outcome.selection = space_action(*focused, ui_input::modifiers(input));
    }
    return read;
}

// Sideways notches (a tilted wheel, or Shift with the wheel) in points
// towards the right: a notch right, or down with Shift, moves on.
float sideways_points(const host::FrameInput& input) {
    float notches = 0;
    for (const host::WindowEvent& event : input.events) {
        if (const auto* wheel = std::get_if<host::WheelEvent>(&event)) {
            notches += static_cast<float>(wheel->x) - (wheel->modifiers.shift ? static_cast<float>(wheel->y) : 0);
        }
    }
    return notches * sideways_step;
}

// The rows around the view that screen readers see but are not drawn.
void describe_rows_around(memory::WidgetUi& ui, const ListGeometry& geometry, const ListView& view,
                          const RowsShown& shown, std::size_t in_view) {
    const std::size_t first = first_row_shown(view, geometry.row_height);
    const AccessWindow window = access_window(shown.rows.size(), in_view, first);
    const std::size_t drawn_end = first + slots_drawn(geometry);
    for (std::size_t row = window.first; row < window.first + window.count; ++row) {
        if (row >= first && row < drawn_end) continue;
        const float top = geometry.body_top() +
                          (static_cast<float>(row) - static_cast<float>(first)) * geometry.row_height;
        describe_row_node(ui, view, shown, row,
                          Rect{geometry.inner_left, top, geometry.visible_right, top + geometry.row_height},
                          row_selected(shown, row));
    }
}

// A screen reader's click or reveal on a row node of the window.
std::optional<std::size_t> access_target_row(memory::WidgetUi& ui, const AccessWindow& window) {
    return text_widgets::winui::screen_reader_row(ui, window.first, window.first + window.count);
}

void scroll_bars(memory::WidgetUi& ui, const ListGeometry& geometry, ListView& view, const BarsNeeded& bars,
                 std::size_t n, std::size_t in_view, float content_width, float visible_width) {
    const float h = geometry.row_height;
    if (bars.vertical) {
        float value = static_cast<float>(first_row_shown(view, h));
        const Rect place{geometry.visible_right, geometry.header_top, geometry.inner_right + 1,
                         geometry.body_bottom() + 1};
        if (scroll::winui::scroll_bar_core(ui, memory::root_id("list-vbar"), mirrored(place), true,
                                           static_cast<float>(n), static_cast<float>(in_view), 1, value)) {
            view.scroll_y = h * std::round(value);
            ui.request_frame_after(0);
        }
    }
    if (bars.horizontal) {
        float value = view.scroll_x;
        const Rect place{geometry.inner_left, geometry.body_bottom() + 1, geometry.visible_right,
                         geometry.inner_bottom + 1};
        if (scroll::winui::scroll_bar_core(ui, memory::root_id("list-hbar"), mirrored(place), false, content_width,
                                           visible_width, sideways_step, value)) {
            view.scroll_x = std::round(value);
            ui.request_frame_after(0);
        }
    }
    if (bars.vertical && bars.horizontal) {
        const Rect corner = mirrored(Rect{geometry.visible_right, geometry.body_bottom() + 1,
                                          geometry.visible_right + bar, geometry.body_bottom() + 1 + bar});
        scroll::winui::scroll_corner(ui, corner.x0, corner.y0);
    }
}

struct Body {
    Rect area;         // unmirrored
    float last_right;  // the last shown column's right edge on screen
};

// The row under an unmirrored point of the body; none beyond the rows.
std::optional<std::size_t> row_under(const ListGeometry& geometry, const ListView& view, const Body& body,
                                     std::size_t n, Point p) {
    if (p.x > body.last_right) return std::nullopt;
    const float whole = static_cast<float>(first_row_shown(view, geometry.row_height)) * geometry.row_height;
    const float at = std::floor((p.y - geometry.body_top() + whole) / geometry.row_height);
    if (at < 0 || at >= static_cast<float>(n)) return std::nullopt;
    return static_cast<std::size_t>(at);
}

void pointer_on_rows(memory::WidgetUi& ui, ListOutcome& outcome, const ListGeometry& geometry, ListView& view,
                     const Body& body, const memory::Response& response, const RowsShown& shown) {
    const std::size_t n = shown.rows.size();
    const host::Modifiers held = ui_input::modifiers(ui.input());
    if (response.pointer) {
        const Point p = unmirrored(*response.pointer);
        if (inside(body.area, p)) {
            const auto row = row_under(geometry, view, body, n, p);
            if (response.clicked) outcome.selection = click_action(row, held);
            if (response.double_clicked) outcome.double_clicked = row;
        }
    }
    if (const auto at = ui_input::secondary_click_inside(ui, mirrored(body.area))) {
        const auto row = row_under(geometry, view, body, n, unmirrored(*at));
        outcome.selection = secondary_click_action(row, row && row_selected(shown, *row));
        outcome.context_menu = {.kind = row ? ListContextMenu::Kind::row : ListContextMenu::Kind::empty_area,
                                .row = row.value_or(0), .x = at->x, .y = at->y};
    }
    // A drag: held, and away from where the press was.
    const auto origin = ui_input::press_origin(ui);
    const bool away = origin && response.pointer &&
                      (response.pointer->x != origin->x || response.pointer->y != origin->y);
    if (response.held && away && view.marquee == ListView::Marquee::none) {
        if (inside(body.area, unmirrored(*origin)) &&
            !row_under(geometry, view, body, n, unmirrored(*origin))) {
            const float whole = static_cast<float>(first_row_shown(view, geometry.row_height)) * geometry.row_height;
            view.marquee_x = unmirrored(*origin).x + view.scroll_x;
            view.marquee_y = origin->y - geometry.body_top() + whole;
            view.marquee = held.ctrl ? ListView::Marquee::additive : ListView::Marquee::replacing;
        }
    }
}

void context_menu_key(ListOutcome& outcome, const ListGeometry& geometry, const ListView& view,
                      std::optional<std::size_t> focused) {
    const float x = mirrored(Rect{geometry.inner_left + 20, 0, geometry.inner_left + 20, 0}).x0;
    if (!focused) {
        outcome.context_menu = {.kind = ListContextMenu::Kind::empty_area, .row = 0, .x = x,
                                .y = geometry.body_top() + 4};
        return;
    }
    const float h = geometry.row_height;
    const float whole = static_cast<float>(first_row_shown(view, h)) * h;
    const float top = geometry.body_top();
    const float bottom = std::max(top, geometry.body_bottom() + 1);
    const float y = std::clamp(top + static_cast<float>(*focused + 1) * h - whole, top, bottom);
    outcome.context_menu = {.kind = ListContextMenu::Kind::row, .row = *focused, .x = x, .y = y};
}

void marquee(memory::WidgetUi& ui, ListOutcome& outcome, const ListGeometry& geometry, ListView& view,
             const Body& body, std::size_t n, std::size_t in_view) {
    if (view.marquee == ListView::Marquee::none) return;
    const float h = geometry.row_height;
    if (const auto at = ui_input::pointer_position(ui)) {
        const Point p = unmirrored(*at);
        const float step = marquee_step(ui_input::frame_step(ui), h);
        const float most = static_cast<float>(n > in_view ? n - in_view : 0) * h;
        const float before = view.scroll_y;
        if (p.y < geometry.body_top()) view.scroll_y = std::max(0.0f, view.scroll_y - step);
        if (p.y > geometry.body_bottom() + 1) view.scroll_y = std::min(view.scroll_y + step, most);
        if (view.scroll_y != before) ui.request_frame_after(0);

        const float px = p.x + view.scroll_x;
        const float py = p.y - geometry.body_top() + view.scroll_y;
        const Rect content{std::min(view.marquee_x, px), std::min(view.marquee_y, py), std::max(view.marquee_x, px),
                           std::max(view.marquee_y, py)};
        SelectionAction action = SelectionAction::of(Kind::marquee_rows);
        action.additive = view.marquee == ListView::Marquee::additive;
        if (content.x0 <= body.last_right + view.scroll_x && content.x1 >= geometry.inner_left + view.scroll_x) {
            action.rows = marquee_rows(content.y0, content.y1, h, n);
        }
        outcome.selection = std::move(action);

        const Rect seen{content.x0 - view.scroll_x, content.y0 - view.scroll_y + geometry.body_top(),
                        content.x1 - view.scroll_x, content.y1 - view.scroll_y + geometry.body_top()};
        const theme::Palette& palette = theme::active_palette();
        widgets::paint_raw_box(ui.painter(), mirrored(seen), palette.list_marquee);
        const Rect edges[] = {{seen.x0, seen.y0, seen.x1, seen.y0 + 1},
                              {seen.x0, seen.y1 - 1, seen.x1, seen.y1},
                              {seen.x0, seen.y0, seen.x0 + 1, seen.y1},
                              {seen.x1 - 1, seen.y0, seen.x1, seen.y1}};
        for (const Rect& edge : edges) widgets::paint_raw_box(ui.painter(), mirrored(edge), palette.list_marquee_border);
    }
    if (!ui_input::primary_down(ui)) {
        view.marquee = ListView::Marquee::none;
        outcome.selection = SelectionAction::of(Kind::marquee_ended);
    }
}

void filter_popup(memory::WidgetUi& ui, ListView& view, float header_height) {
    if (!view.popup.open) return;
    // The rows' text lies under the popup.
    ui.draw_text_now();
    const std::uint64_t column = view.popup.column;
    const auto values = filter_values(column);
    const float height = popup_height(values);
    std::optional<Point> press;
    if (ui_input::pointer_pressed(ui)) {
        if (const auto at = ui_input::press_position(ui)) press = unmirrored(*at);
    }
    const bool close = popup_closes(ui_input::escape_pressed(ui.input()), press,
                                    Rect{view.popup.x, view.popup.y, view.popup.x + popup_width, view.popup.y + height},
                                    header_height, view.scroll_x, view.popup_scroll_mark);
    const ColumnFilter before = view.filters[column];
    if (column_filter(ui, view.popup.x, view.popup.y, height, values, view.filters, column) || close) {
        view.popup.open = false;
    }
    if (view.filters[column] != before || !view.popup.open) ui.request_frame_after(0);
}

}  // namespace

ListGeometry list_geometry_of(const Rect& rect) {
    const theme::Sizes& sizes = theme::current().sizes;
    return list_geometry(rect, sizes.list_header, sizes.list_row, false);
}

ListGeometry list_geometry_of(const Rect& rect, const ListView& view, std::size_t rows) {
    const ListGeometry plain = list_geometry_of(rect);
    const float width = plain.inner_right - plain.inner_left + 1;
    const BarsNeeded bars = bars_needed(rows, plain.row_height, width,
                                        columns_width(shown_columns(view), view.layout.widths), plain.body_height());
    ListGeometry geometry = list_geometry(rect, plain.header_height, plain.row_height, bars.vertical);
    geometry.horizontal_bar = bars.horizontal;
    return geometry;
}

void download_list(ListOutcome& outcome, memory::WidgetUi& ui, const Rect& rect, ListView& view,
                   std::span<const ListRow> rows, std::span<const std::uint8_t> selection,
                   std::optional<std::size_t> focused, const StatusDetail& status_detail) {
    outcome = {};
    const std::size_t n = rows.size();
    if (ui_input::pointer_pressed(ui)) {
        const auto at = ui_input::press_position(ui);
        view.list_focused = at && inside(rect, unmirrored(*at));
        view.header_focused = false;
    }
    const ListGeometry plain = list_geometry_of(rect);
    const float h = plain.row_height;
    paint_frame(ui, rect);
    keep_widths(ui, view);

    const float inner_height = plain.inner_bottom - plain.header_top;
    const auto page = static_cast<std::size_t>(std::max(1.0f, std::floor((inner_height - h) / h)));
    const KeysRead keys = list_keys(ui, outcome, view, rows, focused, page);

    const std::vector<std::uint64_t> shown = shown_columns(view);
    const float content_width = columns_width(shown, view.layout.widths);
    const float width = plain.inner_right - plain.inner_left + 1;
    const ListGeometry geometry = list_geometry_of(rect, view, n);
    const BarsNeeded bars{.vertical = geometry.visible_right <= geometry.inner_right, .horizontal = geometry.horizontal_bar};
    const float visible_width = width - (bars.vertical ? bar : 0);
    const auto clamp_x = [&] {
        view.scroll_x = std::round(std::clamp(view.scroll_x, 0.0f, std::max(0.0f, content_width - visible_width)));
    };
    clamp_x();

    const HeaderAnswer header = column_header(ui, geometry, view, rows);
    outcome.sort_changed = header.sort_changed;
    outcome.columns_changed = header.columns_changed;
    outcome.header_context = header.context;

    const Body body{Rect{geometry.inner_left, geometry.body_top(), geometry.visible_right, geometry.body_bottom() + 1},
                    [&] {
                        const std::vector<ColumnSpan> spans = column_spans(geometry.inner_left, view);
                        return spans.empty() ? geometry.inner_left : spans.back().right;
                    }()};
    outcome.rows_area = body.area;
    const memory::Response response = memory::interact(ui, list_node_id(), mirrored(body.area), memory::Sense::click_drag);
    memory::AccessNode* list_node =
        memory::ui_access::describe(ui, list_node_id(), memory::AccessRole::list, mirrored(body.area));
    if (list_node) {
        list_node->name = i18n::tr("Downloads");
        list_node->set_size = n;
        if (focused) memory::ui_access::active_descendant(ui, list_node_id(), row_node_id(*focused));
    }

    const std::size_t in_view = rows_in_view(geometry.body_height(), h);
    // The rows' own areas lie over the body, so the pointer is asked.
    const auto pointer = ui_input::pointer_position(ui);
    if (pointer && inside(body.area, unmirrored(*pointer))) {
        view.scroll_y += h * scroll::winui::wheel_lines(ui, h, static_cast<float>(in_view));
        view.scroll_x += sideways_points(ui.input());
    }
    if (list_node) {
        const AccessWindow window = access_window(n, in_view, first_row_shown(view, h));
        if (const auto target = access_target_row(ui, window)) view.scroll_request = target;
    }
    if (view.scroll_request) {
        view.scroll_y = offset_showing(view.scroll_y, *view.scroll_request, h, in_view);
        view.scroll_request.reset();
    }
    view.scroll_y = std::clamp(view.scroll_y, 0.0f, static_cast<float>(n > in_view ? n - in_view : 0) * h);
    clamp_x();

    const RowsShown shown_rows{.rows = rows, .selection = selection, .focused = focused, .status_detail = status_detail};
    paint_rows(ui, geometry, view, shown_rows);
    if (list_node) describe_rows_around(ui, geometry, view, shown_rows, in_view);
    filter_popup(ui, view, geometry.header_height);
    paint_column_lines(ui, geometry, view, n);
    paint_ghost_column(ui, geometry, view);
    scroll_bars(ui, geometry, view, bars, n, in_view, content_width, visible_width);

    pointer_on_rows(ui, outcome, geometry, view, body, response, shown_rows);
    if (keys.context_menu) context_menu_key(outcome, geometry, view, focused);
    marquee(ui, outcome, geometry, view, body, n, in_view);
}

}  // namespace harvel::ui::list
