#pragma once
// A file's icon by its name ("x.zip", or "file"): the theme's set's icon
// under the name its type is shown under, drawn enabled; without one, the
// program's own file picture. (The desktop's own icon of the type stands
// between the two once the system's file icons are there.) Window thread.

#include <string_view>

#include "ui/widgets/paint/painter.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::row_icon {

// The program's picture drawn for a file the theme has no icon for.
inline constexpr std::string_view own_file_picture = "page_white";

void paint_file_icon(memory::WidgetUi& ui, const widgets::Painter& painter, std::string_view file_name,
                     const widgets::Rect& rect);

}  // namespace harvel::ui::row_icon
