/*
 * Paints a tab control's page frame and tabs and reports a requested change, leaving it to the
 * caller to store the new selection. tab_places fixes where each tab and its label go, and
 * draw_tab then handles the input and painting of one tab and writes into the shared TabChange.
 * Tab ids depend on the control's corner and the tab's index, so they stay the same when the
 * selection or a label changes, and moving the control gives new ones.
 */
#include "ui/choice/tabs/tabs.h"

#include <algorithm>
#include <cmath>

#include "i18n/tr.h"
#include "ui/buttons/focus/focus_rules.h"
#include "ui/buttons/push/control_ids.h"
#include "ui/choice/tabs/tab_row.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/labels/access_keys.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/labels/label.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/lines.h"

namespace harvel::ui::choice::winui {
namespace {

namespace ui_input = memory::ui_input;

constexpr float tab_gap = 2;
constexpr float label_margin = 8;

memory::UiId tab_id(WidgetUi& ui, const Rect& rect, std::size_t index) {
    return memory::with_part(buttons::winui::position_id(ui, "tab-light", rect.x0, rect.y0), index);
}

text::MeasureText body_measure(WidgetUi& ui) {
    return [&ui](std::string_view text) { return ui.text_width(memory::winui::body_font(), text); };
}

// The target of the focused tab's keys, or none; Right and Left go
// towards the tab on that side of the screen.
std::optional<std::size_t> key_target(WidgetUi& ui, std::size_t index, std::size_t count) {
    // In a mirrored row the higher index lies further left, so Right has to lower it.
    const long d = widgets::mirror_span() ? -1 : 1;
    long target = static_cast<long>(index);
    if (ui_input::key_pressed_in(ui.input(), host::Key::ArrowRight)) target += d;
    else if (ui_input::key_pressed_in(ui.input(), host::Key::ArrowLeft)) target -= d;
    else if (ui_input::key_pressed_in(ui.input(), host::Key::Home)) target = 0;
    else if (ui_input::key_pressed_in(ui.input(), host::Key::End)) target = static_cast<long>(count) - 1;
    else return std::nullopt;
    // The ends do not wrap: Right on the last tab gives that tab again, which draw_tab ignores.
    // count must be at least 1 for the clamp's bounds to be in order.
    return static_cast<std::size_t>(std::clamp(target, 0L, static_cast<long>(count) - 1));
}

}  // namespace

std::vector<TabSpec> captioned_tabs(WidgetUi& ui, std::span<const std::string_view> names, float start) {
    std::vector<TabSpec> specs;
    specs.reserve(names.size());
    float x = start;
    for (const std::string_view name : names) {
        // A name 20.4 wide starting at 10 takes 21 + 16 = 37, so its normal span is 10 to 47, its
        // selected span 8 to 49, and the next tab starts at 49.
        const float right = x + std::ceil(memory::winui::body_text_width(ui, name)) + 2 * label_margin;
        specs.push_back({.name = std::string(name), .selected = {x - 2, right + 2}, .normal = {x, right}});
        x = right + tab_gap;
    }
    return specs;
}

std::vector<TabPlace> tab_places(WidgetUi& ui, const Rect& rect, std::span<const TabSpec> specs) {
    std::vector<std::string> names;
    bool translated = false;
    for (const TabSpec& tab : specs) {
        names.push_back(i18n::tr(tab.name));
        translated = translated || names.back() != tab.name;
    }
    std::vector<TabPlace> places;
    // The given spans hold only for the untranslated names. A single name that changed is enough
    // to lay out the whole row from measured labels.
    if (!translated) {
        for (const TabSpec& tab : specs)
            places.push_back(TabPlace{tab.selected, tab.normal, tab.selected.left + label_margin, tab.name,
                                      tab.name});
        return places;
    }
    // translated can be true only if a spec was seen, so front() exists here even though the
    // function accepts an empty list.
    const float start = specs.front().normal.left;
    const float end = specs.front().selected.left + (rect.x1 - rect.x0) - 5;
    const text::MeasureText measure = body_measure(ui);
    const std::vector<TabRowItem> row = tab_row_layout(measure, names, start, end, tab_gap, label_margin);
    for (std::size_t i = 0; i < row.size(); ++i) {
        const TabRowItem& item = row[i];
        const float width = measure(item.label);
        // The label is centred with a rounded-down offset, and may be cut; the full translated
        // name travels beside it for the access information and the tip.
        places.push_back(TabPlace{{item.x0 - 2, item.x1 + 2}, {item.x0, item.x1},
                                  item.x0 + std::floor((item.x1 - item.x0 - width) / 2), item.label, names[i]});
    }
    return places;
}

TabChange tabs(WidgetUi& ui, Point origin, const Rect& rect, std::span<const TabSpec> specs, std::size_t selected) {
    buttons::winui::keyboard_in_use(ui);
    const theme::Palette& palette = theme::active_palette();
    const widgets::Painter& painter = ui.painter();
    const float l = rect.x0, t = rect.y0, r = rect.x1, b = rect.y1, p = t + tab_row_height;
    // The page and its border lines come before the tabs, because the selected tab paints over
    // part of the top line to join the page.
    widgets::paint_box(painter, {l, p, r - 2, b - 1}, palette.tab_page);
    for (const Rect& line : {Rect{l, p, r - 2, p + 1}, Rect{l, b - 2, r - 2, b - 1}, Rect{l, p, l + 1, b - 1},
                             Rect{r - 3, p, r - 2, b - 1}})
        widgets::paint_box(painter, line, palette.header_line);
    widgets::paint_box(painter, {r - 2, p, r, b}, palette.tab);
    widgets::paint_box(painter, {l, b - 1, r, b}, palette.tab);

    TabChange change;
    // Without tabs the page frame is still painted, and no change is reported.
    if (specs.empty()) return change;
    const std::vector<TabPlace> places = tab_places(ui, rect, specs);
    // The selected tab is drawn last because it is wider by its selected span and overlaps its
    // neighbours. Its keys therefore also win over a click on another tab in the same frame. An
    // index past the end leaves all tabs drawn as unselected.
    for (std::size_t i = 0; i < places.size(); ++i)
        if (i != selected) draw_tab(ui, i, places.size(), places[i], false, origin.x, rect, change);
    if (selected < places.size()) draw_tab(ui, selected, places.size(), places[selected], true, origin.x, rect, change);
    return change;
}

void draw_tab(WidgetUi& ui, std::size_t index, std::size_t count, const TabPlace& place, bool selected,
              float origin_x, const Rect& rect, TabChange& change) {
    const float t = rect.y0, p = t + tab_row_height;
    const TabSpan span = selected ? place.selected : place.normal;
    float a = span.left + origin_x;
    float b = span.right + origin_x;
    // The − 1 here and the + 1 below make an exact reflection. A span of 10 to 47 covers 10 to 48
    // unmirrored; with a sum of 300 the edges become 289 and 252 and cover 252 to 290, again 38
    // wide.
    if (const auto sum = widgets::mirror_span()) {
        a = *sum - 1 - a;
        b = *sum - 1 - b;
    }
    const float x0 = std::min(a, b), x1 = std::max(a, b) + 1;
    const float y0 = selected ? t : t + 2;
    // Reaches one point into the page, over its top line.
    const Rect tab{x0, y0, x1, p + 1};

    const memory::UiId id = tab_id(ui, rect, index);
    memory::Response response =
        memory::interact(ui, id, tab, selected ? memory::Sense::click_focus : memory::Sense::click,
                         memory::Layer::body, memory::AreaKeys{.enter_activates = false});
    buttons::winui::focus_on_press(ui, response);
    memory::winui::widget_access_info(ui, response, memory::AccessRole::tab, place.name, true,
                                      selected ? memory::Selected::on : memory::Selected::off);
    response = buttons::winui::no_enter_click(ui, response);
    // Only reported: this frame goes on painting the old selection.
    if (!selected && response.clicked) change = TabChange{true, index};

    const theme::Palette& palette = theme::active_palette();
    const theme::Colour face = selected ? palette.tab_page : response.hovered ? palette.tab_hot : palette.tab;
    if (selected) {
        buttons::winui::track_focus(ui, response, true, false, false);
        if (response.focused) {
            // Only the selected tab reads these keys, so the focus has to move together with the
            // selection, or the next key press would find no listener. The target's id can be
            // computed without drawing that tab.
            if (const auto target = key_target(ui, index, count); target && *target != index) {
                change = TabChange{true, *target};
                memory::ui_memory::request_focus(ui, tab_id(ui, rect, *target));
            }
        }
    }
    const widgets::Painter& painter = ui.painter();
    widgets::paint_box(painter, {x0, y0, x1, p + 1}, face);
    widgets::paint_box(painter, {x0 + 1, y0, x1 - 1, y0 + 1}, palette.header_line);
    widgets::paint_box(painter, {x0, y0 + 1, x0 + 1, p + 1}, palette.header_line);
    widgets::paint_box(painter, {x1 - 1, y0 + 1, x1, p + 1}, palette.header_line);
    // The face has just covered the page's top line. The selected tab leaves it open between its
    // side lines, so tab and page look like one surface, while the others paint the line again.
    if (selected) widgets::paint_box(painter, {x0 + 1, p, x1 - 1, p + 1}, palette.tab_page);
    else widgets::paint_box(painter, {x0, p, x1, p + 1}, palette.header_line);

    // The label sits 13 points below the tab's top either way, since an unselected tab starts 2
    // lower.
    memory::winui::label(ui, origin_x + place.label_x, selected ? t + 13 : t + 15, place.label, palette.text);
    buttons::winui::focus_frame(ui, response, widgets::shrink(tab, 2));
    // The tip appears only for a label that was cut, as the full name is otherwise already on the
    // tab.
    if (place.name != place.label)
        memory::full_text_tip(ui, widgets::shrink(tab, 2), "tab-light-label", std::to_string(index), place.name);
}

}  // namespace harvel::ui::choice::winui
