#pragma once
// The regional formats as the settings store them: the date order by name
// ("dmy", "mdy", "ymd") and the record's four keys. A key the stored record
// lacks keeps the value its target already holds, which the settings' own
// default takes from the system's conventions when it is built.

#include <array>
#include <string_view>
#include <tuple>

#include "json/choice_sink.h"
#include "json/record_sink.h"
#include "platform/regional.h"

namespace harvel::json {

template <>
struct ChoiceNames<platform::DateOrder> {
    static constexpr std::array<std::string_view, 3> names{"dmy", "mdy", "ymd"};
    static constexpr std::string_view expected = "variant identifier";
};

template <>
struct RecordFields<platform::Regional> {
    using R = platform::Regional;
    static constexpr std::string_view name = "Regional";
    static constexpr std::tuple fields{field<&R::custom>("custom"), field<&R::order>("order"),
                                       field<&R::clock24>("clock24"), field<&R::week_start>("week_start")};
};

}  // namespace harvel::json
