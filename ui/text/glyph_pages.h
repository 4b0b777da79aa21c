#pragma once
// Glyph images on RGBA8 pages, filled on demand and shared by every window.
// Each pixel is white premultiplied by the glyph's coverage (all four
// channels equal), so the renderer tints it by the vertex colour. A glyph is
// kept per face, pixel size, glyph and subpixel phase. Pages live on the
// window thread: the renderer takes the dirty parts each frame and uploads
// them; when the pages are dropped (zoom, mode or font set changed) the
// generation moves on and every texture must be made again.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "ui/text/font_face.h"
#include "ui/text/glyph_mode.h"

namespace harvel::ui::text {

// Half a thousand pixels square (1 MiB, and as much again in the driver):
// the glyphs a window shows fill a fraction of one, and more pages come
// when they do not fit.
inline constexpr int glyph_page_size = 512;
// A quarter pixel: finer phases cost pages and show no difference.
inline constexpr int subpixel_phases = 4;

struct GlyphSlot {
    std::uint16_t page = 0;
    int x = 0, y = 0, width = 0, height = 0;  // on the page; 0 wide for a blank glyph
    int left = 0, top = 0;  // image corner from the pen on the baseline (top up)
};

struct PageRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The part of a page to upload, with its pixels row by row.
struct DirtyPage {
    std::uint16_t page = 0;
    std::uint64_t generation = 0;
    PageRect rect;
    std::vector<std::uint8_t> rgba;  // rect.width × rect.height × 4
};

class GlyphPages {
public:
    // The glyph's slot, rasterised now when it is not on a page yet; none
    // when FreeType can't render it.
    std::optional<GlyphSlot> glyph(const FontFace& face, float pixel_size, std::uint32_t glyph,
                                   int phase, GlyphMode mode);

    // The parts changed since the last call, emptied by it.
    std::vector<DirtyPage> take_dirty();
    void clear();

    std::uint64_t generation() const { return generation_; }
    std::size_t page_count() const { return pages_.size(); }
    const std::vector<std::uint8_t>& page_pixels(std::uint16_t page) const { return pages_[page].rgba; }
    std::size_t bytes() const { return pages_.size() * glyph_page_size * glyph_page_size * 4; }

private:
    struct Page {
        std::vector<std::uint8_t> rgba;
        int shelf_x = 0, shelf_y = 0, shelf_height = 0;
        std::optional<PageRect> dirty;
    };
    struct Key {
        std::uint32_t face;
        std::uint32_t size64;
        std::uint32_t glyph;
        std::uint32_t phase;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            std::uint64_t h = (std::uint64_t{k.face} << 32) ^ (std::uint64_t{k.size64} << 18) ^
                              (std::uint64_t{k.glyph} << 2) ^ k.phase;
            h ^= h >> 33;
            h *= 0xff51afd7ed558ccdULL;
            h ^= h >> 33;
            return static_cast<std::size_t>(h);
        }
    };

    std::optional<GlyphSlot> place(int width, int height);
    static void grow(std::optional<PageRect>& dirty, const PageRect& rect);

    std::vector<Page> pages_;
    std::unordered_map<Key, std::optional<GlyphSlot>, KeyHash> slots_;
    std::uint64_t generation_ = 1;
};

// One coverage value through the mode's gamma, as the pages store it.
std::uint8_t corrected_coverage(std::uint8_t coverage, float gamma);

}  // namespace harvel::ui::text
