/*
 * Turns a measured height or a line count into a dialog's extra height and stores it, asking for
 * another frame only on a change.
 */
#include "ui/paragraphs/prose/extra_height.h"

#include <algorithm>
#include <cmath>

#include "ui/memory/widget_ui.h"

namespace harvel::ui::paragraphs {
namespace {

void keep_grow(memory::WidgetUi& ui, std::string_view key, float value) {
    const memory::UiId id = memory::pair_id("grow", key);
    // A missing entry counts as 0, so a dialog that never needed to grow stores nothing.
    const auto old = ui.store().get<memory::Number>(id);
    // A NaN kept there differs from everything.
    if (old.value_or(memory::Number{0}).value == value) return;
    ui.store().put(id, memory::Number{value});
    ui.request_frame_after(0);
}

}  // namespace

void remember_extra_height(memory::WidgetUi& ui, std::string_view key, float height) {
    // NaN becomes 0 here, as every height below 0 does.
    keep_grow(ui, key, std::ceil(std::max(height, 0.0f)));
}

void remember_extra_lines(memory::WidgetUi& ui, std::string_view key, std::size_t lines, std::size_t expected) {
    // The comparison guards the unsigned subtraction from wrapping; 5 lines where 3 were expected
    // give 26.
    const float extra = lines > expected ? static_cast<float>(lines - expected) * extra_line_height : 0.0f;
    keep_grow(ui, key, extra);
}

}  // namespace harvel::ui::paragraphs
