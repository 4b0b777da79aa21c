#pragma once
// The picture of a toolbar button, by its number and enabled look, painted
// into its 32 × 32 square: the theme icon set's toolbar picture when it has
// one (tinted with the set's disabled look when the button is disabled),
// else the program's drawn icon in the theme's icon style (greyed when
// disabled). The one place the toolbar asks for its pictures.

#include <cstdint>

#include "ui/widgets/paint/painter.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::chrome {

void paint_toolbar_picture(memory::WidgetUi& ui, std::uint8_t number, bool enabled, const widgets::Rect& rect);

}  // namespace harvel::ui::chrome
