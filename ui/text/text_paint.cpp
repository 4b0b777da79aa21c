/*
 * Lays out text in the UI's direction and paints it at whole points. label_at goes through
 * layout_line and then paint_text, which reports the covered rectangle to the audit, adds the
 * quads to the canvas and returns that rectangle.
 */
#include "ui/text/text_paint.h"

#include <cmath>

#include "i18n/ui_locale.h"

namespace harvel::ui::text {

TextJob text_job(std::string_view text, const Font& font, std::uint32_t colour) {
    return TextJob{std::string(text), font, colour};
}

TextLayout layout_job(TextEngine& engine, const TextJob& job) {
    return TextLayout{engine.layout(job.font, job.text, i18n::ui_is_rtl()), job.text, job.colour};
}

TextLayout layout_line(TextEngine& engine, const Font& font, std::string_view text,
                       std::uint32_t colour) {
    return layout_job(engine, text_job(text, font, colour));
}

// For y 10 and a baseline 9 below the top, the top is 2 and the baseline lands at 11.
float text_top(float y, float first_baseline) { return std::round(y + 1 - first_baseline); }

TextRect paint_text(TextCanvas& canvas, float x, float y, const TextLayout& layout,
                    std::uint32_t colour) {
    const LaidOutLine* line = layout.line.get();
    const float left = std::round(x);
    const float top = text_top(y, line ? line->first_baseline() : 0.0f);
    const TextRect covered{left, top, left + (line ? line->width() : 0.0f),
                           top + (line ? line->height() : 0.0f)};
    FitAudit& audit = canvas.audit ? *canvas.audit : FitAudit::process();
    if (audit.active()) {
        const TextRect& clip = canvas.clip;
        // An empty clip means none, and the text's own rectangle stands in so that nothing counts
        // as cut.
        const bool clipped = clip.x1 > clip.x0 && clip.y1 > clip.y0;
        audit.record({.language = i18n::ui_language(),
                      .window = canvas.window,
                      .frame = canvas.frame,
                      .layer = canvas.layer,
                      .rect = covered,
                      .clip = clipped ? clip : covered,
                      .text = layout.text});
    }
    if (line && !layout.text.empty() && canvas.engine && canvas.quads) {
        // The layout's colour wins; the argument is used only when that is 0.
        canvas.engine->glyph_quads(*line, left, top, layout.colour ? layout.colour : colour,
                                   *canvas.quads);
    }
    return covered;
}

TextRect label_at(TextCanvas& canvas, const Font& font, float x, float y, std::string_view text,
                  std::uint32_t colour, std::optional<float> mirror_sum) {
    const TextLayout layout = layout_line(*canvas.engine, font, text, colour);
    float left = std::round(x);
    // With a sum of 300, x 10 and width 50.3 the left edge is 239.7, which paint_text rounds to
    // 240. The canvas must have an engine here, though paint_text itself can do without.
    if (mirror_sum) left = *mirror_sum - left - layout.line->width();
    return paint_text(canvas, left, y, layout, colour);
}

}  // namespace harvel::ui::text
