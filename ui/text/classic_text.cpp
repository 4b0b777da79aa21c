/*
 * Measures text in the classic menu font and names the font files of the classic families. A width
 * comes from laying the text out as one left-to-right line, unsmoothed, at one pixel per point.
 * classic_text_width() puts a per-thread store in front of that, so a repeated text is laid out
 * once per thread.
 */
#include "ui/text/classic_text.h"

#include <cmath>
#include <map>
#include <string>

#include "ui/text/line_layout.h"

namespace harvel::ui::text {

std::optional<std::string_view> font_file_for_family(std::string_view family) {
    if (family == proportional_family || family == monospace_family) return "segoeui.ttf";
    if (family == "tahoma-bold") return "tahomabd.ttf";
    if (family == "arial-bold") return "arialbd.ttf";
    if (family == "tahoma") return "tahoma.ttf";
    return std::nullopt;
}

const FontFace* classic_font(const FontSet& fonts) {
    const auto faces = fonts.faces(proportional_family);
    return faces.empty() ? nullptr : faces.front();
}

std::uint32_t measure_classic_text(const FontSet& fonts, std::string_view text) {
    const auto line = lay_out_line(fonts, LineRequest{.family = proportional_family,
                                                      .pixel_size = classic_font_pixels,
                                                      .pixels_per_point = 1,
                                                      .text = text,
                                                      .rtl = false,
                                                      .mode = GlyphMode{.smooth = false},
                                                      .language = {}});
    // A negative width becomes 0 before the cast, which would otherwise turn it into a huge
    // unsigned number; 41.5 rounds to 42.
    return static_cast<std::uint32_t>(std::lround(std::max(line.width_px, 0.0f)));
}

std::uint32_t classic_text_width(const FontSet& fonts, std::string_view text) {
    // Keyed by the text alone: after a thread's first call for a text, its later calls get that
    // width whichever fonts they pass.
    thread_local std::map<std::string, std::uint32_t, std::less<>> widths;
    if (auto it = widths.find(text); it != widths.end()) return it->second;
    const std::uint32_t width = measure_classic_text(fonts, text);
    widths.emplace(std::string(text), width);
    return width;
}

}  // namespace harvel::ui::text
