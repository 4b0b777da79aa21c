/*
 * Brings the store's glyph textures in line with the text engine's pages on each upload. A change
 * of generation rebuilds the whole set; otherwise new pages go up whole and known ones take just
 * their dirty parts. The generation and page count kept from the last call decide which.
 */
#include "ui/host/render/glyph_textures.h"

#include <algorithm>

#include "ui/text/text_engine.h"

namespace harvel::ui::host {
namespace {

TextureKey page_key(std::size_t page) { return glyph_page_keys + page; }

void upload_whole(const text::GlyphPages& pages, std::size_t page, TextureStore& store) {
    const auto& pixels = pages.page_pixels(static_cast<std::uint16_t>(page));
    store.upload(page_key(page), {.width = text::glyph_page_size, .height = text::glyph_page_size,
                                  .rgba = pixels, .premultiplied = true});
}

}  // namespace

ImTextureID glyph_page_texture(std::uint16_t page) { return keyed_texture_id(page_key(page)); }

void GlyphTextures::upload(text::TextEngine& engine, TextureStore& store) {
    // Taken before the generation check; the rebuild leaves this list unused, since it sends full
    // pages.
    const std::vector<text::DirtyPage> dirty = engine.take_dirty_pages();
    const text::GlyphPages& pages = engine.pages();
    const std::size_t count = pages.page_count();
    if (pages.generation() != generation_) {
        // Every page made again from its pixels; pages the old set had beyond
        // the new one's go.
        for (std::size_t page = 0; page < count; ++page) upload_whole(pages, page, store);
        // With 5 pages before and 3 now, keys 3 and 4 are forgotten.
        for (std::size_t page = count; page < pages_; ++page) store.forget(page_key(page));
        generation_ = pages.generation();
        pages_ = count;
        return;
    }
    const std::size_t known = pages_;
    for (std::size_t page = known; page < count; ++page) upload_whole(pages, page, store);
    pages_ = std::max(pages_, count);
    for (const text::DirtyPage& part : dirty) {
        // A page at or past known has just gone up whole. A part of another generation belongs to
        // a different set of pages and would overwrite the wrong glyphs.
        if (part.page >= known || part.generation != generation_) continue;
        store.update(page_key(part.page), {.x = part.rect.x, .y = part.rect.y, .width = part.rect.width,
                                           .height = part.rect.height, .rgba = part.rgba.data()});
    }
}

}  // namespace harvel::ui::host
