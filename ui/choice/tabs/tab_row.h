#pragma once
// The row of a tab control laid out from its labels: each tab as wide as
// its label and margins need, the wide ones squeezed to one common width
// when the row does not fit (the narrow ones keep theirs) and their labels
// cut with "...". `width_cap` is that common width on its own.

#include <span>
#include <string>
#include <vector>

#include "ui/text/caption_widths.h"

namespace harvel::ui::choice::winui {

// The largest whole c such that the widths, each cut down to c, add up to
// no more than `total`; plus infinity when they fit as they are.
float width_cap(std::span<const float> widths, float total);

struct TabRowItem {
    float x0 = 0;
    float x1 = 0;
    std::string label;  // cut to fit
    bool operator==(const TabRowItem&) const = default;
};

std::vector<TabRowItem> tab_row_layout(const text::MeasureText& measure, std::span<const std::string> labels,
                                       float start, float end, float gap, float margin);

}  // namespace harvel::ui::choice::winui
