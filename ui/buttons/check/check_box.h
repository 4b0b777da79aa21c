#pragma once
// The two-state controls: a check box that flips the caller's flag, a
// radio button that reports a click (the caller moves the choice), and the
// check cell of a table row. Each is a 13-point mark with its translated
// label 3 points after it (before it, right to left), cut with "..." to
// the room left; Space flips a focused box, Enter stays with the dialog.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/memory/interaction/area.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::buttons::winui {

using memory::Response;
using memory::WidgetUi;
using widgets::Rect;

inline constexpr float check_label_offset = 16;  // from the box's left edge to its label

struct FittedLabel {
    std::string text;
    bool cut = false;
};
// Cut to end 6 points before the clip's right edge, or 5 before `limit`.
FittedLabel fit_label(WidgetUi& ui, float x, std::string_view label, std::optional<float> limit);

Response check_box(WidgetUi& ui, bool& checked, float x, float y, std::string_view english, bool enabled,
                   std::optional<float> limit = std::nullopt);
Response radio_button(WidgetUi& ui, bool chosen, float x, float y, std::string_view english, bool enabled,
                      std::optional<float> limit = std::nullopt);

using RowKey = std::array<std::uint64_t, 3>;
// Clicks within 2 points around the box flip the flag; never focused.
bool row_check(WidgetUi& ui, const widgets::Painter& painter, float x, float y, bool& checked,
               std::string_view reader_text, const RowKey& key);

}  // namespace harvel::ui::buttons::winui
