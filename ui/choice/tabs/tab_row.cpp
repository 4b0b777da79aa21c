/*
 * Computes the spans and cut labels of a row of tabs. tab_row_layout measures the labels, asks
 * width_cap for the common limit and places the tabs from left to right.
 */
#include "ui/choice/tabs/tab_row.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/memory/labels/elide.h"

namespace harvel::ui::choice::winui {

float width_cap(std::span<const float> widths, float total) {
    constexpr float unlimited = std::numeric_limits<float>::infinity();
    std::vector<float> sorted(widths.begin(), widths.end());
    std::sort(sorted.begin(), sorted.end());
    float sum = 0;
    float left = static_cast<float>(sorted.size());
    for (const float width : sorted) {
        // Asks whether all remaining widths could equal this one. For 30, 50 and 100 in 140, 90
        // and then 130 fit, but 80 + 100 does not, so the cap is 140 − 80 = 60.
        if (total < width * left + sum) return std::floor((total - sum) / left);
        sum += width;
        left -= 1;
    }
    return unlimited;
}

std::vector<TabRowItem> tab_row_layout(const text::MeasureText& measure, std::span<const std::string> labels,
                                       float start, float end, float gap, float margin) {
    std::vector<float> widths;
    widths.reserve(labels.size());
    for (const std::string& label : labels) widths.push_back(std::ceil(measure(label)) + 2 * margin);
    const float n = static_cast<float>(labels.size());
    // The gaps are taken off first. When everything fits, the cap is infinite and each tab keeps
    // its own width.
    const float cap = width_cap(widths, (end - start) - (n - 1) * gap);
    std::vector<TabRowItem> items;
    float x = start;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const float width = std::isnan(cap) ? widths[i] : std::min(widths[i], cap);
        items.push_back(TabRowItem{x, x + width, memory::winui::elide(measure, labels[i], width - 2 * margin)});
        x += width + gap;
    }
    return items;
}

}  // namespace harvel::ui::choice::winui
