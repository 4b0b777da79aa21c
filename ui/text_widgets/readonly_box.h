#pragma once
// Read-only boxes: a sunken field showing one line of a path, an address or
// a name, optionally after a file icon. The box takes clicks and the
// keyboard focus (then it shows the focused look); Ctrl+C while focused
// copies the whole text, and a secondary click or Shift+F10 opens the
// one-row menu "&Copy". The copy is always the whole text, never the cut
// one, and a cut text is the box's hover tip. Inside a right-to-left frame
// the box's text starts at its right side, and a path, address or number
// keeps its left-to-right order when the caller asks to isolate it.

#include <optional>
#include <string>
#include <string_view>

#include "ui/memory/interaction/area.h"
#include "ui/text_widgets/widget_key.h"

namespace harvel::ui::text_widgets {

// The file icon a box may show: a folder or a file of a type (its extension
// without the dot, lower case; empty for none).
struct FileIcon {
    enum class Kind { folder, folder_open, file } kind = Kind::file;
    std::string extension;
};

// Where a box's parts go, in left-to-right terms: for a rect whose edges
// are L, T, R and B (inside a mirror frame L and R are the mirror images
// of the rect's right and left edges).
struct ReadonlyLayout {
    std::optional<memory::Rect> icon;  // 16 × 16
    float text_x = 0;
    float text_width = 0;  // the most the shown text may take
    float baseline = 0;
};
ReadonlyLayout readonly_layout(const memory::Rect& ltr, bool with_icon);

// Paints a file icon of 16 points at (x, y) in left-to-right terms: the
// file-type icon lists draw (the theme's set, the desktop's icon, else the
// built-in one).
void draw_box_icon(memory::WidgetUi& ui, const FileIcon& icon, float x, float y);

namespace winui {

memory::Response readonly_box(memory::WidgetUi& ui, const memory::Rect& rect, std::string_view text, bool isolate,
                              const WidgetKey& key);
// With no icon it lays out exactly as the plain box.
memory::Response readonly_icon_box(memory::WidgetUi& ui, const memory::Rect& rect, std::string_view text,
                                   bool isolate, const WidgetKey& key, const std::optional<FileIcon>& icon);

}  // namespace winui

}  // namespace harvel::ui::text_widgets
