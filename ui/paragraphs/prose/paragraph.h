#pragma once
// Wrapped explanations, a short note with a link after it, and links:
// what dialogs say about themselves. Texts arrive translated; a link's
// caption is translated here. A paragraph of another language than English
// is unwrapped first (its catalogue row is hard-wrapped), then wrapped to
// the room it has. Lines are drawn as labels, so a short one also serves
// as the next control's caption.

#include <cstddef>
#include <string_view>

#include "ui/theme/colour.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::paragraphs::winui {

using theme::Colour;

// Points between a note and its link.
inline constexpr float note_link_gap = 8;

// The number of lines drawn, line i at y + i × pitch.
std::size_t paragraph(memory::WidgetUi& ui, float x, float y, std::string_view text, Colour colour, float right,
                      float pitch);
// The number of lines `paragraph` draws the text in between x and right,
// so that a page can make room for a note before it places what stands
// above it.
std::size_t paragraph_lines(memory::WidgetUi& ui, float x, std::string_view text, float right);
// The text and its link on one line when they fit, else the text's first
// line and the rest cut to end before the link on a second one (the whole
// text as the tip of both when cut). Whether the link was clicked.
bool note(memory::WidgetUi& ui, float x, float y, float pitch, std::string_view text, Colour colour, float right,
          std::string_view link_caption, std::string_view link_key);
// A focusable link in "link", underlined while hovered, with the hand
// pointer; true when clicked or activated from the keyboard.
bool link(memory::WidgetUi& ui, float x, float y, std::string_view caption, std::string_view link_key);

}  // namespace harvel::ui::paragraphs::winui
