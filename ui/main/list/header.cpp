/*
 * Turns pointer and keyboard input on the column header into changes of the ListView, then paints
 * the header from the changed view. A drag lives in view.drag from press to release, across
 * frames, and paint_ghost_column reads the same state to draw the moving column on top.
 * HeaderAnswer tells the caller what changed, so it can sort or save. keep_widths adjusts the
 * widths to measured text and holds the costlier measurements in static caches. Calculations run
 * left to right: pointer positions are unmirrored before use and rectangles mirrored when painted.
 */
#include "ui/main/list/header.h"

#include <algorithm>
#include <cmath>

#include "i18n/tr.h"
#include "i18n/ui_locale.h"
#include "i18n/ui_numbers.h"
#include "model/display_texts.h"
#include "ui/buttons/focus/focus_rules.h"
#include "ui/main/list/cells.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/input/pointer_queries.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/painted_text.h"

namespace harvel::ui::list {
namespace {

using Mode = HeaderDrag::Mode;
using widgets::Point;

constexpr float title_inset = 6;
constexpr float narrow_title_inset = 2;  // the least a title centred in a narrow cell keeps from its edges
constexpr float title_baseline = 15;
constexpr float wide_cell = 44;  // narrower cells show their funnel only when asked
// A press that travels less than this stays a click, so a slightly unsteady hand still sorts
// instead of moving the column.
constexpr float least_move = 5;
constexpr float keyboard_width_step = 10;  // points a Ctrl+arrow widens or narrows a column by

// Alpha is scaled along with the colour, so a channel of 200 scaled by 0.45 becomes 90. The factor
// has to stay between 0 and 1 for the results to fit a byte.
theme::Colour scaled(theme::Colour c, float by) {
    const auto channel = [by](std::uint8_t v) { return static_cast<std::uint8_t>(std::lround(v * by)); };
    return theme::rgba(channel(theme::red_of(c)), channel(theme::green_of(c)), channel(theme::blue_of(c)),
                       channel(theme::alpha_of(c)));
}

std::optional<std::uint64_t> sort_column(const ListView& view) {
    if (!view.layout.sort) return std::nullopt;
    return std::get<0>(*view.layout.sort);
}

void paint_box(memory::WidgetUi& ui, const Rect& rect, theme::Colour colour) {
    widgets::paint_raw_box(ui.painter(), mirrored(rect), colour);
}

// The title's text, its baseline on `top` + 15.
void paint_title(memory::WidgetUi& ui, float x, float top, std::string_view text, const Rect& clip) {
    paint_clipped_text(ui, x, top + title_baseline - 1, text, theme::active_palette().text, clip);
}

// Where a title starts in its cell and the room it has. A narrow cell
// without a sort arrow whose title misses the usual room by a little (a
// one-letter title in a wider script than Latin's) centres it in the cell
// instead of cutting it down to an ellipsis.
struct TitlePlace {
    float inset = title_inset;
    float room = 0;
};
// Example: a plain cell 24 wide has a usual room of 14. A title 16 wide misses that but is within
// 24 - 4 = 20, so it starts at inset 4 with a room of 16. A title of 21 keeps the usual place and
// is cut.
TitlePlace title_place(memory::WidgetUi& ui, std::string_view title, float cell_width, bool sorted, bool wide) {
    const TitlePlace usual{.inset = title_inset, .room = cell_width - 10 - (sorted ? 14 : 0) - (wide ? 14 : 0)};
    // Wide and sorted cells leave before the title is measured, as their right end belongs to the
    // funnel or the arrow.
    if (wide || sorted) return usual;
    const float width = text_width(ui, title);
    if (width <= usual.room || width > cell_width - 2 * narrow_title_inset) return usual;
    return {.inset = std::floor((cell_width - width) / 2), .room = width};
}

void paint_funnel(memory::WidgetUi& ui, const Rect& zone, theme::Colour colour) {
    // Only the centre is mirrored, because the funnel is symmetrical about it and looks the same
    // in both directions.
    const float cx = widgets::mirrored_point(std::floor((zone.x0 + zone.x1) * 0.5f));
    const float t = zone.y0;
    const Point shape[] = {{cx - 5, t + 1}, {cx + 5, t + 1}, {cx + 1, t + 6}, {cx - 1, t + 6}};
    widgets::fill_convex(ui.painter(), shape, colour);
    widgets::paint_raw_box(ui.painter(), Rect{cx - 1, t + 6, cx + 1, t + 12}, colour);
}

void fit_column(memory::WidgetUi& ui, ListView& view, std::uint64_t column, std::span<const ListRow> rows) {
    std::vector<float> cells;
    // fitted_width ignores the cells of these two columns, so measuring every row for them would
    // be wasted.
    if (column != queue_column && column != source_column) {
        cells.reserve(rows.size());
        for (const ListRow& row : rows) cells.push_back(text_width(ui, wrapped_cell(column, i18n::tr(row.cell(column)))));
    }
    view.layout.widths[column] = fitted_width(column, text_width(ui, column_title(column)), cells);
    // The fitted width now counts as chosen by hand. While the flag stood, keep_widths would put
    // the automatic width back.
    if (column == status_column) view.layout.status_fits = false;
}

// Asking again for the column whose popup is open closes it, while another column's mark moves the
// popup over there with no close in between.
void toggle_popup(ListView& view, const ColumnSpan& span, const ListGeometry& geometry) {
    if (view.popup.open && view.popup.column == span.column) {
        view.popup.open = false;
        return;
    }
    const Point corner = popup_corner(span, view, geometry.outer.x1, geometry.header_top, geometry.header_height);
    view.popup = {.open = true, .column = span.column, .x = corner.x, .y = corner.y};
    // The corner is worked out once, at opening, so the horizontal scroll it belongs to is kept
    // beside it.
    view.popup_scroll_mark = view.scroll_x;
}

// What the pointer did to the header, before it is drawn.
void header_input(memory::WidgetUi& ui, const ListGeometry& geometry, ListView& view, std::span<const ListRow> rows,
                  const memory::Response& response, HeaderAnswer& answer) {
    namespace ui_input = memory::ui_input;
    std::vector<ColumnSpan> spans = column_spans(geometry.inner_left, view);
    const std::optional<Point> pointer =
        response.pointer ? std::optional(Point{unmirrored_x(response.pointer->x), response.pointer->y}) : std::nullopt;
    const bool over_edge = pointer && edge_at(spans, pointer->x).has_value();
    // The second condition holds the resize shape while a drag is under way, even when the pointer
    // has run ahead of the edge or left the header.
    if ((response.hovered && over_edge) || view.drag.mode == Mode::resizing)
        memory::pointer_shape_over(ui, response, host::PointerShape::resize_horizontal);

    HeaderDrag& drag = view.drag;
    if (response.pressed) {
        // The place of the press is preferred to the present pointer, which may have moved on
        // within the frame and would pick the wrong edge or column.
        const std::optional<Point> at = ui_input::press_position(ui).or_else([&] { return response.pointer; });
        // The reset also clears the fitted flag left by an earlier double click, which would
        // otherwise go on blocking clicks.
        drag = {};
        const float x = at ? unmirrored_x(at->x) : 0;
        // Edges are tried before cells because their reach extends into the cells on both sides.
        // Tried the other way round, most of that reach would start a move instead of a resize.
        if (const auto edge = at ? edge_at(spans, x) : std::nullopt) {
            drag = {.mode = Mode::resizing, .column = spans[*edge].column, .press_x = x,
                    .held = view.layout.widths[spans[*edge].column], .fitted = false};
        } else if (const auto inside = at ? span_at(spans, x) : std::nullopt) {
            drag = {.mode = Mode::pressed, .column = spans[*inside].column, .press_x = x, .held = 0, .fitted = false};
        }
    }
    if (response.held && pointer) {
        if (drag.mode == Mode::resizing) {
            // The width is always counted from the one held at the press, so rounding does not add
            // up and the edge comes back with the pointer. A column held at 120 and pressed at x =
            // 300 is 150 wide with the pointer at 330.4.
            const float width = std::max(drag.held + std::round(pointer->x - drag.press_x), least_width);
            if (width != view.layout.widths[drag.column]) answer.columns_changed = true;
            view.layout.widths[drag.column] = width;
            if (drag.column == status_column) view.layout.status_fits = false;
        } else if (drag.mode == Mode::pressed && std::abs(pointer->x - drag.press_x) >= least_move) {
            const auto slot = std::ranges::find(spans, drag.column, &ColumnSpan::column);
            drag.mode = Mode::moving;
            // From here on held is no longer a width but the pointer's distance from the column's
            // left edge: pressed at 130 in a column starting at 100, it is 30. The ghost column
            // uses it to stay under the pointer.
            drag.held = slot == spans.end() ? 0 : drag.press_x - slot->left;
        }
    }
    bool drag_ended = false;
    if (ui_input::primary_released(ui) && drag.mode != Mode::none) {
        // Remembered because the mode is cleared below, while the click test further down still
        // has to know that this release ended a drag. A press that never moved far enough does not
        // count as one.
        drag_ended = drag.mode == Mode::moving || drag.mode == Mode::resizing;
        // Released with no pointer position, the move is dropped and the order stays.
        if (drag.mode == Mode::moving && pointer) {
            const float drop = drop_x(spans, pointer->x);
            std::vector<std::uint64_t> order = dropped_order(view, spans, drag.column, drop);
            // Putting a column back where it was gives an equal order and reports no change.
            if (order != view.layout.order) answer.columns_changed = true;
            view.layout.order = std::move(order);
        }
        drag.mode = Mode::none;
    }
    if (response.double_clicked && pointer) {
        if (const auto edge = edge_at(spans, pointer->x)) {
            fit_column(ui, view, spans[*edge].column, rows);
            answer.columns_changed = true;
            drag.mode = Mode::none;
            // Keeps the click that comes with the double click from sorting or opening a popup.
            // The flag stands until the next press resets the drag.
            drag.fitted = true;
        }
    }
    if (response.clicked && pointer && !drag_ended && !drag.fitted) {
        // Spans are taken afresh from the view, as the steps above may have changed widths or
        // order since the first set was built.
        spans = column_spans(geometry.inner_left, view);
        // The mark lies inside its column's span, so it has to be tested first or a click on it
        // would sort.
        if (const auto mark = mark_at(spans, view, geometry.header_top, geometry.header_height, *pointer)) {
            toggle_popup(view, spans[*mark], geometry);
        } else if (!edge_at(spans, pointer->x)) {
            if (const auto inside = span_at(spans, pointer->x)) {
                view.layout.sort = model::next_sort(view.layout.sort, spans[*inside].column);
                answer.sort_changed = true;
            }
        }
    }
    const Rect header = mirrored(Rect{geometry.inner_left, geometry.header_top, geometry.visible_right,
                                      geometry.header_top + geometry.header_height});
    // The point is handed on as reported, in screen coordinates, unlike the unmirrored pointer
    // used above.
    if (const auto at = ui_input::secondary_click_inside(ui, header)) answer.context = *at;
}

// The keys while the header has the keyboard: Left and Right go from
// column to column as they stand on the screen, Enter or Space sorts by the
// column, Ctrl+Right and Ctrl+Left move its far edge (mirrored right to
// left, where the far edge is the left one).
void header_keys(memory::WidgetUi& ui, ListView& view, HeaderAnswer& answer) {
    namespace ui_input = memory::ui_input;
    const std::vector<std::uint64_t> shown = shown_columns(view);
    // The empty test also protects the next line, where size() - 1 would wrap round to a huge
    // index.
    if (!view.header_focused || view.keys_blocked || shown.empty()) return;
    // Columns may have been hidden since the last key, so the remembered place is pulled back to
    // the last one shown.
    view.header_column = std::min(view.header_column, shown.size() - 1);
    host::FrameInput& input = ui.input();
    const bool rtl = widgets::mirror_span().has_value();
    const auto key = [&](host::Key k, bool ctrl) {
        return ui_input::take(input, {.key = k, .ctrl = ctrl, .alt = false, .shift = false});
    };
    const std::uint64_t column = shown[view.header_column];
    float& width = view.layout.widths[column];
    const float before = width;
    // The reference writes straight into the layout. A column 100 wide goes to 110 on Ctrl+Right,
    // or to 90 when the interface runs right to left, where that key moves the far edge inwards.
    if (key(host::Key::ArrowRight, true)) width += rtl ? -keyboard_width_step : keyboard_width_step;
    if (key(host::Key::ArrowLeft, true)) width += rtl ? keyboard_width_step : -keyboard_width_step;
    width = std::max(width, least_width);
    // Compared after the lower limit is applied, so narrowing a column already at its least width
    // reports nothing to save.
    if (width != before) {
        answer.columns_changed = true;
        if (column == status_column) view.layout.status_fits = false;
    }
    const bool right = key(host::Key::ArrowRight, false);
    const bool left = key(host::Key::ArrowLeft, false);
    // The shown columns are in layout order, which runs leftwards on a mirrored screen, so the two
    // arrows swap roles there. Home and End follow the layout order and need no swap.
    const bool forward = rtl ? left : right;
    const bool back = rtl ? right : left;
    if (forward && view.header_column + 1 < shown.size()) ++view.header_column;
    if (back && view.header_column > 0) --view.header_column;
    if (key(host::Key::Home, false)) view.header_column = 0;
    if (key(host::Key::End, false)) view.header_column = shown.size() - 1;
    if (key(host::Key::Enter, false) || key(host::Key::Space, false)) {
        view.layout.sort = model::next_sort(view.layout.sort, column);
        answer.sort_changed = true;
    }
}

void paint_header(memory::WidgetUi& ui, const ListGeometry& geometry, const ListView& view,
                  const memory::Response& response) {
    const theme::Palette& palette = theme::active_palette();
    const float top = geometry.header_top;
    const float height = geometry.header_height;
    const Rect header{geometry.inner_left, top, geometry.visible_right, top + height};
    const std::optional<std::uint64_t> sorted = sort_column(view);
    const std::optional<float> pointer_x =
        response.pointer ? std::optional(unmirrored_x(response.pointer->x)) : std::nullopt;
    std::string tip;
    const std::vector<std::uint64_t> shown = shown_columns(view);
    // The focus mark needs all three: the header holding the keyboard, a valid column, and the
    // keyboard actually in use.
    const std::optional<std::uint64_t> keyed_column =
        view.header_focused && view.header_column < shown.size() && buttons::winui::keyboard_in_use(ui)
            ? std::optional(shown[view.header_column])
            : std::nullopt;
    widgets::with_clip(ui.painter(), mirrored(header), [&] {
        paint_box(ui, header, palette.header);
        for (const ColumnSpan& span : column_spans(geometry.inner_left, view)) {
            // Hover is ignored during any drag, so the cells passed over do not light up while a
            // column is resized or moved.
            const bool under = response.hovered && pointer_x && *pointer_x >= span.left && *pointer_x <= span.right &&
                               view.drag.mode == Mode::none;
            const bool pressed = under && response.held;
            const bool is_sorted = sorted == span.column;
            const Rect cell{span.left, top, span.right, top + height};
            if (under || is_sorted) {
                paint_box(ui, cell, under ? (pressed ? palette.subtle_pressed : palette.subtle_hot) : palette.header_sorted);
            }
            if (is_sorted) {
                const bool ascending = std::get<1>(*view.layout.sort);
                const float arrow_x = span.right - 9;
                // Four bars, one point high and 1, 3, 5 and 7 wide, build the arrow. Ascending
                // puts the narrowest at the top, so it points up, and 3 - i turns the stack over
                // for descending.
                for (int i = 0; i < 4; ++i) {
                    const float r = static_cast<float>(ascending ? i : 3 - i);
                    const float y = std::floor(height * 0.5f) + top - 2 + r;
                    paint_box(ui, Rect{arrow_x - static_cast<float>(i), y, arrow_x + static_cast<float>(i) + 1, y + 1},
                              palette.header_sort_arrow);
                }
            }
            // The separator fills the last point of the column's own width: a column from 0 with
            // width 100 has it from 99 to 100.
            paint_box(ui, Rect{span.right, top, span.right + 1, top + height}, palette.header_sep);

            const bool filtered = view.filters[span.column].kind != ColumnFilter::Kind::none;
            const bool popup_here = view.popup.open && view.popup.column == span.column;
            const Rect zone = mark_zone(span, view, top, height);
            const float cell_width = span.right - span.left + 1;
            const bool wide = cell_width >= wide_cell;
            // An active filter takes the accent colour before anything else is considered.
            // Otherwise the funnel is at full strength under the pointer or with its popup open,
            // and faded to 45% elsewhere.
            const theme::Colour funnel = filtered ? palette.accent
                                         : (popup_here || under) ? palette.header_sort_arrow
                                                                 : scaled(palette.header_sort_arrow, 0.45f);
            if (wide) {
                paint_funnel(ui, zone, funnel);
            } else if (filtered || popup_here || under) {
                // A patch in the plain header colour goes under the funnel, over any hover or
                // sorted fill painted earlier. The title comes later and lies on top where the two
                // meet.
                widgets::fill_rect(ui.painter(), mirrored(zone), palette.header, theme::current().sizes.radius_part);
                paint_funnel(ui, zone, funnel);
            }
            const std::string title = column_title(span.column);
            const TitlePlace place = title_place(ui, title, cell_width, is_sorted, wide);
            // The room can be negative, as in a sorted cell 16 wide, where 16 - 10 - 14 = -8, so
            // it is raised to zero before the cut.
            const CutText cut = cut_to_width(ui, title, std::max(0.0f, place.room));
            // The text's own clip: the cell's part inside the header, never
            // over the scroll bar's strip or past the list.
            const Rect shown{std::max(cell.x0, header.x0), cell.y0, std::min(cell.x1, header.x1), cell.y1};
            // Cells scrolled wholly out of the header have an empty clip here and skip their text.
            if (shown.x1 > shown.x0) paint_title(ui, span.left + place.inset, top, cut.shown, shown);
            if (keyed_column == span.column) {
                buttons::winui::paint_focus_indicator(ui, mirrored(Rect{cell.x0 + 2, cell.y0 + 2, cell.x1 - 2, cell.y1 - 2}),
                                                      0);
            }
            if (under) {
                // The queue column always explains itself with the full word, while the others
                // repeat their title only when it was cut.
                if (span.column == queue_column) tip = i18n::tr_ctx("column", "Queue");
                else if (cut.cut) tip = title;
            }
        }
    });
    // Shown once painting has left the header's clip. A single string is enough, since the pointer
    // is taken to be over one cell.
    if (!tip.empty()) memory::hover_tip(ui, response, tip);
}

// The widest size and speed texts a row shows ("1023.99 MB", "1023.990
// KB/sec" in the language's digits and unit names), measured once for each
// language and theme.
struct WidestTexts {
    float size = 0;
    float speed = 0;
};
// The reference leads to the single cached value, which a later call can overwrite, so callers
// should read the field they need at once.
const WidestTexts& widest_texts(memory::WidgetUi& ui) {
    static std::string language;
    static std::uint64_t theme = 0;
    static WidestTexts widest;
    // A size of zero means nothing has been measured yet, which forces the first pass whatever the
    // language and theme.
    if (widest.size > 0 && language == i18n::ui_language() && theme == theme::generation()) return widest;
    language = std::string(i18n::ui_language());
    theme = theme::generation();
    // This is 1023 units plus 1013/1024 of another, about 1023.989, so it stays just under the
    // next unit. Shifting by 10 and 20 bits gives the same figure in the next two units, whose
    // names may be wider.
    constexpr std::uint64_t largest_of_a_unit = 1023 * 1024 + 1013;
    widest = {};
    for (const std::uint64_t bytes : {largest_of_a_unit, largest_of_a_unit << 10, largest_of_a_unit << 20}) {
        widest.size = std::max(widest.size, text_width(ui, model::size_text(bytes)));
        widest.speed = std::max(widest.speed, text_width(ui, model::speed_text(static_cast<double>(bytes))));
    }
    return widest;
}

// The widest date the Last Try and Added columns show, in the date form
// of the moment: measured again when a sample date reads otherwise (the
// language, the regional choice or the locale changed) or the theme did.
float widest_date(memory::WidgetUi& ui) {
    // Day 28 exists in every month, and with 23:58:58 all fields but some months have two digits.
    const auto late_in = [](int month) {
        return platform::LocalDateTime{.year = 2026, .month = static_cast<std::uint8_t>(month), .day = 28,
                                       .hour = 23, .minute = 58, .second = 58};
    };
    static std::string sample;
    static std::uint64_t theme = 0;
    static float widest = 0;
    // One sample is formatted on each call as a cheap check. The twelve measurements below run
    // only when its text or the theme differs.
    std::string now = model::date_time_text(late_in(12));
    if (widest > 0 && now == sample && theme == theme::generation()) return widest;
    sample = std::move(now);
    theme = theme::generation();
    widest = 0;
    // Every month is tried, because a date form that spells out month names has its widest one in
    // a different place from language to language.
    for (int month = 1; month <= 12; ++month)
        widest = std::max(widest, text_width(ui, model::date_time_text(late_in(month))));
    return widest;
}

// Zero means there is no widest text to offer, and such a column widens for its title alone.
float widest_cell(memory::WidgetUi& ui, std::uint64_t column) {
    if (column == size_column) return widest_texts(ui).size;
    if (column == transfer_rate_column || column == upload_speed_column) return widest_texts(ui).speed;
    if (column == last_try_column || column == added_column) return widest_date(ui);
    return 0;
}

}  // namespace

void keep_widths(memory::WidgetUi& ui, ListView& view) {
    widen_for_language(
        view, i18n::ui_language(), [&ui](std::uint64_t column) { return text_width(ui, column_title(column)); },
        [&ui](std::uint64_t column) { return widest_cell(ui, column); });
    // Leaves Status alone once its width is no longer automatic, so a width the user dragged or
    // fitted survives.
    if (!view.status_fits()) return;
    // Measured again only when the language or the theme (its font sizes)
    // changed: the percent's format is costly to look up every frame.
    struct Measured {
        std::string language;
        std::uint64_t theme = 0;
        float width = 0;
    };
    static Measured measured;
    const std::string_view language = i18n::ui_language();
    const std::uint64_t theme = theme::generation();
    if (measured.width == 0 || measured.language != language || measured.theme != theme) {
        const std::string percent = i18n::format_percent(1.0, 0);
        // A stopped row's percent has two decimals: 88.88% is about the widest.
        const std::string stopped_percent = i18n::format_percent(0.8888, 2);
        float widest = 0;
        for (const auto& [source, shown] : {std::pair{"Checking {percent}", &percent},
                                            std::pair{"Merging {percent}", &percent},
                                            std::pair{"Stopped {percent}", &stopped_percent}}) {
            const std::string text = i18n::format_named(i18n::tr(source), {{"percent", *shown}});
            widest = std::max(widest, text_width(ui, text));
        }
        // The fixed texts take part as well, so the column cannot come out narrower than these
        // when the translated ones are short.
        widest = std::max({widest, text_width(ui, "100%"), text_width(ui, "...")});
        measured = {.language = std::string(language), .theme = theme, .width = status_fit_width(widest)};
    }
    // Written on every call, cached or not, and after widen_for_language, so it replaces any width
    // that step gave to Status.
    view.layout.widths[status_column] = measured.width;
}

// The order matters: the pointer acts first, then the keys, and painting comes last so the header
// already shows their result.
HeaderAnswer column_header(memory::WidgetUi& ui, const ListGeometry& geometry, ListView& view,
                           std::span<const ListRow> rows) {
    HeaderAnswer answer;
    const Rect header = mirrored(Rect{geometry.inner_left, geometry.header_top, geometry.visible_right,
                                      geometry.header_top + geometry.header_height});
    const memory::Response response =
        memory::interact(ui, memory::root_id("list-header"), header, memory::Sense::click_drag);
    header_input(ui, geometry, view, rows, response, answer);
    header_keys(ui, view, answer);
    // A press takes the keyboard away from the header, and doing so before painting removes the
    // focus mark in the same frame.
    if (response.pressed) view.header_focused = false;
    paint_header(ui, geometry, view, response);
    // The rows for this frame were sorted before the change, so another frame is asked for to show
    // them in the new arrangement. A drag keeps asking for as long as it lasts.
    if (answer.sort_changed || answer.columns_changed || view.drag.mode != Mode::none) ui.request_frame_after(0);
    return answer;
}

void paint_ghost_column(memory::WidgetUi& ui, const ListGeometry& geometry, const ListView& view) {
    if (view.drag.mode != Mode::moving) return;
    const auto pointer = memory::ui_input::pointer_position(ui);
    if (!pointer) return;
    const float x = unmirrored_x(pointer->x);
    const std::uint64_t column = view.drag.column;
    const std::vector<ColumnSpan> spans = column_spans(geometry.inner_left, view);
    // Uses the same boundary search as the release in header_input, so the marker stands where the
    // column will land.
    const float drop = drop_x(spans, x);
    const float top = geometry.header_top;
    const float height = geometry.header_height;
    const float sum = widgets::mirror_span().value_or(0);
    // The function runs after this one has returned, so the positions and the width are captured
    // by value. Only ui is held by reference and has to outlive the call.
    ui.paint_on_top([&ui, x, column, drop, top, height, sum, width = view.layout.widths[column], held = view.drag.held] {
        // The body's mirror frame is gone by now: the same one again.
        widgets::MirrorScope mirror(0, sum);
        const theme::Palette& palette = theme::active_palette();
        // Taking off the grab distance keeps the grabbed spot under the pointer: at x = 330 with
        // held = 30 the ghost starts at 300.
        const float left = x - held;
        const Rect ghost{left, top, left + width, top + height};
        paint_box(ui, ghost, palette.list_drag_ghost);
        paint_title(ui, left + title_inset, top, column_title(column), ghost);
        paint_box(ui, Rect{drop - 1, top, drop + 1, top + height}, palette.accent);
    });
}

}  // namespace harvel::ui::list
