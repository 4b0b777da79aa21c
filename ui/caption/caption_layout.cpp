/*
 * Turns a look's measures and a bar's rectangle into positions. caption_places walks the buttons
 * once with a running offset from the outer edge and derives the title's room from what is left.
 * centred_title_x reads that result, so both calls need the same bar and the same mirrored value.
 */
#include "ui/caption/caption_layout.h"

#include <algorithm>

namespace harvel::ui::caption {

std::string_view caption_label(CaptionKind kind) {
    switch (kind) {
        case CaptionKind::close: return "Close";
        case CaptionKind::maximize: return "Maximize";
        case CaptionKind::minimize: return "Minimize";
        case CaptionKind::hide: return "Hide to the notification area";
    }
    return "Close";
}

CaptionPlaces caption_places(const CaptionStyle& style, const Rect& bar, std::span<const CaptionButton> buttons,
                             bool mirrored) {
    CaptionPlaces places;
    float offset = style.margin;
    for (const CaptionButton& button : buttons) {
        const float width = button.kind == CaptionKind::close ? style.close_slot : style.slot;
        places.slots.push_back(mirrored ? Rect{bar.x0 + offset, bar.y0, bar.x0 + offset + width, bar.y1}
                                        : Rect{bar.x1 - offset - width, bar.y0, bar.x1 - offset, bar.y1});
        offset += width;
    }
    places.buttons = offset;
    if (style.icon) {
        places.icon = mirrored ? Rect{bar.x1 - caption_icon_area, bar.y0, bar.x1, bar.y1}
                               : Rect{bar.x0, bar.y0, bar.x0 + caption_icon_area, bar.y1};
        places.title_start = caption_icon_area;
    } else {
        places.icon = Rect{bar.x0, bar.y0, bar.x0, bar.y0};
        places.title_start = caption_title_gap;
    }
    // With three "system" buttons a bar 600 wide leaves 600 - 32 - 138 - 12 = 418; one 100 wide
    // would give -82, which is raised to 0.
    places.title_room = std::max(bar.width() - places.title_start - places.buttons - caption_title_gap, 0.0f);
    return places;
}

float centred_title_x(const Rect& bar, const CaptionPlaces& places, float title_width, bool mirrored) {
    const float h = title_width / 2;
    const float low = mirrored ? bar.x0 + places.buttons + h : bar.x0 + places.title_start + h;
    const float high = mirrored ? bar.x1 - places.title_start - h : bar.x1 - places.buttons - h;
    const float middle = (bar.x0 + bar.x1) / 2;
    // std::clamp needs its lower bound first, and a title wider than the space crosses the two:
    // 500 wide in a 600 "metro" bar with three buttons gives low 282 and high 212.
    return std::clamp(middle, std::min(low, high), std::max(low, high));
}

}  // namespace harvel::ui::caption
