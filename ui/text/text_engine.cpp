/*
 * Turns text into textured quads in stages: a font set for the language, a cached layout for each
 * text, and glyph images put on shared pages when a line is first drawn. Laid-out lines and pages
 * depend on the fonts, the glyph mode and the scale, so a change to one of these goes through
 * drop_glyphs. Characters without a glyph are asked of the fallback chain during layout, and the
 * fonts it finds join the set in a later begin_frame, after which lines are shaped anew.
 */
#include "ui/text/text_engine.h"

#include <cmath>

#include "logging/logger.h"

namespace harvel::ui::text {

namespace {

constexpr std::string_view log_target = "harvel::ui::text";

// A family that has no face in the built set is passed over, so the log names only the files
// really in use.
void log_build(std::string_view language, const BuiltFonts& built) {
    auto log = logging::logger(log_target);
    log->info("fonts: font set built for {}", language);
    for (const auto& name : built.language_families) {
        if (const auto* face = built.set.font(name)) {
            log->info("fonts: {} from {}", name, face->path().string());
        }
    }
}

}  // namespace

std::expected<std::unique_ptr<TextEngine>, TextError> TextEngine::create(TextEngineOptions options) {
    // Checked first, so a failure is returned before there is an engine to take apart.
    if (auto library = freetype(); !library) return std::unexpected(library.error());
    if (!options.finder) options.finder = system_font_provider();
    // The constructor is private, which std::make_unique can't reach.
    return std::unique_ptr<TextEngine>(new TextEngine(std::move(options)));
}

// fallbacks_ is built from finder_, not options.finder, which has been moved from by then; this
// relies on finder_ being declared earlier in the class. The opener is copied because both the
// engine and the chain keep one. The chain's "en" holds until set_language replaces it.
TextEngine::TextEngine(TextEngineOptions options)
    : finder_(std::move(options.finder)),
      opener_(options.opener),
      fallbacks_(std::make_unique<FallbackChain>(finder_, options.opener, "en",
                                                 std::move(options.wake))) {}

bool TextEngine::refresh_fonts(std::string_view language) {
    if (!needs_fonts(language)) {
        // Two languages can share a font set, but shaping and the fallback search still need the
        // new language.
        set_language(language);
        return false;
    }
    install_fonts(language, build_font_set(language, font_sources()));
    return true;
}

bool TextEngine::needs_fonts(std::string_view language) const {
    return build_state_.needs_build(language, false);
}

void TextEngine::install_fonts(std::string_view language, BuiltFonts built) {
    set_language(language);
    // Has to run before the set is moved out of built, since it looks up the faces there.
    log_build(language, built);
    fonts_ = std::move(built.set);
    // The new set replaces the old one whole, so fonts found by earlier fallback searches are
    // added again; otherwise their characters would go missing until searched for once more.
    for (const auto& found : found_) fonts_.append_everywhere(found.name, found.face);
    build_state_.record(language, false);
    drop_glyphs();
}

void TextEngine::set_language(std::string_view language) {
    language_ = std::string(language);
    fallbacks_->set_language(language_);
}

bool TextEngine::configure_text_path(std::string_view language, bool smooth, bool rtl) {
    const std::uint64_t key = text_path_key(language, smooth, rtl);
    // Stores the new key and compares the old one in a single step. The key starts with all bits
    // set, so the first call normally counts as a change.
    if (std::exchange(text_path_key_, key) == key) return false;
    mode_ = GlyphMode{.smooth = smooth};
    drop_glyphs();
    return true;
}

void TextEngine::set_pixels_per_point(float pixels_per_point) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    // An unchanged scale returns early and keeps the caches.
    if (!(pixels_per_point > 0) || pixels_per_point == pixels_per_point_) return;
    pixels_per_point_ = pixels_per_point;
    drop_glyphs();
}

// Painters may still hold a line through its shared pointer; drawn_glyphs notices the different
// page generation and fills that line's glyphs again.
void TextEngine::drop_glyphs() {
    pages_.clear();
    lines_.clear();
}

void TextEngine::begin_frame() {
    auto found = fallbacks_->take_found();
    if (!found.empty()) {
        for (auto& font : found) {
            // The name and face are used here before the next statement moves them into found_.
            fonts_.append_everywhere(font.name, font.face);
            found_.push_back(std::move(font));
        }
        // Lines laid out without the new fonts are shaped again.
        lines_.clear();
    }
    lines_.next_frame();
}

std::shared_ptr<const LaidOutLine> TextEngine::layout(const Font& font, std::string_view text,
                                                      bool rtl) {
    // The cache key has neither mode nor scale, which is why the setters of both must drop the
    // lines.
    if (auto line = lines_.find(font.family, font.size, text, rtl)) return line;
    const LineRequest request{.family = font.family,
                              .pixel_size = mode_.pixel_size(font.size, pixels_per_point_),
                              .pixels_per_point = pixels_per_point_,
                              .text = text,
                              .rtl = rtl,
                              .mode = mode_,
                              .language = language_};
    auto line = std::make_shared<const LaidOutLine>(lay_out_line(fonts_, request));
    // Asked only when a line is laid out, not on each cache hit. The line is cached with its gaps
    // and stays so until begin_frame clears the cache for newly found fonts.
    for (char32_t c : line->missing) fallbacks_->ask(c);
    lines_.put(font.family, font.size, text, rtl, line);
    return line;
}

float TextEngine::text_width(const Font& font, std::string_view text, bool rtl) {
    return layout(font, text, rtl)->width();
}

// Keeps the result on the line itself, so drawing an unchanged line again needs no page lookups.
// It is valid while the page generation and the glyph count match.
const DrawnGlyphs& TextEngine::drawn_glyphs(const LaidOutLine& line) {
    DrawnGlyphs& drawn = line.drawn;
    if (drawn.generation == pages_.generation() && drawn.glyphs.size() == line.glyphs.size()) {
        return drawn;
    }
    // Noted before the loop, so if the pages changed generation while it runs, the next call would
    // see a mismatch and fill the line again.
    drawn.generation = pages_.generation();
    drawn.glyphs.clear();
    for (const auto& glyph : line.glyphs) {
        float pen = glyph.x;
        int phase = 0;
        if (line.smooth) {
            const float whole = std::floor(pen);
            // Splits the pen into a whole pixel and a phase. With four phases, 5.3 becomes pixel
            // 5, phase 1, while 5.9 rounds to phase 4, which doesn't exist and so becomes pixel 6,
            // phase 0.
            phase = static_cast<int>(std::lround((pen - whole) * subpixel_phases));
            pen = whole;
            if (phase == subpixel_phases) {
                pen += 1;
                phase = 0;
            }
        } else {
            pen = std::round(pen);
        }
        const auto slot = pages_.glyph(*glyph.face, line.pixel_size, glyph.glyph, phase,
                                       GlyphMode{.smooth = line.smooth});
        const bool blank = !slot || slot->width == 0;
        // Blank glyphs get an entry too, because glyph_quads uses the same index for drawn.glyphs
        // and line.glyphs.
        drawn.glyphs.push_back({pen, blank, blank ? GlyphSlot{} : *slot});
    }
    return drawn;
}

void TextEngine::glyph_quads(const LaidOutLine& line, float x, float y, std::uint32_t colour,
                             std::vector<GlyphQuad>& out) {
    // Taken from the line, not the engine, so a line laid out at an earlier scale is still placed
    // consistently.
    const float ppp = line.pixels_per_point;
    const float to_points = 1.0f / ppp;
    // The line starts on a whole pixel; its glyphs keep their own phases.
    const float origin_x = std::round(x * ppp);
    const float origin_y = std::round(y * ppp);
    constexpr float page = static_cast<float>(glyph_page_size);
    const DrawnGlyphs& drawn = drawn_glyphs(line);
    for (std::size_t i = 0; i < drawn.glyphs.size(); ++i) {
        const DrawnGlyph& glyph = drawn.glyphs[i];
        if (glyph.blank) continue;
        const GlyphSlot& slot = glyph.slot;
        const float left = origin_x + glyph.pen + static_cast<float>(slot.left);
        // slot.top counts upwards from the baseline while y grows downwards, hence the
        // subtraction.
        const float top = origin_y + std::round(line.glyphs[i].y) - static_cast<float>(slot.top);
        out.push_back(GlyphQuad{.page = slot.page,
                                .x0 = left * to_points,
                                .y0 = top * to_points,
                                .x1 = (left + static_cast<float>(slot.width)) * to_points,
                                .y1 = (top + static_cast<float>(slot.height)) * to_points,
                                .u0 = static_cast<float>(slot.x) / page,
                                .v0 = static_cast<float>(slot.y) / page,
                                .u1 = static_cast<float>(slot.x + slot.width) / page,
                                .v1 = static_cast<float>(slot.y + slot.height) / page,
                                .colour = colour});
    }
}

}  // namespace harvel::ui::text
