// Breaking a translated sentence into pieces and placing them; see
// sentence_layout.h.

#include "ui/sentence/sentence_layout.h"

#include <algorithm>

#include "engine/naming/unicode_text.h"

namespace harvel::ui::sentence {

namespace {

// Blanks beside a placeholder go here, and so does a carriage return at a line's end; the space
// between pieces comes from the slot's gap.
void add_text(std::vector<SentencePiece>& pieces, std::string_view text) {
    const std::string_view trimmed = engine::trim_white_space(text);
    if (!trimmed.empty()) pieces.emplace_back(TextPiece{std::string(trimmed)});
}

// The match is exact, so "{ kb }" does not name "kb"; of two controls with one name the first
// wins.
std::optional<std::size_t> control_named(const std::vector<SentenceControl>& controls, std::string_view name) {
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].name == name) return i;
    }
    return std::nullopt;
}

// `scan` may run ahead of `text_start`, which moves only past a real field. With "kb" as the sole
// control, "use {x} and {kb}" thus gives the text "use {x} and" as one piece, then the field.
std::vector<SentencePiece> line_pieces(std::string_view line, const std::vector<SentenceControl>& controls) {
    std::vector<SentencePiece> pieces;
    std::size_t text_start = 0;  // start of the text not yet made a piece
    std::size_t scan = 0;
    while (true) {
        const std::size_t open = line.find('{', scan);
        if (open == std::string_view::npos) break;
        const std::size_t close = line.find('}', open + 1);
        if (close == std::string_view::npos) break;
        const auto control = control_named(controls, line.substr(open + 1, close - open - 1));
        if (!control) {
            // Going on just after the brace, not after its partner, still finds a field nested
            // behind it: "{a {kb}" gives "{a" and the field.
            scan = open + 1;  // not a field: the brace stays text
            continue;
        }
        add_text(pieces, line.substr(text_start, open - text_start));
        pieces.emplace_back(FieldPiece{*control});
        text_start = scan = close + 1;
    }
    add_text(pieces, line.substr(text_start));
    return pieces;
}

// Where the last laid-out line stopped. The defaults serve when there are no slots: fields 36 wide
// then start at 0 and 44.
struct EndPosition {
    float x = 0;
    float y = 0;
    float gap = 8;
};

}  // namespace

std::vector<std::vector<SentencePiece>> sentence_pieces(std::string_view text,
                                                        const std::vector<SentenceControl>& controls) {
    std::vector<std::vector<SentencePiece>> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t feed = text.find('\n', start);
        // Empty text still gives one empty line, and a line feed at the end adds another.
        lines.push_back(line_pieces(text.substr(start, feed == std::string_view::npos ? feed : feed - start),
                                    controls));
        if (feed == std::string_view::npos) break;
        start = feed + 1;
    }
    return lines;
}

SentenceLayout sentence_layout(std::string_view text, const std::vector<SentenceLine>& lines,
                               const std::vector<SentenceControl>& controls, float left,
                               const text::MeasureText& measure) {
    std::vector<std::vector<SentencePiece>> pieces = sentence_pieces(text, controls);
    // Lines beyond the slots continue the last slot's line.
    if (!lines.empty() && pieces.size() > lines.size()) {
        // The check for empty slots above keeps this index from wrapping below zero.
        std::vector<SentencePiece>& last = pieces[lines.size() - 1];
        for (std::size_t k = lines.size(); k < pieces.size(); ++k) {
            last.insert(last.end(), pieces[k].begin(), pieces[k].end());
        }
        pieces.resize(lines.size());
    }

    SentenceLayout out;
    std::vector<std::optional<Rect>> placed(controls.size());
    EndPosition end;
    // With fewer lines than slots, the remaining slots go unused.
    const std::size_t shown_lines = std::min(pieces.size(), lines.size());
    for (std::size_t k = 0; k < shown_lines; ++k) {
        const SentenceLine& slot = lines[k];
        bool first = true;
        bool first_is_text = false;
        bool field_placed = false;
        float first_end = 0;
        std::optional<float> cursor;
        for (const SentencePiece& piece : pieces[k]) {
            if (const auto* words = std::get_if<TextPiece>(&piece)) {
                const float width = measure(words->text);
                float x = slot.text_x;
                float y = slot.next_text_y;
                if (first) {
                    // Text 360 wide that should end at 266 would start at -94; with left at 6 it
                    // starts there and ends at 366.
                    if (slot.align_right) x = std::max(slot.text_x - width, left);
                    y = slot.text_y;
                    first_end = x + width;
                    first_is_text = true;
                } else {
                    x = cursor.value_or(slot.text_x);
                }
                out.runs.push_back({x, y, words->text});
                cursor = x + width + slot.gap;
            } else {
                const std::size_t c = std::get<FieldPiece>(piece).control;
                float x = cursor.value_or(slot.control_x);
                // The line's first field keeps its column unless the opening text reaches it: text
                // ending at 366 pushes a field from 275 to 369. Later fields follow the cursor.
                if (!field_placed) x = first_is_text ? std::max(slot.control_x, first_end + 3) : slot.control_x;
                // A placeholder used twice keeps its first place, since each control has one rect;
                // the repeat just moves the cursor on.
                if (!placed[c]) {
                    placed[c] = Rect{x, slot.control_y, x + controls[c].width, slot.control_y + controls[c].height};
                }
                cursor = x + controls[c].width + slot.gap;
                field_placed = true;
            }
            first = false;
        }
        // Each line overwrites this, so the last one shown counts; if it is empty, the position is
        // its field column.
        end = EndPosition{cursor.value_or(slot.control_x), slot.control_y, slot.gap};
    }
    // A field whose placeholder the translation dropped is never lost.
    for (std::size_t c = 0; c < controls.size(); ++c) {
        if (!placed[c]) {
            // Text ending at 381 with a gap of 11 puts a dropped field at 392; further ones line
            // up after it.
            placed[c] = Rect{end.x, end.y, end.x + controls[c].width, end.y + controls[c].height};
            end.x += controls[c].width + end.gap;
        }
        // Pushed in control order, not in the template's, so callers can match rects to controls
        // by index.
        out.fields.push_back(*placed[c]);
    }
    return out;
}

}  // namespace harvel::ui::sentence
