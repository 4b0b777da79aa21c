#pragma once
// Where a caption bar's parts go, decided without painting: the window
// buttons' slots from the outer edge inwards, the icon's area at the
// leading end, the room the title may fill and, for a centred title, its
// centre. Inside a right-to-left mirror frame everything swaps ends.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "ui/caption/caption_style.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::caption {

using widgets::Rect;

enum class CaptionKind : std::uint8_t { close = 0, maximize = 1, minimize = 2, hide = 3 };

struct CaptionButton {
    CaptionKind kind = CaptionKind::close;
    bool enabled = true;
};

// The untranslated label: the button's id and, translated, its name.
std::string_view caption_label(CaptionKind kind);

inline constexpr float caption_icon_area = 32;  // points at the leading end
inline constexpr float caption_title_gap = 12;  // the title's start without an icon, and its end before the buttons

struct CaptionPlaces {
    std::vector<Rect> slots;  // in the given order, full bar height
    Rect icon;                // empty at the bar's top-left without an icon
    float title_start = 0;    // from the leading edge
    float buttons = 0;        // the margin and every slot
    float title_room = 0;     // the widest the title may be shown
};

CaptionPlaces caption_places(const CaptionStyle& style, const Rect& bar, std::span<const CaptionButton> buttons,
                             bool mirrored);

// The x of a centred title's middle: the bar's middle, kept between the
// icon and the buttons (a title cut to the room always fits between).
float centred_title_x(const Rect& bar, const CaptionPlaces& places, float title_width, bool mirrored);

}  // namespace harvel::ui::caption
