#pragma once
// What both helpers windows draw alike: a pictogram, a bold line, and a row
// of two captioned buttons against a right edge.

#include <array>
#include <string_view>

#include "ui/iconset/drawn/drawn_icons.h"
#include "ui/memory/interaction/area.h"
#include "ui/memory/labels/row_layout.h"
#include "ui/theme/colour.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::media {

void draw_pictogram(memory::WidgetUi& ui, icons::DrawnIcon icon, const memory::Rect& seen);
void draw_bold(memory::WidgetUi& ui, float x, float y, std::string_view text, theme::Colour colour);

// The two buttons' spans in the body's left-to-right terms, ending at
// `right_edge`, each at most `widest` wide.
std::array<memory::winui::Span, 2> two_button_places(memory::WidgetUi& ui, std::string_view first,
                                                     std::string_view second, float gap, float right_edge,
                                                     float widest);
// A span as the button's seen rectangle, mirrored inside the body.
memory::Rect place_rect(memory::Point origin, const memory::winui::Span& span, float y, float height);

}  // namespace harvel::ui::media
