#pragma once
// A set's picture as an image the image store can take: its source
// "bytes://qrv/icon-set/<set>/<slot>/<variant>/<name>.<svg|png>" (variant
// "color" for a full-colour picture, "white" for a one-colour PNG, the
// colour's six hex digits for a one-colour SVG), its bytes (recoloured or
// whitened as its kind asks) and how it is tinted. Kept per thread by
// icon, set, whole wanted size and colour, misses included, never
// cleared: a theme change reaches it through the key. Drawing thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/iconset/icon_load.h"
#include "ui/iconset/icon_set.h"

namespace harvel::ui::themeicons {

struct SetImage {
    std::string uri;
    IconBytes bytes;
    IconKind kind = IconKind::picture;
    // The set's own bytes the image was made from: a set registered again
    // under the name brings new ones.
    const void* source = nullptr;
};

// The wanted size as the key holds it: to the nearest whole number,
// halves away from zero; below zero 0, past the 32-bit range its largest.
std::uint32_t size_key(float wanted);

// The picture of `name` in the set for `wanted` pixels (compared as it
// is, not as its key) in `colour`; none without the set or the name.
const std::optional<SetImage>& set_image(std::string_view set_name, std::string_view name, float wanted, Rgb colour);

}  // namespace harvel::ui::themeicons
