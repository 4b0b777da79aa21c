// Rasterising with FreeType and shelf-packing the images onto pages.

#include "ui/text/glyph_pages.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <cmath>

namespace harvel::ui::text {

namespace {

// A pixel of room around each image, so that bilinear sampling at a quad's
// edge never picks up a neighbour.
constexpr int padding = 1;

using CoverageTable = std::array<std::uint8_t, 256>;

CoverageTable make_table(float gamma) {
    CoverageTable table{};
    for (int v = 0; v < 256; ++v) table[v] = corrected_coverage(static_cast<std::uint8_t>(v), gamma);
    return table;
}

const CoverageTable& coverage_table(GlyphMode mode) {
    static const CoverageTable smooth = make_table(GlyphMode{.smooth = true}.gamma());
    static const CoverageTable classic = make_table(GlyphMode{.smooth = false}.gamma());
    return mode.smooth ? smooth : classic;
}

}  // namespace

// Works on coverage as a fraction of 255, so 0 and 255 stay put and gamma 1.8 lowers what lies
// between: 128 becomes 74. Gamma 1 changes nothing.
std::uint8_t corrected_coverage(std::uint8_t coverage, float gamma) {
    const double value = std::round(std::pow(coverage / 255.0, gamma) * 255.0);
    return static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
}

// The mode is not in the key, so clear() must run before glyphs are asked for in another mode.
std::optional<GlyphSlot> GlyphPages::glyph(const FontFace& face, float pixel_size,
                                           std::uint32_t glyph, int phase, GlyphMode mode) {
    // FreeType sizes are in 64ths of a unit, and a whole number makes a key that compares exactly:
    // 13.5 pixels is 864.
    const int size64 = static_cast<int>(std::lround(pixel_size * 64.0f));
    const Key key{face.id(), static_cast<std::uint32_t>(size64), glyph,
                  static_cast<std::uint32_t>(phase)};
    if (auto it = slots_.find(key); it != slots_.end()) return it->second;

    std::optional<GlyphSlot> slot;
    FT_Face ft = face.freetype_face();
    const FT_Int32 flags = FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP |
                           (mode.smooth ? FT_LOAD_TARGET_LIGHT : FT_LOAD_TARGET_NORMAL);
    // At 72 dots per inch a point is a pixel, so the size goes in as it is; a width of 0 means the
    // same as the height.
    if (FT_Set_Char_Size(ft, 0, size64, 72, 72) == 0 && FT_Load_Glyph(ft, glyph, flags) == 0) {
        FT_GlyphSlot g = ft->glyph;
        // The shift comes after loading, so the hinter sees the outline unmoved. Phase 3 moves it
        // 3 * 64 / 4 = 48 units, three quarters of a pixel.
        if (g->format == FT_GLYPH_FORMAT_OUTLINE && phase != 0) {
            FT_Outline_Translate(&g->outline, phase * 64 / subpixel_phases, 0);
        }
        if (FT_Render_Glyph(g, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& bitmap = g->bitmap;
            const int width = static_cast<int>(bitmap.width);
            const int height = static_cast<int>(bitmap.rows);
            slot = GlyphSlot{.left = g->bitmap_left, .top = g->bitmap_top};
            if (width > 0 && height > 0 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                if (auto placed = place(width, height)) {
                    placed->left = g->bitmap_left;
                    placed->top = g->bitmap_top;
                    const auto& table = coverage_table(mode);
                    // Taken only after place(), which may add a page and so move the others in
                    // memory.
                    Page& page = pages_[placed->page];
                    for (int row = 0; row < height; ++row) {
                        const std::uint8_t* src = bitmap.buffer + row * bitmap.pitch;
                        std::uint8_t* dst =
                            page.rgba.data() + ((placed->y + row) * glyph_page_size + placed->x) * 4;
                        for (int col = 0; col < width; ++col) {
                            std::fill_n(dst + col * 4, 4, table[src[col]]);
                        }
                    }
                    grow(page.dirty, {placed->x, placed->y, width, height});
                    slot = placed;
                }
            }
        }
    }
    // A failure is stored too, so a glyph FreeType refuses is not tried again each frame.
    slots_.emplace(key, slot);
    return slot;
}

// Images fill a shelf from left to right, then start a new shelf under the tallest one. After a
// first image of 10 by 12 the next starts at x 11 on the same shelf, and a new shelf would start
// at y 13.
std::optional<GlyphSlot> GlyphPages::place(int width, int height) {
    if (width + padding > glyph_page_size || height + padding > glyph_page_size) return std::nullopt;
    // Closes the shelf as a side effect when the width runs out, so the page's position is ready
    // to use once this returns true.
    auto fits = [&](Page& page) {
        if (page.shelf_x + width + padding > glyph_page_size) {
            page.shelf_y += page.shelf_height;
            page.shelf_x = 0;
            page.shelf_height = 0;
        }
        return page.shelf_y + height + padding <= glyph_page_size;
    };
    // Only the last page is tried; room left on earlier ones stays unused.
    if (pages_.empty() || !fits(pages_.back())) {
        pages_.emplace_back();
        pages_.back().rgba.assign(std::size_t{glyph_page_size} * glyph_page_size * 4, 0);
    }
    Page& page = pages_.back();
    GlyphSlot slot{.page = static_cast<std::uint16_t>(pages_.size() - 1),
                   .x = page.shelf_x,
                   .y = page.shelf_y,
                   .width = width,
                   .height = height};
    page.shelf_x += width + padding;
    page.shelf_height = std::max(page.shelf_height, height + padding);
    return slot;
}

// Keeps one box around all changes, so untouched pixels between them are uploaded too: {0, 0, 10,
// 10} and {20, 5, 8, 8} give {0, 0, 28, 13}.
void GlyphPages::grow(std::optional<PageRect>& dirty, const PageRect& rect) {
    if (!dirty) {
        dirty = rect;
        return;
    }
    const int x0 = std::min(dirty->x, rect.x);
    const int y0 = std::min(dirty->y, rect.y);
    const int x1 = std::max(dirty->x + dirty->width, rect.x + rect.width);
    const int y1 = std::max(dirty->y + dirty->height, rect.y + rect.height);
    dirty = PageRect{x0, y0, x1 - x0, y1 - y0};
}

std::vector<DirtyPage> GlyphPages::take_dirty() {
    std::vector<DirtyPage> out;
    for (std::size_t p = 0; p < pages_.size(); ++p) {
        Page& page = pages_[p];
        if (!page.dirty) continue;
        const PageRect r = *page.dirty;
        DirtyPage dirty{.page = static_cast<std::uint16_t>(p), .generation = generation_, .rect = r, .rgba = {}};
        dirty.rgba.resize(std::size_t(r.width) * r.height * 4);
        for (int row = 0; row < r.height; ++row) {
            const auto* src = page.rgba.data() + ((r.y + row) * glyph_page_size + r.x) * 4;
            std::copy_n(src, r.width * 4, dirty.rgba.data() + std::size_t(row) * r.width * 4);
        }
        page.dirty.reset();
        out.push_back(std::move(dirty));
    }
    return out;
}

// Page numbers start from 0 again, so the new generation is what tells a new page 0 from the old
// one.
void GlyphPages::clear() {
    pages_.clear();
    slots_.clear();
    ++generation_;
}

}  // namespace harvel::ui::text
