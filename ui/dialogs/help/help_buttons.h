#pragma once
// The Help windows' button rows: right-aligned, ending at a given x, 9
// points apart, each as wide as its translated caption needs between 73
// points and a widest width, 21 high; mirrored through the active frame.

#include <span>
#include <string_view>
#include <vector>

#include "ui/memory/interaction/area.h"
#include "ui/text/caption_widths.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::dialogs::help {

inline constexpr float help_button_gap = 9;
inline constexpr float help_button_least = 73;
inline constexpr float help_button_height = 21;

// The rectangles in caption order, in left-to-right terms (not mirrored).
std::vector<memory::Rect> help_button_places(const text::MeasureText& measure,
                                             std::span<const std::string_view> shown, float right, float y,
                                             float widest);
// The same for English captions, translated and measured in the body
// font, mirrored where they are seen.
std::vector<memory::Rect> help_button_rects(memory::WidgetUi& ui, std::span<const std::string_view> english,
                                            float right, float y, float widest);

}  // namespace harvel::ui::dialogs::help
