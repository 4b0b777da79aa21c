/*
 * Draws the tab strip and the page frame anew each frame and reports a chosen page without
 * changing the current one. tab_strip lays out both rows with layout_tab_row, then passes each tab
 * to tab(), which senses input, paints the tab and writes any choice into one shared optional. The
 * caller must store the returned page for the next frame to show it. Boxes overlap on purpose, so
 * the drawing order decides which edges stay visible. Coordinates stay left-to-right up to
 * placed(), which mirrors boxes.
 */
#include "ui/options/tab_strip.h"

#include <algorithm>
#include <cmath>

#include "app/options/options_state.h"
#include "i18n/tr.h"
#include "ui/buttons/focus/focus_rules.h"
#include "ui/choice/tabs/tab_row.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/labels/elide.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/labels/label.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/lines.h"

namespace harvel::ui::options {
namespace {

namespace ui_input = memory::ui_input;
using widgets::Rect;

// The rows share 419 - 8 = 411 points, whatever the page area's own width.
constexpr float span = row_right - row_left;
constexpr float tab_margin = 16;

// The id comes from the page number, not the place in the row or the selected state, so a tab
// keeps its identity when it becomes selected.
memory::UiId tab_id(std::uint64_t page) { return memory::pair_id("opt-tab", page); }

// The returned function holds a reference to ui, so it must not be kept beyond the frame.
text::MeasureText body_measure(memory::WidgetUi& ui) {
    return [&ui](std::string_view text) { return ui.text_width(memory::winui::body_font(), text); };
}

// A rectangle relative to the origin, mirrored in a right-to-left layout.
Rect placed(memory::Point origin, float x0, float y0, float x1, float y1) {
    float a = origin.x + x0, b = origin.x + x1;
    // Mirroring swaps the two edges: with a sum of 430, the edges 8 and 77 become 422 and 353. The
    // min and max below put them back in order, so the rectangle never has a negative width.
    if (const auto sum = widgets::mirror_span()) {
        a = *sum - a;
        b = *sum - b;
    }
    return Rect{std::min(a, b), origin.y + y0, std::max(a, b), origin.y + y1};
}

// The page the focused selected tab's arrow keys move to.
std::optional<std::uint64_t> key_target(memory::WidgetUi& ui, std::uint64_t page) {
    // In a mirrored row the next tab stands to the left, so Right steps back and Left steps
    // forward.
    const long d = widgets::mirror_span() ? -1 : 1;
    // This is a place in tab order, not a page number: page 11 closes the first row. It is signed
    // so that Left on the first tab gives -1, which the clamp turns into 0 instead of wrapping
    // round.
    long at = static_cast<long>(app::options::page_index(page));
    if (ui_input::key_pressed_in(ui.input(), host::Key::ArrowRight)) at += d;
    else if (ui_input::key_pressed_in(ui.input(), host::Key::ArrowLeft)) at -= d;
    else if (ui_input::key_pressed_in(ui.input(), host::Key::Home)) at = 0;
    else if (ui_input::key_pressed_in(ui.input(), host::Key::End)) at = 11;
    else return std::nullopt;
    return app::options::page_order[std::clamp(at, 0L, 11L)];
}

// Where a tab stands from top to bottom, and its text's line.
struct TabBand {
    float top;
    float text;
    float bottom;
};
// tab() paints one point past the bottom: the back row covers 9 to 27, where the front row begins,
// and the front row covers 27 to 45, where the page begins.
constexpr TabBand back_band{back_top, back_text, back_top + 17};
constexpr TabBand front_band{front_top, front_text, front_top + 17};
// The selected tab of the front row stands over the page's border; one of
// the back row is raised in its place, under the front row.
constexpr TabBand selected_front_band{selected_top, selected_text, page_top};
// Only the top and the text rise by 2. The bottom stays, so the raised tab still ends where the
// front row starts.
constexpr TabBand selected_back_band{back_top - 2, back_text - 2, back_top + 17};

void tab(memory::WidgetUi& ui, memory::Point origin, const OptionsTab& place, TabBand band, bool selected,
         std::optional<std::uint64_t>& chosen) {
    // The selected tab spreads over its neighbours. At the row's ends it meets the page frame: the
    // first tab's left goes from 8 to 6, and the last one's right from 419 to 421, where the
    // frame's right line stands when nothing is widened.
    const float left = selected ? place.left - (place.left <= row_left ? 2 : 1) : place.left;
    const float right = selected ? place.right + 2 : place.right;
    const float text_y = band.text;
    // The extra point makes neighbours share one border column: a tab's right line falls on the
    // next tab's left line.
    const Rect rect = placed(origin, left, band.top, right + 1, band.bottom + 1);

    memory::Response response =
        memory::interact(ui, tab_id(place.page), rect, selected ? memory::Sense::click_focus : memory::Sense::click,
                         memory::Layer::body, memory::AreaKeys{.enter_activates = false});
    buttons::winui::focus_on_press(ui, response);
    memory::winui::widget_access_info(ui, response, memory::AccessRole::tab, place.title, true,
                                      selected ? memory::Selected::on : memory::Selected::off);
    response = buttons::winui::no_enter_click(ui, response);
    if (!selected && response.clicked) chosen = place.page;
    if (selected) {
        buttons::winui::track_focus(ui, response, true, false, false);
        if (response.focused) {
            // At either end the target is the current page, and nothing is chosen. Otherwise the
            // focus is asked to follow, since only the selected tab handles these keys.
            if (const auto target = key_target(ui, place.page); target && *target != place.page) {
                chosen = *target;
                memory::ui_memory::request_tab_focus(ui, *target);
            }
        }
    }

    const theme::Palette& palette = theme::active_palette();
    const widgets::Painter& painter = ui.painter();
    const theme::Colour face = selected ? palette.tab_page : response.hovered ? palette.tab_hot : palette.tab;
    widgets::paint_box(painter, rect, face);
    const float x0 = rect.x0, x1 = rect.x1, y0 = rect.y0, y1 = rect.y1;
    // The top line stops one point short at both ends and the side lines start one point lower,
    // which leaves the corners cut. No bottom line is drawn, so a selected front tab opens into
    // the page.
    widgets::paint_box(painter, {x0 + 1, y0, x1 - 1, y0 + 1}, palette.header_line);
    widgets::paint_box(painter, {x0, y0 + 1, x0 + 1, y1}, palette.header_line);
    widgets::paint_box(painter, {x1 - 1, y0 + 1, x1, y1}, palette.header_line);

    const text::MeasureText measure = body_measure(ui);
    const float room = (right - left) - 6;
    std::string shown = place.title;
    float x = place.text_x;
    // A title that fits keeps the x from the layout, so it does not shift sideways when its tab is
    // selected and widened. A cut one is centred again in the box as drawn.
    if (measure(place.title) > room) {
        shown = memory::winui::elide(measure, place.title, room);
        x = left + std::floor(((right - left) - measure(shown)) / 2);
        memory::full_text_tip(ui, rect, "opt-tab-label", std::to_string(place.page), place.title);
    }
    // The label stands at its own x; in a mirrored row the mirror frame
    // turns the text's box around.
    memory::winui::label(ui, origin.x + x, origin.y + text_y, shown, palette.text);
    if (response.focused) buttons::winui::focus_frame(ui, response, widgets::shrink(rect, -2));
}

}  // namespace

std::vector<OptionsTab> layout_tab_row(const text::MeasureText& measure, std::span<const TabTitle> row) {
    std::vector<float> widths, natural;
    std::vector<std::string> titles;
    for (const TabTitle& t : row) {
        titles.push_back(i18n::tr(t.title));
        widths.push_back(std::ceil(measure(titles.back())));
        natural.push_back(widths.back() + tab_margin);
    }
    float sum = 0;
    for (const float w : natural) sum += w;
    const float n = static_cast<float>(row.size());
    // With natural widths summing to 380, the spare is floor(31 / 6) = 5 for each tab. Rounding
    // down also turns the smallest shortage into -1 or less, which selects the capped widths
    // below.
    const float spare = std::floor((span - sum) / n);
    const float cap = choice::winui::width_cap(natural, span);
    std::vector<OptionsTab> tabs;
    float x = row_left;
    for (std::size_t i = 0; i < row.size(); ++i) {
        float right = spare >= 0 ? x + natural[i] + spare : x + std::min(natural[i], cap);
        // The last tab takes what rounding left over: in the case of 380 it gains 6 points where
        // the others gain 5.
        if (i + 1 == row.size()) right = row_right;
        // For a title wider than its tab this x falls left of the tab, but tab() replaces it when
        // it cuts the title.
        tabs.push_back(OptionsTab{titles[i], row[i].page, x, right, x + std::floor((right - x - widths[i]) / 2)});
        x = right;
    }
    return tabs;
}

std::optional<std::uint64_t> tab_strip(memory::WidgetUi& ui, memory::Point origin, std::uint64_t page, float lift,
                                       float widen) {
    const text::MeasureText measure = body_measure(ui);
    const std::vector<OptionsTab> first = layout_tab_row(measure, first_row);
    const std::vector<OptionsTab> second = layout_tab_row(measure, second_row);
    // The rows stay where they are drawn whatever page is chosen: the
    // second behind, the first in front.
    std::optional<std::uint64_t> chosen;
    const OptionsTab* raised = nullptr;
    for (const OptionsTab& t : second) {
        if (t.page == page) raised = &t;
        else tab(ui, origin, t, back_band, false, chosen);
    }
    // Drawn after its neighbours so that its wider edges cover theirs, and before the front row.
    if (raised) tab(ui, origin, *raised, selected_back_band, true, chosen);
    const OptionsTab* selected = nullptr;
    for (const OptionsTab& t : first) {
        if (t.page == page) selected = &t;
        else tab(ui, origin, t, front_band, false, chosen);
    }

    const theme::Palette& palette = theme::active_palette();
    const widgets::Painter& painter = ui.painter();
    const float r = page_right + widen;
    // A lift of 20 puts the bottom line at 448. Neither value moves the tabs.
    const float b = page_bottom - lift;
    widgets::paint_box(painter, placed(origin, 6, 45, r + 1, b + 1), palette.tab_page);
    for (const Rect& line : {placed(origin, 6, 45, r + 1, 46), placed(origin, 6, b, r + 1, b + 1),
                             placed(origin, 6, 45, 7, b + 1), placed(origin, r, 45, r + 1, b + 1)})
        widgets::paint_box(painter, line, palette.header_line);
    widgets::paint_box(painter, placed(origin, r + 1, 45, r + 3, b + 2), palette.tab);
    widgets::paint_box(painter, placed(origin, 6, b + 1, r + 3, b + 2), palette.tab);

    // Painted down to 46, this covers the page's top line, which runs from 45 to 46, so tab and
    // page join in one colour.
    if (selected) tab(ui, origin, *selected, selected_front_band, true, chosen);
    // The rows swap and the page changes after this frame was drawn: the
    // next frame is asked for now, not left to the pointer's next move.
    if (chosen) ui.request_frame_after(0);
    return chosen;
}

}  // namespace harvel::ui::options
