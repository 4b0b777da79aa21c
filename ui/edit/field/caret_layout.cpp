/*
 * Turns a shaped line's glyph clusters into one span per character and answers caret and pointer
 * questions from those spans. They are kept in text order, while their x positions follow the
 * order on screen, so char_at and hit search from the first span on instead of bisecting by x.
 */
#include "ui/edit/field/caret_layout.h"

#include <algorithm>
#include <map>
#include <optional>

namespace harvel::ui::edit {

CaretLayout::CaretLayout(const text::LaidOutLine& line, std::size_t count, bool rtl)
    : spans_(count), width_(line.width()), rtl_(rtl) {
    if (count == 0) return;
    const float k = 1.0f / line.pixels_per_point;
    // Each cluster's pen span and direction, by its first character.
    struct Cluster {
        float left = 0, right = 0;
        bool rtl = false;
        bool seen = false;
    };
    // The map sorts clusters by first character, whatever order the glyphs come in; the loop below
    // needs that to find where each cluster ends.
    std::map<std::size_t, Cluster> clusters;
    for (const text::PlacedGlyph& glyph : line.glyphs) {
        // Limited to the last character, so that a cluster number past the text cannot lead to a
        // write outside spans_.
        Cluster& c = clusters[std::min<std::size_t>(glyph.cluster, count - 1)];
        if (!c.seen) {
            c = Cluster{glyph.pen_left, glyph.pen_right, glyph.rtl, true};
        } else {
            c.left = std::min(c.left, glyph.pen_left);
            c.right = std::max(c.right, glyph.pen_right);
        }
    }
    if (clusters.empty()) {
        for (auto& span : spans_) span = CharSpan{0, 0, rtl};
        return;
    }
    // Characters before the first cluster (ignorables) join it.
    if (clusters.begin()->first != 0) {
        // Without the move to key 0 these characters would keep empty spans at x = 0. If the first
        // cluster starts at 2, characters 0 and 1 now share its width.
        const Cluster first = clusters.begin()->second;
        clusters.erase(clusters.begin());
        clusters[0] = first;
    }
    for (auto it = clusters.begin(); it != clusters.end(); ++it) {
        const auto next = std::next(it);
        const std::size_t start = it->first;
        const std::size_t end = next == clusters.end() ? count : next->first;
        const std::size_t n = end - start;
        // n is at least 1, as the keys are distinct and below count. A cluster of characters 3 and
        // 4 from 10 to 22 has a step of 6: left to right, 3 gets 10 to 16 and 4 gets 16 to 22;
        // right to left, they swap.
        const float step = (it->second.right - it->second.left) / static_cast<float>(n);
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t at = it->second.rtl ? n - 1 - i : i;
            const float left = it->second.left + step * static_cast<float>(i);
            spans_[start + at] = CharSpan{left * k, (left + step) * k, it->second.rtl};
        }
    }
}

CaretLayout::CaretLayout(std::vector<CharSpan> spans, float width, bool rtl)
    : spans_(std::move(spans)), width_(width), rtl_(rtl) {}

float CaretLayout::caret_x(std::size_t index) const {
    if (spans_.empty()) return rtl_ ? width_ : 0;
    if (index < spans_.size()) return spans_[index].rtl ? spans_[index].right : spans_[index].left;
    const CharSpan& last = spans_.back();
    return last.rtl ? last.left : last.right;
}

std::optional<std::size_t> CaretLayout::char_at(float x) const {
    for (std::size_t i = 0; i < spans_.size(); ++i)
        if (x >= spans_[i].left && x < spans_[i].right) return i;
    return std::nullopt;
}

std::size_t CaretLayout::hit(float x) const {
    if (spans_.empty()) return 0;
    if (const auto i = char_at(x)) {
        const CharSpan& s = spans_[*i];
        const bool before_middle = x < (s.left + s.right) / 2;
        // For a span from 10 to 20, x = 12 gives the index before the character when it runs left
        // to right, and the one after it when it runs right to left.
        return before_middle != s.rtl ? *i : *i + 1;
    }
    // Outside every character: the one visually nearest decides.
    std::size_t nearest = 0;
    float best = -1;
    for (std::size_t i = 0; i < spans_.size(); ++i) {
        const float distance = x < spans_[i].left ? spans_[i].left - x : x - spans_[i].right;
        // A negative best means that nothing has been measured yet; on a tie the earlier character
        // stays.
        if (best < 0 || distance < best) {
            best = distance;
            nearest = i;
        }
    }
    const CharSpan& s = spans_[nearest];
    const bool left_of = x < s.left;
    return left_of != s.rtl ? nearest : nearest + 1;
}

}  // namespace harvel::ui::edit
