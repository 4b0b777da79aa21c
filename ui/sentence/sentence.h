#pragma once
// Draws a setting that reads as a sentence with fields inside it, from its
// translated template, and returns one rect per field (mirrored inside a
// right-to-left frame) for the caller to draw its number boxes in. A run
// too long for the painter's clip less 6 points is cut with "..." and
// shows its whole text as a hover tip. The three forms differ only in how
// the colour is chosen.

#include <string_view>
#include <vector>

#include "ui/sentence/sentence_layout.h"
#include "ui/theme/colour.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::sentence::winui {

std::vector<Rect> sentence(memory::WidgetUi& ui, std::string_view text, const std::vector<SentenceLine>& lines,
                           const std::vector<SentenceControl>& controls, theme::Colour colour);
// In the theme's "text".
std::vector<Rect> sentence_b(memory::WidgetUi& ui, std::string_view text, const std::vector<SentenceLine>& lines,
                             const std::vector<SentenceControl>& controls);
// In "text" while enabled, else "text.disabled".
std::vector<Rect> sentence_c(memory::WidgetUi& ui, std::string_view text, const std::vector<SentenceLine>& lines,
                             const std::vector<SentenceControl>& controls, bool enabled);

}  // namespace harvel::ui::sentence::winui
