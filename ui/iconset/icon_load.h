#pragma once
// A set's icon as a texture of the kind it was made into: a colour
// picture used as it is, a one-colour SVG recoloured to the asked colour
// before it is rasterised, or a one-colour PNG whitened for the tint. The
// made bytes live in the kit's image store under the stored bytes' own
// address, the size and the colour, so each is made once a thread.
// Window thread (the image store's).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/widgets/images/image_store.h"

namespace harvel::ui::themeicons {

enum class IconKind {
    picture,     // drawn as it is
    recoloured,  // a one-colour SVG, already in the colour
    mask,        // a one-colour PNG made white: the tint colours it
};

struct Rgb {
    std::uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};

// "#rrggbb", lower case.
std::string colour_text(Rgb colour);

struct LoadedIcon {
    widgets::ImageTexture texture;
    IconKind kind = IconKind::picture;
};

// None when the set or its icon of the name is missing, or no texture
// could be made of it (no renderer, bytes that do not decode).
std::optional<LoadedIcon> load(std::string_view set_name, std::string_view name, int pixels, Rgb colour);

}  // namespace harvel::ui::themeicons
