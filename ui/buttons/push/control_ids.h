#pragma once
// The ids of the kit's controls: a push button, check box or radio button
// is known by its window, its kind word and its top-left corner cut to
// whole points, so one that moves between frames is a new control (it
// loses the focus and the press). Icon buttons and row checks are known by
// values their callers pass.

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "ui/memory/state/ui_id.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::buttons::winui {

// Toward zero, saturating at the signed 32-bit range; NaN counts as 0.
std::int32_t whole_edge(float v);

memory::UiId position_id(memory::WidgetUi& ui, std::string_view kind, float left, float top);
memory::UiId keyed_id(memory::WidgetUi& ui, std::string_view kind, std::initializer_list<std::uint64_t> key);

}  // namespace harvel::ui::buttons::winui
