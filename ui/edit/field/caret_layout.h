#pragma once
// Where the characters of one shaped line lie, for carets, selections and
// pointer hits: each character's span in points from the line's left edge
// and its run's direction, taken from the glyph clusters of our text
// engine's layout (a ligature's width is shared among its characters). A
// caret stands at its character's leading edge (the right edge in a
// right-to-left run), and after the last character at that one's trailing
// edge, so a caret moves logically through mixed-direction text.

#include <cstddef>
#include <optional>
#include <vector>

#include "ui/text/line_layout.h"

namespace harvel::ui::edit {

struct CharSpan {
    float left = 0;  // points from the line's left edge
    float right = 0;
    bool rtl = false;
};

class CaretLayout {
public:
    CaretLayout() = default;
    // `count` characters laid out as `line`; `rtl` is the paragraph's way.
    CaretLayout(const text::LaidOutLine& line, std::size_t count, bool rtl);
    // Spans given directly (tests, and rows made by other means).
    CaretLayout(std::vector<CharSpan> spans, float width, bool rtl);

    std::size_t count() const { return spans_.size(); }
    float width() const { return width_; }
    const CharSpan& span(std::size_t index) const { return spans_[index]; }
    // The caret's x before character `index` (0 to count).
    float caret_x(std::size_t index) const;
    // The caret index nearest to x.
    std::size_t hit(float x) const;
    // The character under x, when one lies there.
    std::optional<std::size_t> char_at(float x) const;

private:
    std::vector<CharSpan> spans_;
    float width_ = 0;
    bool rtl_ = false;
};

}  // namespace harvel::ui::edit
