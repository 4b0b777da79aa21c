#pragma once
// Icons of the program painted crisp: the rectangle snapped to whole
// physical pixels and the image made at exactly that size by the image
// store (a built-in image is decoded once, then taken from its cache). The
// app icons are PNGs built into the program, cut from the same picture as
// the windows' own icon, at 48 points for headlines and 32 for captions.

#include <string>
#include <string_view>

#include "ui/widgets/paint/painter.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::paragraphs {

inline constexpr std::string_view app_icon_48 = "bytes://../assets/icons/app/qrv-48.png";
inline constexpr std::string_view app_icon_32 = "bytes://../assets/icons/app/qrv-32.png";

// Puts the built-in app icons into the window thread's image store (once).
void add_app_icons();

namespace winui {
// The image by its store name into the snapped rectangle (not mirrored:
// the caller gives the rectangle where it is seen).
void paint_icon_image(std::string_view image, memory::WidgetUi& ui, const widgets::Rect& rect);
}  // namespace winui

}  // namespace harvel::ui::paragraphs
