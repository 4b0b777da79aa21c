#pragma once
// Where laid-out text reaches the screen: placed with its first baseline
// one point below the asked y and its corner on whole points, mirrored
// inside a right-to-left frame, fed to the text-fit audit, and turned into
// glyph quads for the painter to draw with the glyph pages.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/text/fit_audit.h"
#include "ui/text/text_engine.h"

namespace harvel::ui::text {

// What a painter hands the text: the engine, where the quads go, and for
// the audit its clip rectangle, layer, window and frame.
struct TextCanvas {
    TextEngine* engine = nullptr;
    std::vector<GlyphQuad>* quads = nullptr;
    TextRect clip;  // an empty one: nothing clips (the audit sees no cut)
    int layer = 0;
    std::uint64_t window = 0;
    std::uint64_t frame = 0;
    FitAudit* audit = nullptr;  // none: the process's audit
};

// A one-section layout request: the text, its font and colour.
struct TextJob {
    std::string text;
    Font font;
    std::uint32_t colour = 0;
};

struct TextLayout {
    std::shared_ptr<const LaidOutLine> line;
    std::string text;
    std::uint32_t colour = 0;
};

TextJob text_job(std::string_view text, const Font& font, std::uint32_t colour);
// Laid out in the interface's paragraph direction (right to left when the
// interface language is written so).
TextLayout layout_job(TextEngine& engine, const TextJob& job);
TextLayout layout_line(TextEngine& engine, const Font& font, std::string_view text,
                       std::uint32_t colour);

// The corner a text painted at y takes: the first baseline lands one point
// below y and the corner on whole points.
float text_top(float y, float first_baseline);

// Paints the text; returns the rectangle it covers. `colour` serves a
// layout that carries none (colour 0).
TextRect paint_text(TextCanvas& canvas, float x, float y, const TextLayout& layout,
                    std::uint32_t colour);

// Lays out and paints; inside a mirror frame of sum S the text's right end
// lands where its left end would be mirrored: S − round(x) − width.
TextRect label_at(TextCanvas& canvas, const Font& font, float x, float y, std::string_view text,
                  std::uint32_t colour, std::optional<float> mirror_sum);

}  // namespace harvel::ui::text
