#pragma once
// The 16 × 16 pictures built into the program (from the Silk icon set,
// embedded at build time) for rows that need a fixed picture whatever the
// theme's icons are: category rows, the scheduler's queue lists, the
// download list. A picture is found by its exact name and painted through
// the kit's image store, which decodes it once under its URI.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ui/widgets/paint/painter.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::chrome {

struct ImageSource {
    std::span<const std::uint8_t> bytes;  // a PNG held by the program
    std::string uri;                      // "bytes://../assets/icons/silk/<name>.png"
};

// By the picture's name, byte for byte ("tick", never "Tick" or "tick.png").
std::optional<ImageSource> row_icons(std::string_view name);

// Stretched over the whole rectangle (no aspect kept), untinted; nothing
// while the picture is not decoded or could not be.
void paint_icon(memory::WidgetUi& ui, const widgets::Painter& painter, const ImageSource& source,
                const widgets::Rect& rect);

}  // namespace harvel::ui::chrome
