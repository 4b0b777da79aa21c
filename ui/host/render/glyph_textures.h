#pragma once
// The text engine's glyph pages as textures of the store. Painters name a
// page's texture before it exists (`glyph_page_texture`); before each draw
// the host brings the textures up to date: the dirty parts of known pages,
// whole new pages, and every page again when the pages were dropped (a new
// generation: zoom, glyph mode or font set changed). Page pixels are
// premultiplied already and go up as they are.

#include <cstddef>
#include <cstdint>

#include "ui/host/render/textures.h"

namespace harvel::ui::text {
class TextEngine;
}

namespace harvel::ui::host {

// Keys of the store from here on are glyph pages, one each.
inline constexpr TextureKey glyph_page_keys = TextureKey{1} << 40;
ImTextureID glyph_page_texture(std::uint16_t page);

class GlyphTextures {
public:
    // Window thread, with a context current, before the frame is drawn.
    void upload(text::TextEngine& engine, TextureStore& store);

private:
    std::uint64_t generation_ = 0;  // the pages' generation the textures show
    std::size_t pages_ = 0;         // pages made as textures
};

}  // namespace harvel::ui::host
