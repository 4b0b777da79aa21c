/*
 * Builds control ids by starting from the kind word and the window key and mixing in further
 * parts, either corner coordinates or the caller's values.
 */
#include "ui/buttons/push/control_ids.h"

#include <cmath>
#include <limits>

#include "ui/memory/widget_ui.h"

namespace harvel::ui::buttons::winui {

std::int32_t whole_edge(float v) {
    if (std::isnan(v)) return 0;
    constexpr auto low = std::numeric_limits<std::int32_t>::min();
    constexpr auto high = std::numeric_limits<std::int32_t>::max();
    // The limits are tested before the cast because converting a float outside the integer's range
    // is undefined. The upper limit rounds up to 2^31 as a float, hence >=.
    if (v <= static_cast<float>(low)) return low;
    if (v >= static_cast<float>(high)) return high;
    return static_cast<std::int32_t>(std::trunc(v));
}

// Corners at 12.2 and 12.7 both cut to 12 and give the same id.
memory::UiId position_id(memory::WidgetUi& ui, std::string_view kind, float left, float top) {
    memory::UiId id = memory::with_part(memory::pair_id(kind, ui.window_key()),
                                        static_cast<std::uint64_t>(static_cast<std::int64_t>(whole_edge(left))));
    return memory::with_part(id, static_cast<std::uint64_t>(static_cast<std::int64_t>(whole_edge(top))));
}

memory::UiId keyed_id(memory::WidgetUi& ui, std::string_view kind, std::initializer_list<std::uint64_t> key) {
    memory::UiId id = memory::pair_id(kind, ui.window_key());
    for (const std::uint64_t part : key) id = memory::with_part(id, part);
    return id;
}

}  // namespace harvel::ui::buttons::winui
