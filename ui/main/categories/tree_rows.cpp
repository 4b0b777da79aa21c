/*
 * Works out the tree's sizes without drawing: the widest row gives the content width, tree_bars
 * turns that into bars and visible space, and clamp_tree_offsets needs those bars to limit the
 * scroll. The same row count and width must go to both.
 */
#include "ui/main/categories/tree_rows.h"

#include <algorithm>
#include <cmath>

#include "i18n/tr.h"
#include "ui/main/chrome/captions.h"

namespace harvel::ui::chrome {
namespace {

float count_width(const TreeRow& row, const text::MeasureText& measure) {
    return row.has_count ? measure(count_text(row.count)) : 0;
}

}  // namespace

float tree_label_offset(std::uint8_t level) { return level == 0 ? 51 : 70; }

float tree_content_width(std::span<const TreeRow> rows, const text::MeasureText& measure) {
    float widest = 0;
    for (const TreeRow& row : rows) {
        // The translated label is measured, so the width changes with the language.
        float width = tree_label_offset(row.level) + measure(i18n::tr(row.label)) + 5;
        if (row.has_count) width += count_width(row, measure) + 5;
        widest = std::max(widest, width);
    }
    return std::ceil(widest);
}

TreeBars tree_bars(float content_width, std::size_t rows, float view_width, float view_height) {
    const float content_height = static_cast<float>(rows) * tree_row_height;
    TreeBars bars;
    // Each bar takes room from the other direction, so the second pass lets a vertical bar found
    // in the first call for a horizontal one.
    for (int pass = 0; pass < 2; ++pass) {
        bars.horizontal = content_width > view_width - (bars.vertical ? tree_bar_width : 0);
        bars.vertical = content_height > view_height - (bars.horizontal ? tree_bar_width : 0);
    }
    const float high = view_height - (bars.horizontal ? tree_bar_width : 0);
    bars.rows_shown = std::max(1.0f, std::floor(high / tree_row_height));
    bars.visible_width = view_width - (bars.vertical ? tree_bar_width : 0);
    return bars;
}

TreeOffsets clamp_tree_offsets(TreeOffsets offsets, std::size_t rows, float content_width, const TreeBars& bars) {
    const float last_row = std::max(static_cast<float>(rows) - bars.rows_shown, 0.0f);
    const float last_point = std::max(content_width - bars.visible_width, 0.0f);
    // NaN becomes 0 first, because std::clamp would let it through.
    const auto clamp = [](float v, float high) { return std::round(std::clamp(std::isnan(v) ? 0 : v, 0.0f, high)); };
    return {.rows = clamp(offsets.rows, last_row), .points = clamp(offsets.points, last_point)};
}

}  // namespace harvel::ui::chrome
