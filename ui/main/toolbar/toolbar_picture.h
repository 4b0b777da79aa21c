#pragma once
// The picture of a toolbar button, by its number and enabled look, painted
// crisp into its 32 × 32 square. The one place the toolbar asks for its
// pictures: until the theme's 32-pixel toolbar set is drawn by the icon
// layer, the built-in row pictures stand in (disabled ones dimmed).

#include <cstdint>

#include "ui/widgets/paint/painter.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::chrome {

void paint_toolbar_picture(memory::WidgetUi& ui, std::uint8_t number, bool enabled, const widgets::Rect& rect);

}  // namespace harvel::ui::chrome
