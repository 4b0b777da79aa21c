#pragma once
// What the scheduler's time picker does to a time of day, apart from its
// drawing: the field a key moves to, a step of the arrows or the wheel,
// and digits and AM/PM letters typed on a field. One state is shared by
// all pickers of a window, so only one of them takes typed digits.

#include <cstdint>
#include <optional>
#include <string>

#include "model/records/queue.h"

namespace harvel::model::scheduler {

enum TimeField : std::uint8_t { HourField = 0, MinuteField = 1, SecondField = 2, HalfDayField = 3 };

struct TimePickerState {
    std::string typed;                   // at most two digits at a time
    std::optional<std::string> focused;  // the id of the picker with keyboard focus
    std::uint8_t field = HourField;

    bool operator==(const TimePickerState&) const = default;
};

// The last field: the seconds with the 24-hour clock, AM/PM with 12 hours.
std::uint8_t last_time_field(bool clock24);

// Right (+1) or Left (-1): the selected field moves, clamped, and the typed
// digits are dropped.
void move_time_field(TimePickerState& state, int delta, bool clock24);

// A step of +1 or -1 on a field; the hours wrap at 24, minutes and seconds
// at 60, and any step on AM/PM moves the hour by twelve.
void step_time(TimeOfDay& time, std::uint8_t field, int step);

// A letter or digit typed on the selected field: "a"/"p" on AM/PM, digits
// on the others; the second digit of a field moves on to the next one.
void type_time_character(TimeOfDay& time, TimePickerState& state, char32_t typed, bool clock24);

// "AM" or "PM", translated, for the hour.
std::string half_day_label(std::uint8_t hour);

// The hour as the picker shows it: two digits with 24 hours, 1 to 12
// without a leading zero with 12.
std::string hour_field_text(std::uint8_t hour, bool clock24);
// A minute or second: always two digits.
std::string two_digit_text(std::uint8_t value);

}  // namespace harvel::model::scheduler
