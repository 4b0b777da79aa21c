#pragma once
// The text engine as painters use it, on the window thread: the UI font
// set, the glyph mode, laid-out lines cached between frames, glyph quads
// for a line at a place, and the glyph pages' dirty parts for the renderer
// to upload. One engine serves every window of the process.
//
// Each frame: begin_frame(); layout() and glyph_quads() while painting;
// then the renderer uploads take_dirty_pages() before it draws the quads
// (a new pages generation means every page texture is made again).

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/text/fallback_chain.h"
#include "ui/text/font_build.h"
#include "ui/text/glyph_pages.h"
#include "ui/text/layout_cache.h"
#include "ui/text/line_layout.h"
#include "ui/text/text_error.h"

namespace harvel::ui::text {

// A family name of the font set and a size in points.
struct Font {
    std::string family;
    float size = 0;
};

// One glyph image to draw: corners in points (they fall on whole physical
// pixels), texture coordinates on its page, premultiplied RGBA colour.
struct GlyphQuad {
    std::uint16_t page = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    std::uint32_t colour = 0;
};

struct TextEngineOptions {
    std::shared_ptr<const FontFinder> finder;  // none: the system's fontconfig
    FontOpener opener;                         // none: each file is mapped
    std::function<void()> wake;                // asks the window for a frame
};

class TextEngine {
public:
    // Fails only when FreeType can't start; the window start ends then.
    static std::expected<std::unique_ptr<TextEngine>, TextError> create(TextEngineOptions options);

    // Builds the font set for the language unless the last build chose the
    // same language families. True when it built. Reads font files.
    bool refresh_fonts(std::string_view language);
    // The same in two steps, for building on a job off the window thread:
    // whether the language needs a build, where the job finds the fonts
    // (the sources may be used on any thread), and installing its result.
    bool needs_fonts(std::string_view language) const;
    FontSources font_sources() { return {.finder = finder_.get(), .opener = opener_, .cache = &faces_}; }
    void install_fonts(std::string_view language, BuiltFonts built);
    unsigned font_builds() const { return build_state_.builds(); }
    const FontSet& fonts() const { return fonts_; }

    // Sets the glyph mode for its key; pages and lines go when it changed.
    bool configure_text_path(std::string_view language, bool smooth, bool rtl);
    GlyphMode mode() const { return mode_; }
    void set_pixels_per_point(float pixels_per_point);
    float pixels_per_point() const { return pixels_per_point_; }

    // Takes the fonts the fallback chain found since the last frame.
    void begin_frame();
    std::shared_ptr<const LaidOutLine> layout(const Font& font, std::string_view text, bool rtl);
    // Width in points of the text on one line.
    float text_width(const Font& font, std::string_view text, bool rtl = false);
    // The line's glyphs with its top-left corner at (x, y) in points.
    void glyph_quads(const LaidOutLine& line, float x, float y, std::uint32_t colour,
                     std::vector<GlyphQuad>& out);

    std::vector<DirtyPage> take_dirty_pages() { return pages_.take_dirty(); }
    const GlyphPages& pages() const { return pages_; }
    FallbackChain& fallbacks() { return *fallbacks_; }
    // Tests and benchmarks: every search asked so far is done.
    bool wait_for_fallbacks(std::chrono::milliseconds limit) { return fallbacks_->wait_idle(limit); }

private:
    explicit TextEngine(TextEngineOptions options);
    void drop_glyphs();
    const DrawnGlyphs& drawn_glyphs(const LaidOutLine& line);
    void set_language(std::string_view language);

    std::shared_ptr<const FontFinder> finder_;
    FontOpener opener_;
    FaceCache faces_;
    FontSet fonts_;
    FontBuildState build_state_;
    std::string language_;
    std::vector<FoundFont> found_;  // kept through rebuilds
    std::unique_ptr<FallbackChain> fallbacks_;
    GlyphMode mode_;
    std::uint64_t text_path_key_ = ~std::uint64_t{0};
    float pixels_per_point_ = 1;
    GlyphPages pages_;
    LayoutCache lines_;
};

}  // namespace harvel::ui::text
