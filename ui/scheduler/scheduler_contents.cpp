// The scheduler window's body: its icon and heading, the queue tree, the
// separator, the selected row's pages and the button row.

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "app/help/guides.h"
#include "i18n/tr.h"
#include "ui/buttons/focus/focus_rules.h"
#include "ui/buttons/push/button_row.h"
#include "ui/buttons/push/push_button.h"
#include "ui/choice/tabs/tabs.h"
#include "ui/choice/time/once_at_picker.h"
#include "ui/dialog_tables/reactions/reactions.h"
#include "ui/dialog_tables/rows/scheduler_tables.h"
#include "ui/dialogs/frame/pane_layout.h"
#include "ui/dialogs/frame/placement.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/iconset/drawn/toolbar_icon.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/scheduler/date_field.h"
#include "ui/scheduler/schedule_page.h"
#include "ui/scheduler/scheduler_window.h"
#include "ui/scroll/pane/scroll_pane.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/lines.h"

namespace harvel::ui::scheduler {
namespace {

namespace sched = app::scheduler;
using dialogs::design_rect;
using memory::Point;

enum Button : std::uint8_t { NewQueue, Delete, StartNow, StopQueue, Help, ApplyButton, Close };
constexpr std::array<std::string_view, 7> button_captions{"&New queue", "&Delete", "&Start now", "S&top",
                                                          "&Help", "&Apply", "&Close"};
constexpr std::array<buttons::winui::ButtonPlace, 7> button_places{
    {{21, 73}, {102, 73}, {216, 73}, {297, 73}, {390, 73}, {484, 73}, {565, 73}}};
constexpr float buttons_top = 472;
constexpr float buttons_right = 641;
constexpr float widest_button = 200;

constexpr float separator_x = 197;
constexpr float separator_top = 11;
// Full height unless a widened button crosses the separator's span.
constexpr float separator_full = 482;
constexpr float separator_short = 455;

constexpr std::array<std::string_view, 2> page_names{"Schedule", "Files in the queue"};
constexpr float tabs_start = 215;
// Inside the page's frame, under its tabs: where the "Schedule" page
// scrolls when the window is lower than the design.
constexpr float pane_left = 214;
constexpr float pane_top = 44;
constexpr float pane_right = 638;
constexpr float pane_bottom = 464;

// What a low window takes of the design: `lift` off the height of the
// tree, the files list and the page, `widen` added for the page's bar.
struct Low {
    float lift = 0;
    float widen = 0;
};

void icon_and_heading(memory::WidgetUi& ui, Point origin) {
    const float left = widgets::mirrored_span_start(origin.x + 11, 32);
    icons::paint_toolbar_icon(ui.painter(), icons::DrawnIcon::scheduler, true,
                              {left, origin.y + 7, left + 32, origin.y + 39});
    memory::winui::label(ui, origin.x + 74, origin.y + 34, i18n::tr("Queues"), theme::active_palette().text);
}

// A row chosen by a click, the keys or typing.
void queue_tree(memory::WidgetUi& ui, Point origin, sched::SchedulerState& state, float lift) {
    const std::size_t rows = state.queues.size() + 1;
    table::RowListState view{.selected = state.selected_row,
                             .label = i18n::tr("Queues"),
                             .top = state.tree.top,
                             .wheel_rest = state.tree.wheel_rest,
                             .reveal = std::exchange(state.tree.reveal, false)};
    const table::RowListOutput out =
        dialog_tables::scheduler::queue_tree_table(ui, design_rect(origin, 11, 44, 184, 463 - lift), state.queues, view);
    bool typed = false;
    if (out.focused) {
        typed = table::winui::row_list_typed(ui, view, "sched-tree", rows, [&](std::uint64_t row) {
            return dialog_tables::scheduler::queue_tree_text(state.queues, row);
        });
    }
    std::optional<std::size_t> chosen = state.selected_row;
    dialog_tables::scheduler::queue_tree_reaction(chosen, state.queues.size(), out, view, typed);
    state.tree.top = view.top;
    state.tree.wheel_rest = view.wheel_rest;
    state.tree.reveal = view.reveal;
    if (chosen && *chosen != state.selected_row) {
        sched::choose_row(state, *chosen);
        choice::scheduler::once_at_picker(ui, state.fields);
    }
}

void queue_heading(memory::WidgetUi& ui, Point origin, const std::string& name) {
    const float width = memory::winui::body_text_width(ui, name);
    const float x = std::max(203.0F, 412 - width / 2);
    text_widgets::winui::elided_label(ui, origin.x + x, origin.y + 17, name, theme::active_palette().text,
                                      origin.x + 640, text_widgets::WidgetKey("sched-header"));
}

void page_tabs(memory::WidgetUi& ui, Point origin, sched::SchedulerState& state, Low low) {
    const auto specs = choice::winui::captioned_tabs(ui, page_names, tabs_start);
    // Where the page's frame is seen: mirrored, as the tabs' spans are.
    const widgets::Rect frame = design_rect(origin, 213, 23, 641 + low.widen, 466 - low.lift);
    const auto change = choice::winui::tabs(ui, origin, frame, specs, state.page);
    if (change.changed) state.page = static_cast<std::uint8_t>(change.index);
    const buttons::winui::FocusMove move = buttons::winui::tab_switch_keys(ui, page_names.size(), state.page);
    if (move.moved) state.page = static_cast<std::uint8_t>(move.index);
}

void right_side(memory::WidgetUi& ui, Point origin, sched::SchedulerState& state, const SchedulerInputs& in,
                Low low) {
    if (!sched::queue_selected(state)) {
        limits_page(ui, origin, state);
        return;
    }
    const std::size_t row = state.selected_row;
    queue_heading(ui, origin, i18n::tr(state.queues[row].name));
    page_tabs(ui, origin, state, low);
    if (state.page == sched::FilesPage) {
        files_page(ui, origin, state, in, low.lift);
        return;
    }
    const auto page = [&](memory::WidgetUi& page_ui, Point at) {
        schedule_page(page_ui, SchedulePage{state.forms[row], state.queues[row], state.fields, row}, at,
                      in.wake_error, in.now);
    };
    if (low.lift <= 0) {
        page(ui, origin);
        return;
    }
    // Lower than the design: the page scrolls in its frame, the bar in the
    // width the frame grew by.
    constexpr float width = pane_right - pane_left;
    const widgets::Rect area = design_rect(origin, pane_left, pane_top, pane_right + low.widen, pane_bottom - low.lift);
    scroll::winui::scroll_pane(ui, memory::root_id("sched-page"), area, width, pane_bottom - pane_top,
                               [&](memory::WidgetUi& page_ui, Point at) {
                                   const widgets::MirrorScope page_mirror(at.x, at.x + width);
                                   page(page_ui, {at.x - pane_left, at.y - pane_top});
                               });
}

// The buttons under the page move right with its widened frame.
std::vector<buttons::winui::ButtonPlace> button_layout(memory::WidgetUi& ui, float widen) {
    std::array<buttons::winui::ButtonPlace, 7> places = button_places;
    for (std::size_t i = StartNow; i < places.size(); ++i) places[i].x += widen;
    return buttons::winui::fit_captions_rightward(ui, places, button_captions, buttons::winui::row_button_gap,
                                                  buttons_right + widen, widest_button);
}

void tree_separator(memory::WidgetUi& ui, Point origin, const std::vector<buttons::winui::ButtonPlace>& places,
                    float lift) {
    const bool clear = places[Delete].x + places[Delete].width < separator_x - 4 && places[StartNow].x >= separator_x + 4;
    const float height = (clear ? separator_full : separator_short) - lift;
    widgets::paint_separator(ui.painter(), origin.x + separator_x, origin.y + separator_top, origin.x + separator_x,
                             origin.y + separator_top + height - 1, theme::active_palette().group_line);
}

// True for Close. Nothing is acted on while a question is open.
bool button_row(memory::WidgetUi& ui, Point origin, float lift, const std::vector<buttons::winui::ButtonPlace>& places,
                sched::SchedulerState& state, const SchedulerInputs& in, std::vector<sched::SchedulerAction>& actions) {
    const std::array<bool, 7> enabled{true,
                                      sched::delete_enabled(state),
                                      sched::start_enabled(state, in.running),
                                      sched::stop_enabled(state, in.running),
                                      true,
                                      sched::apply_enabled(state),
                                      true};
    const auto rects = buttons::winui::place_rects(places, origin.x, origin.y + buttons_top - lift,
                                                   buttons::winui::row_button_height);
    std::array<bool, 7> clicked{};
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const auto kind = enabled[i] ? widgets::ButtonKind::normal : widgets::ButtonKind::disabled;
        clicked[i] = buttons::winui::text_button(ui, rects[i], button_captions[i], kind, false).clicked && enabled[i];
    }
    if (state.new_queue_name || state.delete_question) return false;
    if (clicked[NewQueue]) sched::ask_new_queue(state);
    if (clicked[Delete]) sched::ask_delete(state);
    if (clicked[StartNow]) sched::start_now(state, actions);
    if (clicked[StopQueue]) sched::stop_now(state, actions);
    if (clicked[Help]) app::help::open_guide(app::help::scheduler_topic);
    if (clicked[ApplyButton]) sched::apply(state, actions);
    return clicked[Close];
}

}  // namespace

bool scheduler_contents(memory::WidgetUi& ui, Point origin, sched::SchedulerState& state, const SchedulerInputs& in,
                        std::vector<sched::SchedulerAction>& actions) {
    const float lift = dialogs::body_give(ui, scheduler_size.height, scheduler_give);
    const Low low{.lift = lift, .widen = lift > 0 ? dialogs::scroll_bar_room : 0};
    const widgets::MirrorScope mirror(origin.x, origin.x + scheduler_size.width + low.widen);
    // An Escape the open calendar takes closes only the calendar.
    const bool calendar_was_open = calendar_open(ui);
    icon_and_heading(ui, origin);
    queue_tree(ui, origin, state, lift);
    right_side(ui, origin, state, in, low);
    const auto places = button_layout(ui, low.widen);
    tree_separator(ui, origin, places, lift);
    const bool close = button_row(ui, origin, lift, places, state, in, actions);
    const bool modal = state.new_queue_name || state.delete_question;
    const bool escape = !calendar_was_open && !modal && memory::ui_input::escape_pressed(ui.input());
    return close || escape;
}

}  // namespace harvel::ui::scheduler
