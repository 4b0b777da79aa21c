#pragma once
// The two row layouts of captioned push buttons. `button_row_layout` puts
// the buttons against a right edge, each as wide as its translated caption
// between its minimum and the maximum. `fit_row` moves items of a designed
// row so their natural widths fit: each ends at its preferred right edge
// when there is room, never before the row's start or its predecessor's
// end plus their spacing; shrinking takes room first down to the captions'
// natural widths, and only then cuts captions, widest first.

#include <string>
#include <vector>

#include "ui/text/caption_widths.h"

namespace harvel::ui::memory::winui {

using text::MeasureText;

struct Span {
    float x = 0;
    float width = 0;
    bool operator==(const Span&) const = default;
};

struct ButtonRowItem {
    std::string caption;  // English, with its '&' mark
    float minimum = 0;
};
std::vector<Span> button_row_layout(const MeasureText& measure, float right_edge, float gap,
                                    const std::vector<ButtonRowItem>& items, float maximum);

// p: preferred left edge, c: preferred width, w: natural width.
struct FitItem {
    float p = 0;
    float c = 0;
    float w = 0;
};
inline constexpr float narrowest_cut_caption = 73;  // points
// A NaN gap takes each pair's own distance.
std::vector<Span> fit_row(const std::vector<FitItem>& items, float gap, float start_x, float maximum);

}  // namespace harvel::ui::memory::winui
