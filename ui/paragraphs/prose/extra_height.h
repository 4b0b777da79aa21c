#pragma once
// How much taller than its design a dialog's body needs to be, kept under
// ("grow", dialog key): the dialog adds it to its height from the next
// frame on. Measured bodies and headlines give a height, question dialogs
// their wrapped lines. A new frame is asked for only when the value
// changes, so a body that measures the same every frame costs none.

#include <string_view>

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::paragraphs {

// Points per line beyond the expected ones.
inline constexpr float extra_line_height = 13;

// Stores max(height, 0) rounded up to a whole point.
void remember_extra_height(memory::WidgetUi& ui, std::string_view key, float height);
// (lines − expected) × 13 points, none for lines ≤ expected.
void remember_extra_lines(memory::WidgetUi& ui, std::string_view key, std::size_t lines, std::size_t expected);

}  // namespace harvel::ui::paragraphs
