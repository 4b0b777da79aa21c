// The once-at date field's drawing and input over the rules of
// app/scheduler/date_field.h; the calendar is date_picker.cpp's.

#include "ui/scheduler/date_field.h"

#include <array>
#include <cmath>
#include <string>

#include "platform/regional.h"
#include "ui/buttons/focus/focus_rules.h"
#include "ui/buttons/push/control_ids.h"
#include "ui/choice/combo/drop_parts.h"
#include "ui/choice/time/once_at_picker.h"
#include "ui/choice/time/time_picker.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/input/pointer_queries.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/state/store_rules.h"
#include "ui/memory/state/ui_id.h"
#include "ui/memory/state/value_kinds.h"
#include "ui/scheduler/date_picker.h"
#include "ui/scheduler/shown_rect.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/paint/fields.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::scheduler {
namespace {

namespace sched = app::scheduler;
using sched::DateSegment;

// Does two jobs: it is a part of the box's widget id, and the value of state.focused that says the
// keyboard belongs to this field and not to a time picker.
constexpr std::string_view field_id_text = sched::once_at_id;

memory::UiId box_id(memory::WidgetUi& ui) {
    return memory::with_part(buttons::winui::position_id(ui, "date-field", 0, 0), field_id_text);
}

// The shown month and the cursor are kept under ids derived from the calendar's own id, which
// itself holds the open flag.
memory::UiId month_key() { return memory::child_id(choice::scheduler::once_at_calendar_id(), "month"); }
memory::UiId cursor_key() { return memory::child_id(choice::scheduler::once_at_calendar_id(), "cursor"); }

// Points between the end of one segment's measured width and the start of the next, added after
// the last segment too.
float gap_after(DateSegment segment) {
    return segment == sched::WeekdaySegment || segment == sched::MonthSegment ? 5 : 4;
}

// A segment with the x its text starts at, before any mirroring.
struct Placed {
    DateSegment segment;
    float x;
    std::string text;
};

// The segments stand in the regional order they are drawn in, so an index into the array is not a
// DateSegment; the segment field tells which one it is.
struct Layout {
    std::array<Placed, 4> segments;
    memory::Rect box;
};

// Places the segments from 5 points inside the box and lets the box grow with them. With measured
// widths of 155 in all, the gaps add 18 and the button 20, so the box is 5 + 155 + 18 + 20 = 198
// wide; with 130 the sum is 173 and the minimum of 188 holds.
Layout lay_out(memory::WidgetUi& ui, float x, float top, float bottom, const Date& date) {
    const platform::DateOrder order = platform::regional::date_order().order;
    Layout layout;
    float at = x + 5;
    std::size_t i = 0;
    for (const DateSegment segment : sched::segment_order(order)) {
        // The array has room for four, so segment_order must not yield more.
        layout.segments[i++] = {segment, at, sched::segment_text(date, segment, order)};
        // The step forward goes by segment_measure's text, not by the text drawn, so the next
        // segment's place depends on the former alone.
        at += memory::winui::body_text_width(ui, sched::segment_measure(date, segment, order)) + gap_after(segment);
    }
    layout.box = {x, top, std::max(at + drop_button_width, x + date_field_min_width), bottom};
    return layout;
}

// Used after a typed digit has changed the date: with no month or cursor stored, the next opening
// starts from the date itself.
void forget_calendar_view(memory::WidgetUi& ui) {
    memory::remove_picker(ui.store(), choice::scheduler::once_at_calendar_id(), false);
}

// Opening stores the flag alone; once_at_calendar supplies the month and cursor on its first
// frame.
void set_open(memory::WidgetUi& ui, bool open) {
    if (open) {
        ui.store().put(choice::scheduler::once_at_calendar_id(), memory::Flag{true});
    } else {
        memory::remove_picker(ui.store(), choice::scheduler::once_at_calendar_id(), true);
    }
}

}  // namespace

void once_at_calendar(memory::WidgetUi& ui, const memory::Rect& box, Date& date, const Date& today) {
    if (!calendar_open(ui)) return;
    const memory::Rect popup{box.x0, box.y1 + 1, box.x0 + calendar_width, box.y1 + 1 + calendar_height};
    if (memory::ui_input::pointer_pressed(ui)) {
        const auto at = memory::ui_input::press_position(ui);
        // A press on the field's box is left to date_field. Were it to close the calendar here,
        // the click on the drop button that follows would find it closed and open it again.
        if (at && !memory::contains(shown_rect(popup), *at) && !memory::contains(shown_rect(box), *at)) {
            set_open(ui, false);
            return;
        }
    }
    // The page's text so far goes under the calendar, not over it.
    ui.draw_text_now();
    // With nothing stored yet the calendar opens on the date's own month with the cursor on the
    // date: 14 March gives a shown month of 1 March and a cursor on the 14th.
    Date shown_month = ui.store().get<memory::Date>(month_key()).value_or(
        memory::Date{date.year() / date.month() / std::chrono::day(1)}).value;
    Date cursor = ui.store().get<memory::Date>(cursor_key()).value_or(memory::Date{date}).value;
    const std::optional<Date> picked = date_picker(ui, popup, shown_month, cursor, date, today);
    // A pick goes before Escape, which is taken from the input only when nothing was picked.
    if (picked) {
        date = *picked;
        set_open(ui, false);
    } else if (memory::ui_input::take(ui.input(), {.key = memory::ui_input::Key::Escape})) {
        set_open(ui, false);
    } else {
        // Stored only while the calendar stays open, as date_picker may have changed both; after a
        // close they would outlive it.
        memory::put_picker_dates(ui.store(), choice::scheduler::once_at_calendar_id(), memory::Date{shown_month},
                                 memory::Date{cursor});
    }
    // The field was drawn before the calendar, so a picked date shows in it on the next frame.
    ui.request_frame_after(0);
}

memory::Rect draw_date_segment(memory::WidgetUi& ui, float x, float y, std::string_view text, bool focused,
                               bool enabled) {
    // The time picker's fields look the same.
    return choice::winui::time_field(ui, x, y, text, focused, enabled);
}

void date_field_focus(memory::WidgetUi& ui, const memory::Response& box, std::string_view id, DateFieldState& state) {
    // The time pickers' rule: their first field is the weekday's index.
    static_assert(int{sched::WeekdaySegment} == int{model::scheduler::HourField});
    choice::winui::time_picker_focus(ui, box, id, state);
}

// No stored flag counts as closed.
bool calendar_open(memory::WidgetUi& ui) {
    return ui.store().get<memory::Flag>(choice::scheduler::once_at_calendar_id()).value_or(memory::Flag{}).value;
}

// Draws the date as it was passed in and handles the input afterwards, so a change by a key or
// digit is seen on the next frame, which is asked for at the end. Layout is done in unmirrored
// points; shown_rect is applied where something is painted or hit.
memory::Rect date_field(memory::WidgetUi& ui, float x, float top, float bottom, Date& date, bool enabled,
                        DateFieldState& state) {
    const auto& palette = theme::active_palette();
    const platform::DateOrder order = platform::regional::date_order().order;
    const Layout layout = lay_out(ui, x, top, bottom, date);
    const memory::Rect& box = layout.box;
    // once_at_calendar looks only at the flag, so a field disabled while its calendar is open has
    // to clear it.
    if (!enabled && calendar_open(ui)) set_open(ui, false);
    const bool open = calendar_open(ui);

    widgets::paint_field(ui.painter(), shown_rect(box),
                         enabled ? widgets::FieldState::normal : widgets::FieldState::disabled);
    const memory::UiId field = box_id(ui);
    // Enter stays with the calendar and the dialog.
    const memory::Response response =
        memory::interact(ui, field, shown_rect(box), enabled ? memory::Sense::click_focus : memory::Sense::hover,
                         memory::Layer::body, {.enter_activates = false});
    date_field_focus(ui, response, field_id_text, state);

    const memory::Rect drop{box.x1 - drop_button_width, box.y0 + 1, box.x1 - 1, box.y1 - 1};
    if (open) widgets::fill_rect(ui.painter(), shown_rect(drop), palette.combo_arrow_pressed, 0);
    // Sets the text line by the box's height, kept to a whole offset by the floor: a height of 22
    // gives 7 + 7 = 14 below the top, 21 gives 6 + 7 = 13.
    const float text_y = box.y0 + std::floor((box.y1 - box.y0 - 8) / 2) + 7;
    const memory::Rect shown_box = shown_rect(box);
    // The arrow's x is already a mirrored one, so the side is chosen here: the button is at the
    // left end of the shown box when right to left.
    choice::winui::paint_drop_arrow(ui, right_to_left() ? shown_box.x0 + 5 : shown_box.x1 - 13, box.y0 + 8, enabled);

    const bool focused = enabled && state.focused == field_id_text;
    std::array<memory::Rect, 4> rects{};
    for (std::size_t i = 0; i < layout.segments.size(); ++i) {
        const Placed& placed = layout.segments[i];
        rects[i] = draw_date_segment(ui, placed.x, text_y, placed.text, focused && state.field == placed.segment,
                                     enabled);
    }
    if (response.focused && focused && !open) buttons::winui::paint_focus_indicator(ui, shown_rect(box), 0);
    // A disabled field registers no click areas and reads no keys, so neither the date nor the
    // state changes below.
    if (!enabled) return box;

    const memory::Response drop_click =
        memory::interact(ui, memory::with_part(field, "drop"), shown_rect(drop), memory::Sense::click);
    if (drop_click.clicked) {
        // Toggles what was open at the start of the frame, and gives the box the keyboard focus
        // either way.
        set_open(ui, !open);
        memory::ui_memory::request_focus(ui, field);
        ui.request_frame_after(0);
    }
    for (std::size_t i = 0; i < layout.segments.size(); ++i) {
        const memory::Response click =
            memory::interact(ui, memory::with_part(field, i), shown_rect(rects[i]), memory::Sense::click);
        // The press already selects the segment, without waiting for the release. Digits typed so
        // far are dropped, or they would be carried into another segment.
        if (click.pressed || click.clicked) {
            state.focused = std::string(field_id_text);
            state.field = layout.segments[i].segment;
            state.typed.clear();
            memory::ui_memory::request_focus(ui, field);
        }
    }
    // Asked again because the drop button may have just opened it; from here on the keys are left
    // for the calendar.
    if (calendar_open(ui)) return box;
    // Only this field's claim is given up: if a time picker has taken the state meanwhile, it
    // stays.
    if (memory::ui_input::pointer_pressed(ui) && state.focused == field_id_text) {
        const auto at = memory::ui_input::press_position(ui);
        if (at && !memory::contains(shown_rect(box), *at)) state.focused.reset();
    }
    if (state.focused != field_id_text) return box;
    const memory::ui_input::StepKeys keys = memory::ui_input::step_keys(ui.input(), response.hovered);
    const auto segment = static_cast<DateSegment>(state.field);
    // Right to left the segments run the other way on screen, so the arrows are swapped to move
    // the way they point. The segment stepped below was read before this move.
    if (keys.horizontal != 0) sched::move_segment(state, right_to_left() ? -keys.horizontal : keys.horizontal, order);
    date = sched::step_date(date, segment, keys.vertical);
    if (keys.character && sched::type_date_digit(date, state, static_cast<char32_t>(*keys.character))) {
        forget_calendar_view(ui);
    }
    if (keys.vertical != 0 || keys.character || keys.horizontal != 0) ui.request_frame_after(0);
    return box;
}

}  // namespace harvel::ui::scheduler
