#pragma once
// The icon at the start of a table row, as the download list, the
// categories pane, the scheduler's queue tree and the file
// information and properties dialogs draw it: a file's icon (the theme's
// set first, then the program's own file picture), one of the program's
// own pictures, or a theme icon with a picture of the program's for a set
// that lacks it. Right to left, the icon's place is mirrored in the
// innermost mirror frame. Window thread.

#include <string>
#include <variant>

#include "ui/widgets/paint/painter.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::row_icon {

struct FileSmall {
    std::string extension;  // may be empty
};
struct FileLarge {
    std::string extension;
};
// One of the program's own pictures by its exact name (`chrome::row_icons`).
struct StaticIcon {
    std::string name;
};
// A theme icon name, and the program's picture drawn when the set lacks it.
struct ThemedIcon {
    std::string name;
    std::string fallback;
};
using RowIcon = std::variant<FileSmall, FileLarge, StaticIcon, ThemedIcon>;

// 32 points for a large file icon, 16 for any other.
float icon_side(const RowIcon& icon);

// The rectangle the icon fills with its top-left corner at (x, y) points:
// mirrored inside a right-to-left frame, its edges on the physical-pixel
// grid as the painter snaps boxes.
widgets::Rect row_icon_rect(const RowIcon& icon, float x, float y, float pixels_per_point);

// "x." and the extension, or "file" for none: the name a file's icon is
// asked for.
std::string file_icon_name(std::string_view extension);

namespace winui {

void draw_row_icon(memory::WidgetUi& ui, const widgets::Painter& painter, const RowIcon& icon, float x, float y);

}  // namespace winui
}  // namespace harvel::ui::row_icon
