// The time picker's drawing and input over the picker's rules in
// model/schedule/time_picker_values.h.

#include "ui/choice/time/time_picker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "i18n/ui_numbers.h"
#include "platform/regional.h"
#include "ui/buttons/focus/focus_rules.h"
#include "ui/buttons/push/control_ids.h"
#include "ui/choice/number/number_box.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/input/pointer_queries.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/state/ui_id.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/fields.h"

namespace harvel::ui::choice::winui {
namespace {

namespace sched = model::scheduler;

constexpr float arrows_width = 18;

bool right_to_left() { return widgets::mirror_span().has_value(); }

// The window's picker of that id.
memory::UiId box_id(memory::WidgetUi& ui, std::string_view id) {
    // The position is fixed at 0, 0, so the key rests on `id` and not on where the box stands. Two
    // pickers in one window need different ids, or they would share focus and clicks.
    return memory::with_part(buttons::winui::position_id(ui, "time-picker", 0, 0), id);
}

memory::UiId field_id(memory::WidgetUi& ui, std::string_view id, std::size_t field) {
    return memory::with_part(memory::with_part(box_id(ui, id), "time-field"), field);
}

// A rectangle given in left-to-right terms, as the mirror frame shows it.
memory::Rect shown(const memory::Rect& rect) {
    // The edges swap as they are mirrored, which keeps x0 below x1: with a sum of 620, 20 to 120
    // becomes 500 to 600.
    const auto sum = widgets::mirror_span();
    if (!sum) return rect;
    return {*sum - rect.x1, rect.y0, *sum - rect.x0, rect.y1};
}

bool is_focused_picker(const TimePickerState& state, std::string_view id) { return state.focused == id; }

void focus_picker(TimePickerState& state, std::string_view id, std::uint8_t field) {
    state.focused = std::string(id);
    state.field = field;
    // Digits typed so far belong to the field they were typed in, so even selecting the same field
    // again starts a new number.
    state.typed.clear();
}

}  // namespace

float time_picker_extra(memory::WidgetUi& ui, std::uint8_t hour, bool clock24) {
    if (clock24) return 0;
    const float widest = std::max(memory::winui::body_text_width(ui, "AM"), memory::winui::body_text_width(ui, "PM"));
    // Only the label of the half day shown is measured, so the width can change between AM and PM.
    // With 16 for the wider English label, a label of 20.3 gives ceil(4.3) = 5, and one of 12
    // gives 0: the box never shrinks.
    return std::max(0.0F, std::ceil(memory::winui::body_text_width(ui, sched::half_day_label(hour)) - widest));
}

memory::Rect time_picker_box(memory::WidgetUi& ui, const memory::Rect& rect, std::uint8_t hour, bool clock24) {
    memory::Rect box = rect;
    box.x1 += time_picker_extra(ui, hour, clock24);
    return box;
}

// The rectangle returned is still in left-to-right terms, so callers pass it through shown()
// before testing clicks. Being disabled wins over being selected: no fill, and the disabled
// colour.
memory::Rect time_field(memory::WidgetUi& ui, float x, float y, std::string_view text, bool selected, bool enabled) {
    const auto& palette = theme::active_palette();
    const float width = memory::winui::body_text_width(ui, text);
    const memory::Rect area{x - 1, y - 11, x + width + 1, y + 3};
    if (selected && enabled) widgets::fill_rect(ui.painter(), shown(area), palette.selection, 0);
    const theme::Colour colour = !enabled ? palette.text_disabled : selected ? palette.selection_text : palette.text;
    memory::winui::label(ui, x, y, text, colour);
    return area;
}

// Draws first and changes `time` last, so a frame shows the value it began with. Focus is settled
// before the fields are drawn, and the arrows' step is kept until the keys have been read.
void time_picker(memory::WidgetUi& ui, const memory::Rect& rect, TimeOfDay& time, bool enabled, std::string_view id,
                 TimePickerState& state) {
    const bool clock24 = platform::regional::date_order().clock24;
    const auto& palette = theme::active_palette();
    // The box grows at its end: to the right, or to the left when mirrored
    // (the same rectangle in left-to-right terms).
    const memory::Rect box = time_picker_box(ui, rect, time[0], clock24);
    const memory::UiId picker = box_id(ui, id);
    widgets::paint_field(ui.painter(), shown(box), enabled ? widgets::FieldState::normal : widgets::FieldState::disabled);
    // A disabled box only senses hovering, so it can't take the keyboard focus.
    const memory::Response response =
        memory::interact(ui, picker, shown(box), enabled ? memory::Sense::click_focus : memory::Sense::hover);
    time_picker_focus(ui, response, id, state);

    const memory::Rect arrows{box.x1 - 19, box.y0 + 1, box.x1 - 1, box.y1 - 1};
    int step = up_down(ui, shown(arrows), enabled, std::string(id) + "-arrows");
    if (step != 0 && enabled) {
        // Arrows pressed on a picker without focus step its hour; a focused one keeps its selected
        // field. The focus request then brings the keys to the box as well.
        if (!is_focused_picker(state, id)) focus_picker(state, id, sched::HourField);
        memory::ui_memory::request_focus(ui, picker);
    }

    // Measured in the interface's own digits, since the places of all later fields are built on
    // this width.
    const float w00 = memory::winui::body_text_width(ui, i18n::ui_digits("00"));
    const float wcolon = memory::winui::body_text_width(ui, ":");
    const float wspace = memory::winui::body_text_width(ui, " ");
    const float x0 = box.x0 + 4;
    const float y = box.y0 + std::floor((box.y1 - box.y0 - 8) / 2) + 7;
    const bool focused = enabled && is_focused_picker(state, id);
    const auto selected = [&](std::uint8_t field) { return focused && state.field == field; };

    const std::string hour = i18n::ui_digits(sched::hour_field_text(time[0], clock24));
    // The hour is set against the colon, so a lone "9" starts further right and the minutes stay
    // put when it becomes "10".
    const float hour_x = x0 + w00 - memory::winui::body_text_width(ui, hour);
    const float minute_x = x0 + w00 + wcolon;
    const float second_x = minute_x + w00 + wcolon;
    const theme::Colour colon = enabled ? palette.text : palette.text_disabled;
    std::array<memory::Rect, 4> fields{};
    fields[0] = time_field(ui, hour_x, y, hour, selected(sched::HourField), enabled);
    memory::winui::label(ui, x0 + w00, y, ":", colon);
    const std::string minute = i18n::ui_digits(sched::two_digit_text(time[1]));
    const std::string second = i18n::ui_digits(sched::two_digit_text(time[2]));
    fields[1] = time_field(ui, minute_x, y, minute, selected(sched::MinuteField), enabled);
    memory::winui::label(ui, minute_x + w00, y, ":", colon);
    fields[2] = time_field(ui, second_x, y, second, selected(sched::SecondField), enabled);
    // With 24 hours the fourth rectangle stays empty and is left out of the click loop.
    const std::size_t field_count = clock24 ? 3 : 4;
    if (!clock24) {
        fields[3] = time_field(ui, second_x + w00 + wspace, y, sched::half_day_label(time[0]),
                               selected(sched::HalfDayField), enabled);
    }
    if (response.focused && focused) buttons::winui::paint_focus_indicator(ui, shown(box), 0);
    // A disabled picker is fully drawn by now; everything below takes input.
    if (!enabled) return;

    for (std::size_t i = 0; i < field_count; ++i) {
        const memory::Response click = memory::interact(ui, field_id(ui, id, i), shown(fields[i]), memory::Sense::click);
        if (click.pressed || click.clicked) {
            // The index doubles as the field's number, so the rectangles must keep the order hour,
            // minute, second, half day. The focus goes to the box and not to the field, as the
            // keys are taken there.
            focus_picker(state, id, static_cast<std::uint8_t>(i));
            memory::ui_memory::request_focus(ui, picker);
        }
    }
    if (memory::ui_input::pointer_pressed(ui) && is_focused_picker(state, id)) {
        const auto at = memory::ui_input::press_position(ui);
        // Clears the state only while it names this picker. A press on another picker thus works
        // in either drawing order: the one left lets go first, or finds the state already taken
        // and leaves it alone.
        if (at && !memory::contains(shown(box), *at)) state.focused.reset();
    }
    if (!is_focused_picker(state, id)) return;
    const memory::ui_input::StepKeys keys = memory::ui_input::step_keys(ui.input(), response.hovered);
    // The arrows win over the keys and the wheel, so a frame makes one step from one source.
    if (step == 0) step = keys.vertical;
    // Right and Left follow the screen: mirrored, Right moves back.
    if (keys.horizontal != 0) sched::move_time_field(state, right_to_left() ? -keys.horizontal : keys.horizontal, clock24);
    sched::step_time(time, state.field, step);
    if (keys.character) sched::type_time_character(time, state, static_cast<char32_t>(*keys.character), clock24);
    // The fields above were drawn with the old values, so another frame is needed to show the
    // change.
    if (step != 0 || keys.character || keys.horizontal != 0) ui.request_frame_after(0);
}

// Leaves the selected field alone when the focus arrives at a picker already chosen, as after a
// click on its minutes. Focus that arrives any other way, such as by Tab, starts at the hour.
void time_picker_focus(memory::WidgetUi& ui, const memory::Response& box, std::string_view id, TimePickerState& state) {
    const bool mine = is_focused_picker(state, id);
    if (mine && box.focused) {
        buttons::winui::track_focus(ui, box, true, true, false);
    } else if (mine && box.lost_focus) {
        // The box may hold the focus again by now, because a click on a field or the arrows asked
        // for it back; the picker is forgotten only if it does not.
        if (!memory::ui_memory::has_focus(box.id)) state.focused.reset();
    } else if (!mine && box.gained_focus) {
        focus_picker(state, id, sched::HourField);
    }
}

}  // namespace harvel::ui::choice::winui
