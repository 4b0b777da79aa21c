/*
 * Rebuilds an open filter popup from the column's current filter and puts the user's choice
 * straight back into it. column_filter paints the backing, claims the pointer over it and passes
 * the column's entry to the check box form when there is a value list, or to the text form
 * otherwise. Both forms run their result through values_filter or contains_filter, which turn a
 * choice that filters nothing into the empty filter. popup_height and the check box form share the
 * same spacing constants, because the form places its buttons from the bottom edge.
 */
#include "ui/main/list/filter_popup.h"

#include <algorithm>

#include "i18n/tr.h"
#include "ui/buttons/check/check_box.h"
#include "ui/buttons/push/push_button.h"
#include "ui/edit/box/edit_box.h"
#include "ui/main/chrome/flyout.h"
#include "ui/main/list/cells.h"
#include "ui/main/list/geometry.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/labels/access_keys.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/theme/dark_mode.h"

namespace harvel::ui::list {
namespace {

using widgets::Rect;

constexpr float heading_y = 20;
constexpr float first_check_y = 28;
constexpr float check_step = 18;

void heading(memory::WidgetUi& ui, float x, float y, std::string_view text) {
    memory::winui::label(ui, x, y - 1, text, theme::active_palette().text);
}

bool button(memory::WidgetUi& ui, const Rect& rect, std::string_view english, widgets::ButtonKind kind) {
    return buttons::winui::text_button(ui, mirrored(rect), english, kind, false).clicked;
}

bool values_form(memory::WidgetUi& ui, float x, float y, float h, const std::vector<std::string>& values,
                 ColumnFilter& entry) {
    heading(ui, x + 10, y + heading_y, i18n::tr("Show"));
    // A column with no values filter yet opens with every box checked, since the whole list stands
    // in for the selection.
    std::vector<std::string> selected = entry.kind == ColumnFilter::Kind::values ? entry.values : values;
    for (std::size_t i = 0; i < values.size(); ++i) {
        bool checked = std::ranges::find(selected, values[i]) != selected.end();
        const memory::Response response =
            buttons::winui::check_box(ui, checked, x + 12, y + first_check_y + check_step * static_cast<float>(i),
                                      values[i], true);
        if (!response.clicked) continue;
        // Erasing first keeps a newly checked value from being stored twice, and for an unchecked
        // one the erase is all there is to do.
        std::erase(selected, values[i]);
        if (checked) selected.push_back(values[i]);
    }
    // Must come before the Show all button below, whose reset would otherwise be overwritten by
    // the selection.
    entry = values_filter(values, selected);
    const std::string show_all = i18n::tr("Show all");
    // The upper bound ends the button at x + 132 at most, 8 points short of Close at x + 140,
    // however long the translation.
    const float w = std::clamp(memory::winui::body_text_width(ui, memory::winui::strip_marks(show_all).text), 90.0f, 122.0f);
    if (button(ui, Rect{x + 10, y + h - 28, x + 10 + w, y + h - 7}, "Show all", widgets::ButtonKind::normal)) {
        entry = {};
    }
    return button(ui, Rect{x + 140, y + h - 28, x + 220, y + h - 7}, "Close", widgets::ButtonKind::default_button);
}

bool contains_form(memory::WidgetUi& ui, float x, float y, float h, std::uint64_t column, ColumnFilter& entry) {
    heading(ui, x + 10, y + heading_y,
            i18n::format_named(i18n::tr("{column} contains"), {{"column", column_title(column)}}));
    std::string text = entry.kind == ColumnFilter::Kind::contains ? entry.text : std::string();
    const Rect box = mirrored(Rect{x + 10, y + 28, x + 220, y + 49});
    edit::winui::edit_box_padded(ui, box, text, true, false);
    const memory::UiId box_id = edit::winui::edit_box_id(ui, box);
    // Focus is requested only while no widget has it, so the box is ready for typing without
    // pulling the keyboard from another control.
    if (!memory::ui_memory::has_focus(box_id) && !memory::ui_memory::something_focused()) {
        memory::ui_memory::request_focus(ui, box_id);
    }
    entry = contains_filter(std::move(text));
    // Runs after the text was stored, so Clear wins in the frame it is pressed.
    if (button(ui, Rect{x + 10, y + h - 30, x + 100, y + h - 9}, "Clear", widgets::ButtonKind::normal)) entry = {};
    const bool close =
        button(ui, Rect{x + 140, y + h - 30, x + 220, y + h - 9}, "Close", widgets::ButtonKind::default_button);
    // Enter loses nothing by closing at once, as the text is already in the entry.
    return close || memory::ui_input::enter_pressed(ui.input());
}

}  // namespace

// Five values give 28 + 90 + 38 = 156: the last box sits at 100 and the buttons start at 156 - 28
// = 128.
float popup_height(const std::optional<std::vector<std::string>>& values) {
    if (!values) return 92;
    return first_check_y + check_step * static_cast<float>(values->size()) + 38;
}

// Walking the list rather than the selection restores list order and drops selected values the
// list no longer has. With A, B, C in the list, a selection of C, A keeps A, C. With nothing
// selected from a filled list the result is still a values filter, with no values in it.
ColumnFilter values_filter(const std::vector<std::string>& values, const std::vector<std::string>& selected) {
    std::vector<std::string> kept;
    for (const std::string& value : values)
        if (std::ranges::find(selected, value) != selected.end()) kept.push_back(value);
    if (kept.size() == values.size()) return {};
    return ColumnFilter::of_values(std::move(kept));
}

ColumnFilter contains_filter(std::string text) {
    if (text.empty()) return {};
    return ColumnFilter::containing(std::move(text));
}

bool column_filter(memory::WidgetUi& ui, float x, float y, float height,
                   const std::optional<std::vector<std::string>>& values,
                   std::array<ColumnFilter, column_count>& filters, std::uint64_t column) {
    // An index past the filters asks for the popup to close, before it is used to reach into the
    // array below.
    if (column >= column_count) return true;
    const Rect area = mirrored(Rect{x, y, x + popup_width, y + height});
    chrome::paint_flyout(ui.painter(), area);
    // The popup takes the pointer over its whole face, so the rows under it
    // see no hover and no click.
    memory::interact(ui, memory::pair_id("column-filter", column), area, memory::Sense::click);
    ColumnFilter& entry = filters[column];
    return values ? values_form(ui, x, y, height, *values, entry) : contains_form(ui, x, y, height, column, entry);
}

}  // namespace harvel::ui::list
