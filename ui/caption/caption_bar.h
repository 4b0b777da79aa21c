#pragma once
// The title bar a window draws inside its client area: the background in
// the theme's caption look, the window buttons (Close, Maximize or
// Restore, Minimize, Hide to the notification area) with hover, press and
// keyboard focus, the program's icon and the title cut before the
// buttons. It moves, sizes and closes nothing itself: the caller acts on
// the clicked button and hands the rectangles to the window's caption
// hit-testing. Window thread, once per frame of the window.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ui/caption/caption_layout.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::caption {

inline constexpr float caption_bar_height = 32;  // points
// The program's icon as the image store knows it.
inline constexpr std::string_view caption_icon_image = "bytes://../assets/icons/app/qrv-32.png";

struct CaptionBarResult {
    std::vector<Rect> buttons;  // each button's whole slot, in the given order
    Rect icon;                  // empty at the bar's top-left when the look shows none
    Colour top = 0;             // the background's colour at its top edge
    std::optional<CaptionKind> clicked;
};

CaptionBarResult caption_bar(memory::WidgetUi& ui, const Rect& bar, std::string_view title,
                             std::span<const CaptionButton> buttons);

}  // namespace harvel::ui::caption
