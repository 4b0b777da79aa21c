// The Help windows' button rows.

#include "ui/dialogs/help/help_buttons.h"

#include <string>

#include "i18n/tr.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::dialogs::help {

// Works in two passes: the first measures the captions and sums their widths, the second lays the
// rectangles out from `right - total`. Widths of 73 and 100 with `right` 409 give a total of 182,
// so the buttons span 227 to 300 and 309 to 409.
std::vector<memory::Rect> help_button_places(const text::MeasureText& measure,
                                             std::span<const std::string_view> shown, float right, float y,
                                             float widest) {
    std::vector<float> widths;
    float total = 0;
    for (const std::string_view caption : shown) {
        widths.push_back(text::clamped_caption_width(measure, caption, help_button_least, widest));
        total += widths.back();
    }
    // The guard matters because `size() - 1` is unsigned and would wrap to a huge number for an
    // empty row.
    if (!widths.empty()) total += help_button_gap * static_cast<float>(widths.size() - 1);
    std::vector<memory::Rect> rects;
    float left = right - total;
    for (const float width : widths) {
        rects.push_back({left, y, left + width, y + help_button_height});
        left += width + help_button_gap;
    }
    return rects;
}

std::vector<memory::Rect> help_button_rects(memory::WidgetUi& ui, std::span<const std::string_view> english,
                                            float right, float y, float widest) {
    std::vector<std::string> translated;
    for (const std::string_view caption : english) translated.push_back(i18n::tr(caption));
    // These views point into `translated`, which must be complete before they are taken and must
    // outlive the measuring.
    const std::vector<std::string_view> shown(translated.begin(), translated.end());
    const text::Font font = memory::winui::body_font();
    auto rects = help_button_places([&](std::string_view text) { return ui.text_width(font, text); }, shown, right,
                                    y, widest);
    for (memory::Rect& rect : rects) {
        // The width is read before `x0` moves, since it is computed from the rectangle itself.
        const float width = rect.width();
        rect.x0 = widgets::mirrored_span_start(rect.x0, width);
        rect.x1 = rect.x0 + width;
    }
    return rects;
}

}  // namespace harvel::ui::dialogs::help
