#pragma once
// A file's icon by its name ("x.zip", or "file"): the theme's set's icon
// under the name its type is shown under, drawn enabled; without one, the
// desktop's own icon of the type, else the built-in icon of the type
// (`fileicons::draw`). Window thread.

#include <string_view>

#include "ui/widgets/paint/painter.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::row_icon {

void paint_file_icon(memory::WidgetUi& ui, const widgets::Painter& painter, std::string_view file_name,
                     const widgets::Rect& rect);

}  // namespace harvel::ui::row_icon
