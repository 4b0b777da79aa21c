#pragma once
// The line breaking every wrapped text of the kit shares: words kept whole
// while a space allows a break, an over-long word cut between grapheme
// clusters (moved back to the last space when the cut falls inside a
// Latin word), CJK text breaking between any two characters without
// putting a closing mark at a line's start; the balanced two-line split of
// captions; and the unwrapping of translated paragraphs, whose catalogue
// rows are hard-wrapped.

#include <string>
#include <string_view>
#include <vector>

#include "ui/text/caption_widths.h"
#include "ui/text/text_engine.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::paragraphs {

// Lines at most `width` wide by `measure` (a word or cluster wider than
// that alone stays too wide), trailing white space removed. Every '\n'
// starts a line, so an empty text and a text ending in '\n' give an empty
// (last) line.
std::vector<std::string> wrap_lines(const text::MeasureText& measure, std::string_view text, float width);
// One line when it fits, else the two parts of the break whose wider part
// is narrowest (the earlier on ties), or one line when no break is allowed.
std::vector<std::string> two_line_split(const text::MeasureText& measure, std::string_view text, float width);
// Paragraphs (split at "\n\n") have their lines trimmed and joined with
// one space, or none between two characters of scripts written without.
std::string unwrap_paragraphs(std::string_view text);

namespace winui {
// In the body font.
std::vector<std::string> wrap_lines(memory::WidgetUi& ui, std::string_view text, float width);
std::vector<std::string> two_line_split(memory::WidgetUi& ui, const text::Font& font, std::string_view text,
                                        float width);
}  // namespace winui

}  // namespace harvel::ui::paragraphs
