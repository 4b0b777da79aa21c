#include "ui/memory/labels/row_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "ui/memory/labels/layout_helpers.h"

namespace harvel::ui::memory::winui {
namespace {

// The spacing before each item (0 before the first).
std::vector<float> spacings(const std::vector<FitItem>& items, float gap) {
    std::vector<float> s(items.size(), 0);
    for (std::size_t i = 1; i < items.size(); ++i) {
        const float distance = items[i].p - (items[i - 1].p + items[i - 1].c);
        s[i] = std::isnan(gap) ? distance : std::min(gap, distance);
    }
    return s;
}

std::vector<float> clamped_widths(const std::vector<FitItem>& items, float maximum) {
    std::vector<float> widths;
    for (const FitItem& item : items) widths.push_back(std::clamp(item.w, item.c, std::max(maximum, item.c)));
    return widths;
}

// The item to lose one point: the most room above its hard floor, else the
// widest still above its soft floor; the later one on ties.
std::optional<std::size_t> item_to_shrink(const std::vector<float>& widths, const std::vector<float>& hard,
                                          const std::vector<float>& soft) {
    std::optional<std::size_t> pick;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (widths[i] - hard[i] >= 1 && (!pick || widths[i] - hard[i] >= widths[*pick] - hard[*pick])) pick = i;
    }
    if (pick) return pick;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (widths[i] - soft[i] >= 1 && (!pick || widths[i] >= widths[*pick])) pick = i;
    }
    return pick;
}

}  // namespace

std::vector<Span> button_row_layout(const MeasureText& measure, float right_edge, float gap,
                                    const std::vector<ButtonRowItem>& items, float maximum) {
    std::vector<Span> spans(items.size());
    float x = right_edge + gap;
    for (std::size_t i = items.size(); i-- > 0;) {
        const float width = text::clamped_caption_width(measure, items[i].caption, items[i].minimum, maximum);
        x -= gap + width;
        spans[i] = Span{x, width};
    }
    return spans;
}

std::vector<Span> fit_row(const std::vector<FitItem>& items, float gap, float start_x, float maximum) {
    if (items.empty()) return {};
    const std::size_t n = items.size();
    const std::vector<float> s = spacings(items, gap);
    std::vector<float> widths = clamped_widths(items, maximum);
    std::vector<float> natural(n);
    std::vector<float> soft(n);
    for (std::size_t i = 0; i < n; ++i) {
        natural[i] = items[i].w;
        soft[i] = std::min(items[i].c, std::max(items[i].w, narrowest_cut_caption));
    }
    const std::vector<float> hard = line_max_widths(natural, soft);
    float spacing_sum = 0;
    for (float spacing : s) spacing_sum += spacing;
    float width_sum = 0;
    for (float width : widths) width_sum += width;
    const float available = items.back().p + items.back().c - start_x - spacing_sum;
    for (float overflow = std::ceil(width_sum - available); overflow > 0; overflow -= 1) {
        const auto pick = item_to_shrink(widths, hard, soft);
        if (!pick) break;
        widths[*pick] -= 1;
    }

    std::vector<Span> spans(n);
    float u = std::numeric_limits<float>::infinity();
    for (std::size_t i = n; i-- > 0;) {
        u = std::min(u, items[i].p + items[i].c) - widths[i];
        spans[i] = Span{u, widths[i]};
        u -= s[i];
    }
    float l = start_x;
    for (std::size_t i = 0; i < n; ++i) {
        spans[i].x = std::max(spans[i].x, l);
        l = spans[i].x + widths[i] + (i + 1 < n ? s[i + 1] : 0);
    }
    return spans;
}

}  // namespace harvel::ui::memory::winui
