#pragma once
// Where a field's caret and selection stand: the caret (primary) and the
// anchor (secondary) as character indices counted in Unicode scalar
// values, the caret's prefer-next-row flag, and the horizontal position
// kept for moves between rows. The selection lies between the two.

#include <algorithm>
#include <cstddef>
#include <optional>

namespace harvel::ui::edit {

struct CursorRange {
    std::size_t caret = 0;
    std::size_t anchor = 0;
    bool prefer_next_row = false;
    std::optional<float> horizontal;

    bool operator==(const CursorRange&) const = default;
    static CursorRange at(std::size_t index) { return CursorRange{index, index, false, std::nullopt}; }
    bool empty() const { return caret == anchor; }
    std::size_t low() const { return std::min(caret, anchor); }
    std::size_t high() const { return std::max(caret, anchor); }
    // Both ends limited to `count` characters (the caller shortened the text).
    CursorRange limited(std::size_t count) const {
        CursorRange out = *this;
        out.caret = std::min(caret, count);
        out.anchor = std::min(anchor, count);
        return out;
    }
};

}  // namespace harvel::ui::edit
