// The time picker's keyboard and step rules over a time of day.

#include "model/schedule/time_picker_values.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>

#include "i18n/tr.h"

namespace harvel::model::scheduler {

std::uint8_t last_time_field(bool clock24) { return clock24 ? SecondField : HalfDayField; }

void move_time_field(TimePickerState& state, int delta, bool clock24) {
    state.field = static_cast<std::uint8_t>(std::clamp(int{state.field} + delta, 0, int{last_time_field(clock24)}));
    state.typed.clear();
}

void step_time(TimeOfDay& time, std::uint8_t field, int step) {
    if (step == 0) return;
    const auto wrap = [step](std::uint8_t value, int modulus) {
        return static_cast<std::uint8_t>(((int{value} + step) % modulus + modulus) % modulus);
    };
    switch (field) {
        case HourField: time[0] = wrap(time[0], 24); break;
        case MinuteField: time[1] = wrap(time[1], 60); break;
        case SecondField: time[2] = wrap(time[2], 60); break;
        default: time[0] = static_cast<std::uint8_t>((time[0] + 12) % 24); break;
    }
}

void type_time_character(TimeOfDay& time, TimePickerState& state, char32_t typed, bool clock24) {
    if (state.field == HalfDayField) {
        if (clock24) return;
        if ((typed == U'p' || typed == U'P') && time[0] < 12) time[0] = static_cast<std::uint8_t>(time[0] + 12);
        if ((typed == U'a' || typed == U'A') && time[0] >= 12) time[0] = static_cast<std::uint8_t>(time[0] - 12);
        return;
    }
    if (typed < U'0' || typed > U'9') return;
    const bool had_digit = !state.typed.empty();
    state.typed.push_back(static_cast<char>(typed));
    int number = 0;
    const auto read = std::from_chars(state.typed.data(), state.typed.data() + state.typed.size(), number);
    if (read.ec != std::errc{}) number = static_cast<int>(typed - U'0');
    if (state.field == HourField) {
        if (clock24) {
            time[0] = static_cast<std::uint8_t>(std::min(number, 23));
        } else {
            int hour = std::clamp(number, 1, 12);
            if (hour == 12) hour = 0;
            time[0] = static_cast<std::uint8_t>(hour + (time[0] >= 12 ? 12 : 0));
        }
    } else {
        time[state.field] = static_cast<std::uint8_t>(std::min(number, 59));
    }
    if (had_digit) move_time_field(state, +1, clock24);
}

std::string half_day_label(std::uint8_t hour) { return hour >= 12 ? i18n::tr("PM") : i18n::tr("AM"); }

std::string hour_field_text(std::uint8_t hour, bool clock24) {
    if (clock24) return two_digit_text(hour);
    const int twelve = hour % 12 == 0 ? 12 : hour % 12;
    return std::to_string(twelve);
}

std::string two_digit_text(std::uint8_t value) {
    char text[4];
    std::snprintf(text, sizeof text, "%02u", unsigned{value} % 100);
    return text;
}

}  // namespace harvel::model::scheduler
