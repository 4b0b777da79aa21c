/*
 * Draws the categories tree with its caption, close button and scroll bars, and reports what the
 * user did in this frame as one TreeEvent. The scroll offsets are read from the stored pair, moved
 * by the wheel and clamped before any row is placed. The rows are then painted and tested for
 * input one by one, the bars run last, and the offsets are stored again. Each check that fires
 * overwrites the event, so the latest one in the order of the code is returned. Positions are
 * computed left to right and mirrored only where a screen rectangle is needed.
 */
#include "ui/main/categories/categories_pane.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "i18n/tr.h"
#include "ui/buttons/focus/focus_rules.h"
#include "ui/iconset/icon_texture.h"
#include "ui/main/categories/tree_glyphs.h"
#include "ui/main/chrome/captions.h"
#include "ui/main/chrome/row_icons.h"
#include "ui/memory/access/access_bridge.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/input/pointer_queries.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/labels/elide.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/state/named_forms.h"
#include "ui/memory/widget_ui.h"
#include "ui/scroll/bar/scroll_bar.h"
#include "ui/scroll/wheel/wheel_steps.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"
#include "ui/theme/text_size.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/lines.h"
#include "ui/widgets/paint/painted_text.h"

namespace harvel::ui::chrome {
namespace {

using memory::UiId;
using widgets::Rect;

// Height of the caption strip; the line under the caption and the top of the tree area are both
// placed by it.
constexpr float caption_height = 18;

// Turns a left-to-right rectangle into its place on screen, keeping width and height. Fills,
// frames, clips and hit areas go through it; separators, labels and dotted lines are passed their
// left-to-right coordinates as they are.
Rect mirrored(const Rect& rect) {
    const float x0 = widgets::mirrored_span_start(rect.x0, rect.width());
    return Rect{x0, rect.y0, x0 + rect.width(), rect.y1};
}

// The text engine's clip for the rows' labels, put back when it ends.
class TextClip {
public:
    TextClip(memory::WidgetUi& ui, const Rect& clip) : canvas_(ui.canvas()), before_(canvas_.clip) {
        canvas_.clip = text::TextRect{clip.x0, clip.y0, clip.x1, clip.y1};
    }
    // Not copyable: a second object would put the old clip back at its own end, perhaps while the
    // first is still in use.
    TextClip(const TextClip&) = delete;
    TextClip& operator=(const TextClip&) = delete;
    ~TextClip() { canvas_.clip = before_; }

private:
    // Must stay declared before before_, whose initialiser reads the clip through this reference.
    text::TextCanvas& canvas_;
    text::TextRect before_;
};

// The caption, cut to its strip with its whole text as a tip.
void paint_caption(memory::WidgetUi& ui, float left, float right, float strip_top) {
    const std::string caption = i18n::tr("Categories");
    const auto measure = [&ui](std::string_view text) { return memory::winui::body_text_width(ui, text); };
    // The text may run from left + 12 to right - 21, which ends 2 short of the close button at
    // right - 19. With left 0 and right 200 that leaves 167.
    const float room = (right - 21) - (left + 12);
    const std::string shown = memory::winui::elide(measure, caption, room);
    const Rect painted =
        memory::winui::label(ui, left + 12, strip_top + 13, shown, theme::active_palette().menu_text);
    // The tip is offered only when the caption was cut, as otherwise it would repeat what is
    // already readable.
    if (shown != caption) memory::full_text_tip(ui, painted, "categories-caption", "caption", caption);
}

// Returns true in the frame of the click. The pressed fill needs the pointer still over the
// button, so dragging off while holding shows no fill.
bool close_button(memory::WidgetUi& ui, float right, float strip_top) {
    const theme::Theme& theme = theme::current();
    const theme::Palette& palette = theme::active_palette(theme);
    const Rect rect = mirrored(Rect{right - 19, strip_top + 2, right - 3, strip_top + 17});
    const memory::Response response = memory::interact(ui, memory::root_id("cat-close"), rect, memory::Sense::click);
    memory::tr_hover(ui, response, true, "Close");
    if (response.held && response.hovered) {
        widgets::fill_rect(ui.painter(), rect, palette.subtle_pressed, theme.sizes.radius);
    } else if (response.hovered) {
        widgets::fill_rect(ui.painter(), rect, palette.subtle_hot, theme.sizes.radius);
    }
    const text::Font font{.family = "arial-bold",
                          .size = theme::text_size_for_language(theme.sizes.font_dialog)};
    // Without a text engine the letter is left out, but the button still answers clicks.
    if (ui.engine())
        widgets::paint_label(ui.painter(), ui.canvas(), font, right - 15, strip_top + 13, i18n::tr("x"),
                             palette.menu_text);
    return response.clicked;
}

// Draws one vertical line past all top-level rows, then a short branch to each visible row.
// first_top is where row 0 would be, which lies above area_top once the tree is scrolled.
void paint_tree_lines(const widgets::Painter& painter, std::span<const TreeRow> rows, float x0, float area_top,
                      float first_top, float clip_bottom, theme::Colour colour) {
    const auto top_of = [&](std::size_t i) { return first_top + tree_row_height * static_cast<float>(i); };
    // The first and last top-level rows are searched in the whole list, not just the visible part,
    // so the line still runs through when both its ends are scrolled out of view.
    std::optional<std::size_t> first_level0, last_level0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].level != 0) continue;
        if (!first_level0) first_level0 = i;
        last_level0 = i;
    }
    // Ends at + 8, the height of the last top-level row's branch, so the line does not run on past
    // it.
    if (first_level0)
        paint_dotted_vline(painter, x0 + 19, top_of(*first_level0), top_of(*last_level0) + 8, area_top, area_top,
                           clip_bottom, colour);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const float y = top_of(i);
        // Skips only rows wholly outside the area; one partly scrolled out keeps its lines.
        if (y + tree_row_height <= area_top || y >= clip_bottom) continue;
        if (rows[i].level == 0) {
            paint_dotted_hline(painter, x0 + 19, x0 + 29, y + 8, colour);
            continue;
        }
        paint_dotted_hline(painter, x0 + 38, x0 + 48, y + 8, colour);
        // A child followed by another child draws its line down to y + 15, towards the next one;
        // the last child stops at y + 8, level with its branch.
        const bool next_is_child = i + 1 < rows.size() && rows[i + 1].level != 0;
        paint_dotted_vline(painter, x0 + 38, y, next_is_child ? y + 15 : y + 8, area_top, area_top, clip_bottom,
                           colour);
    }
}

// Covers the 9 by 9 lower right part of the icon, from 7 to 16 in both directions. A tick tries
// the theme's own picture first and falls back to the row icons; a name without a picture draws
// nothing.
void paint_emblem(memory::WidgetUi& ui, const std::string& name, float icon_x, float y) {
    const Rect rect = mirrored(Rect{icon_x + 7, y + 7, icon_x + 16, y + 16});
    if (name == "tick" && themeicons::draw(ui, ui.painter(), "misc-emblem-ok", rect, true)) return;
    if (const auto picture = row_icons(name)) paint_icon(ui, ui.painter(), *picture, rect);
}

// What is kept of the selected row after the loop, so that the menu key can place its menu there.
struct RowDrawn {
    Rect hit;  // on screen
    bool selected = false;
};

}  // namespace

// One id serves the stored offsets and, with the parts "v" and "h", both scroll bars.
UiId tree_scroll_id() { return memory::root_id("tree-scroll"); }

// Works on rows as given and changes none of them: selecting, expanding and closing are left to
// the caller, who acts on the returned event.
TreeEvent categories_pane(memory::WidgetUi& ui, float left, float top, float bottom, float right,
                          std::span<const TreeRow> rows, bool focused) {
    const theme::Palette& palette = theme::active_palette();
    const widgets::Painter& painter = ui.painter();
    const float T = top + 90;
    TreeEvent event;

    widgets::stroke_rect(painter, mirrored(Rect{left + 6, T, right, bottom - 5}), 1, palette.tree_frame, 0);
    widgets::paint_separator(painter, left + 6, T + caption_height, right - 1, T + caption_height, palette.tree_frame);
    paint_caption(ui, left, right, T);
    if (close_button(ui, right, T)) event = {.kind = TreeEventKind::close, .row = 0, .x = 0, .y = 0};

    const float area_top = T + caption_height;
    widgets::paint_box(painter, mirrored(Rect{left + 8, area_top, right - 3, bottom - 9}), palette.tree);

    // Scrolling.
    const auto measure = [&ui](std::string_view text) { return memory::winui::body_text_width(ui, text); };
    const float content_width = tree_content_width(rows, measure);
    const float view_width = (right - 3) - (left + 8);
    const float view_height = (bottom - 9) - area_top;
    // Decided before the offsets, because the clamp, the clip and the usable width below all
    // depend on which bars are present.
    const TreeBars bars = tree_bars(content_width, rows.size(), view_width, view_height);
    // In the stored pair x is the vertical offset, counted in rows, and y the sideways offset in
    // points. Nothing stored yet means both are 0.
    const memory::PairValue kept = memory::ui_state::get_vec2(tree_scroll_id()).value_or(memory::PairValue{});
    TreeOffsets offsets{.rows = kept.x, .points = kept.y};
    const Rect area = mirrored(Rect{left + 8, area_top, right - 3, bottom - 9});
    const auto pointer = memory::ui_input::pointer_position(ui);
    // The wheel counts only with the pointer over the tree area, which here includes the space of
    // the bars.
    if (pointer && memory::contains(area, *pointer)) {
        offsets.rows += scroll::winui::wheel_lines(ui, tree_row_height, bars.rows_shown);
        for (const host::WindowEvent& happened : ui.input().events)
            if (const auto* wheel = std::get_if<host::WheelEvent>(&happened))
                offsets.points -= static_cast<float>(wheel->x) * tree_column_step;
    }
    const float content_right = right - 3 - (bars.vertical ? tree_bar_width : 0);
    // Clamped after the wheel and before any position is derived, as the rows may also have become
    // fewer since the offsets were stored.
    offsets = clamp_tree_offsets(offsets, rows.size(), content_width, bars);
    const float hbar = bars.horizontal ? tree_bar_width : 0;
    const float clip_bottom = bottom - 9 - hbar;
    const Rect clip = mirrored(Rect{left + 8, area_top, content_right, clip_bottom});
    // Scrolling moves the origin, not the rows: with offsets.rows at 3, first_top lies three rows
    // above area_top and row 3 starts exactly at it.
    const float x0 = left - offsets.points;
    const float first_top = area_top - tree_row_height * offsets.rows;

    // The blank area under the rows: the reader's tree, and its menu.
    const UiId blank_id = memory::root_id("tree-blank");
    // Covers the same rectangle as the rows and is registered before them. Its node gives screen
    // readers the tree that the row items belong to.
    const memory::Response blank = memory::interact(ui, blank_id, clip, memory::Sense::click);
    if (memory::AccessNode* node = memory::ui_access::describe(ui, blank_id, memory::AccessRole::tree_view, clip))
        node->name = i18n::tr("Categories");
    // A right click in the area first asks for the selected row's menu. If it lies on a row, the
    // loop below replaces that with the row's own: with row 2 selected, a click on row 4 reports
    // 4, and a click under the rows reports 2. Without a selection the blank part reports nothing.
    if (!rows.empty()) {
        const auto at = memory::ui_input::secondary_click_inside(ui, blank.rect);
        const auto selected = std::find_if(rows.begin(), rows.end(), [](const TreeRow& row) { return row.selected; });
        if (at && selected != rows.end())
            event = {.kind = TreeEventKind::context_menu, .row = static_cast<std::size_t>(selected - rows.begin()),
                     .x = at->x, .y = at->y};
    }

    std::optional<RowDrawn> focus_row;
    std::optional<std::size_t> focus_index;
    widgets::with_clip(painter, clip, [&] {
        // The painter's clip does not set the text canvas's, so labels need their own. It ends
        // with this lambda, before the bars are drawn.
        const TextClip text_clip(ui, clip);
        paint_tree_lines(painter, rows, x0, area_top, first_top, clip_bottom, palette.tree_lines);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const TreeRow& row = rows[i];
            const float y = first_top + tree_row_height * static_cast<float>(i);
            // A row that starts above the area is skipped whole, while one cut by the bottom edge
            // is drawn and clipped. A skipped row has no hit area or reader node and cannot become
            // focus_row.
            if (y < area_top || y >= clip_bottom) continue;
            const float icon_x = x0 + (row.level == 0 ? 30 : 49);
            const float label_x = x0 + tree_label_offset(row.level);
            const std::string label = i18n::tr(row.label);
            // Measured on the translated label, since the selection band, the focus frame and the
            // count are all placed from this width.
            const float w = measure(label);
            if (row.selected)
                widgets::paint_separator(painter, label_x - 2, y, label_x + w + 1, y + 15, palette.selection_inactive);
            if (row.expander != TreeExpander::none) {
                const bool expanded = row.expander == TreeExpander::expanded;
                if (palette.tree_chevrons) {
                    paint_triangle_expander(painter, x0, y, expanded, palette.tree, palette.tree_expander);
                } else {
                    paint_box_expander(painter, x0, y, expanded);
                }
            }
            row_icon::winui::draw_row_icon(ui, painter, row.icon, icon_x, y);
            if (row.emblem) paint_emblem(ui, *row.emblem, icon_x, y);
            memory::winui::label(ui, label_x, y + 11, label, palette.menu_text);
            if (focused && row.selected)
                buttons::winui::paint_focus_indicator(ui, mirrored(Rect{label_x - 3, y, label_x + w + 3, y + 16}), 0);
            // Stays empty without a count; the same text is drawn here and added to the name
            // screen readers get.
            const std::string count = row.has_count ? count_text(row.count) : std::string();
            if (row.has_count) memory::winui::label(ui, label_x + w + 5, y + 11, count, palette.text_muted);

            // The hit area spans the full width of the tree, not just the label, and is cut at the
            // bottom so that it never reaches under the horizontal bar.
            const Rect hit = mirrored(
                Rect{left + 8, std::max(y, area_top), content_right, std::min(y + tree_row_height, clip_bottom)});
            // The id comes from the row's position, so when rows are added or removed above, it
            // passes to whichever row now stands there.
            const UiId id = memory::pair_id("tree-row", i);
            const memory::Response response = memory::interact(ui, id, hit, memory::Sense::click);
            if (memory::AccessNode* node = memory::ui_access::describe(ui, id, memory::AccessRole::tree_item, hit)) {
                node->name = row.has_count ? label + " " + count : label;
                node->selected = row.selected ? memory::Selected::on : memory::Selected::off;
                // Levels for readers start at 1: a top-level row is 1 and any deeper one is 2.
                node->level = row.level == 0 ? 1 : 2;
                if (row.expander != TreeExpander::none) {
                    const bool expanded = row.expander == TreeExpander::expanded;
                    node->expanded = expanded;
                    // Assigns the whole list, so the context menu action has to be appended after
                    // it or it would be lost.
                    node->actions = {expanded ? memory::AccessAction::collapse : memory::AccessAction::expand};
                }
                node->actions.push_back(memory::AccessAction::context_menu);
            }

            const auto asked = memory::ui_input::tree_node_requests(ui, id);
            // A reader's request counts only if it changes something: asking to expand a row that
            // is already expanded gives no event, though a new frame is still requested below.
            const bool toggle_asked = (asked.expand && row.expander == TreeExpander::collapsed) ||
                                      (asked.collapse && row.expander == TreeExpander::expanded);
            if (toggle_asked) event = {.kind = TreeEventKind::toggle, .row = i, .x = 0, .y = 0};
            if (asked.context_menu)
                event = {.kind = TreeEventKind::context_menu, .row = i, .x = hit.x0 + 24, .y = hit.y1};
            if (toggle_asked || asked.context_menu || asked.expand || asked.collapse) ui.request_frame_after(0);
            if (response.clicked) {
                std::optional<widgets::Point> at = memory::ui_input::press_origin(ui);
                // Uses the point where the press began and, if there is none, the pointer's last
                // position.
                if (!at) at = ui.memory().pointer.last_interaction;
                // The screen position is mirrored back to compare with x0. With no point at all px
                // is NaN, every comparison with it is false, and the click selects the row.
                const float px = at ? widgets::mirrored_point(at->x) : std::nanf("");
                // The expander answers from 11 to 26 right of x0. With left 0 and no sideways
                // scroll, a click at 20 toggles and one at 30 selects.
                const bool on_expander = row.expander != TreeExpander::none && px >= x0 + 11 && px <= x0 + 26;
                event = {.kind = on_expander ? TreeEventKind::toggle : TreeEventKind::select, .row = i, .x = 0, .y = 0};
            }
            // Replaces the select set just above, so a double click anywhere on a row with an
            // expander toggles it; a row without one keeps its select.
            if (response.double_clicked && row.expander != TreeExpander::none)
                event = {.kind = TreeEventKind::toggle, .row = i, .x = 0, .y = 0};
            if (const auto at = memory::ui_input::secondary_click_inside(ui, hit))
                event = {.kind = TreeEventKind::context_menu, .row = i, .x = at->x, .y = at->y};
            // Only the first selected row that is drawn is kept; row and index are set together,
            // so testing focus_row is enough before reading focus_index.
            if (row.selected && !focus_row) {
                focus_row = RowDrawn{.hit = hit, .selected = true};
                focus_index = i;
            }
        }
    });

    // Runs after the loop because it needs the row's place on screen. If the selected row is
    // scrolled out of view, the key opens nothing.
    if (focused && focus_row && memory::ui_input::context_menu_keys_in(ui.input()))
        event = {.kind = TreeEventKind::context_menu, .row = *focus_index, .x = focus_row->hit.x0 + 24,
                 .y = focus_row->hit.y1};

    // The bars, after the rows.
    const UiId bar_id = tree_scroll_id();
    // The rows are already painted with the old offset, so a moved bar asks for another frame to
    // show them in the new place. Rounding to whole rows keeps a row's top on the edge of the
    // area.
    if (bars.vertical) {
        const Rect rect = mirrored(Rect{content_right, area_top, right - 3, bottom - 9 - hbar});
        if (scroll::winui::scroll_bar_core(ui, memory::with_part(bar_id, "v"), rect, true,
                                           static_cast<float>(rows.size()), bars.rows_shown, 1, offsets.rows)) {
            offsets.rows = std::round(offsets.rows);
            ui.request_frame_after(0);
        }
    }
    if (bars.horizontal) {
        const Rect rect = mirrored(Rect{left + 8, bottom - 26, content_right, bottom - 9});
        if (scroll::winui::scroll_bar_core(ui, memory::with_part(bar_id, "h"), rect, false, content_width,
                                           bars.visible_width, tree_column_step, offsets.points)) {
            offsets.points = std::round(offsets.points);
            ui.request_frame_after(0);
        }
    }
    if (bars.vertical && bars.horizontal) scroll::winui::scroll_corner(ui, content_right, bottom - 26);
    // Stored after the bars so that a drag is kept; the next frame starts from these values.
    memory::ui_state::put_vec2(tree_scroll_id(), memory::PairValue{.x = offsets.rows, .y = offsets.points});
    return event;
}

}  // namespace harvel::ui::chrome
