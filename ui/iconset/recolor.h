#pragma once
// One-colour icons recoloured for the theme. A one-colour SVG is drawn in
// black or grey by its maker; its grey paints become the palette's colour
// as text, before the SVG is rasterised, so the picture keeps its shading
// of alpha. A one-colour PNG has its grey pixels made white, so the
// renderer's tint gives them the colour when it is drawn. Pure: any thread.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace harvel::ui::themeicons {

// Every grey paint of the SVG (a fill, stroke, stop or colour of 3, 6 or 8
// hexadecimal digits whose channels lie within 24 of each other, or the
// whole word black, white, gray or grey) replaced by `colour` ("#rrggbb"),
// and a root `fill` of the colour added when the root has none. Bytes that
// are not UTF-8 come back unchanged.
std::vector<std::uint8_t> recolor(std::span<const std::uint8_t> svg, std::string_view colour);

// Every near-grey pixel made white, its alpha kept, encoded again as PNG.
// Bytes that do not decode, whose header declares more than 1024 pixels on
// a side, or that do not encode again come back unchanged.
std::vector<std::uint8_t> whiten_png(std::span<const std::uint8_t> png);

}  // namespace harvel::ui::themeicons
