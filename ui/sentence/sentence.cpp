// Drawing a laid-out sentence with the kit's labels; see sentence.h.

#include "ui/sentence/sentence.h"

#include "ui/memory/labels/label.h"
#include "ui/memory/labels/layout_helpers.h"
#include "ui/memory/widget_ui.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/theme/dark_mode.h"

namespace harvel::ui::sentence::winui {

// Pieces are measured with the body text width, which must agree with the font the label draws in,
// or words would run into the fields.
std::vector<Rect> sentence(memory::WidgetUi& ui, std::string_view text, const std::vector<SentenceLine>& lines,
                           const std::vector<SentenceControl>& controls, theme::Colour colour) {
    const auto [left, right] = memory::winui::clip_text_span(ui);
    const SentenceLayout layout = sentence_layout(
        text, lines, controls, left, [&](std::string_view piece) { return memory::winui::body_text_width(ui, piece); });
    for (std::size_t i = 0; i < layout.runs.size(); ++i) {
        const SentenceRun& run = layout.runs[i];
        const memory::winui::LabelResult shown =
            memory::winui::single_line_label(ui, run.x, run.y, run.text, colour, right);
        // Only a run the label had to alter gets a tip; the others already show in full.
        if (!shown.changed) continue;
        const float width = shown.rect.x1 - shown.rect.x0;
        // The band is rebuilt from the run's left-to-right place and the drawn width, then
        // mirrored. A run at y 21 gets a band from 10 to 24.
        const Rect band = memory::winui::mirror_rects({Rect{run.x, run.y - 11, run.x + width, run.y + 3}}).front();
        // The index keeps two cut runs of one sentence apart.
        text_widgets::winui::full_text_tip(ui, band, text_widgets::WidgetKey("sentence", text, i), run.text);
    }
    // The order stays that of the controls; in a frame from 0 to 600 a field at 387 to 423 comes
    // back as 177 to 213.
    return memory::winui::mirror_rects(layout.fields);
}

std::vector<Rect> sentence_b(memory::WidgetUi& ui, std::string_view text, const std::vector<SentenceLine>& lines,
                             const std::vector<SentenceControl>& controls) {
    return sentence(ui, text, lines, controls, theme::active_palette().text);
}

// `enabled` picks the colour alone: layout, tips and rects are the same, so the caller disables
// its own boxes.
std::vector<Rect> sentence_c(memory::WidgetUi& ui, std::string_view text, const std::vector<SentenceLine>& lines,
                             const std::vector<SentenceControl>& controls, bool enabled) {
    const theme::Palette& palette = theme::active_palette();
    return sentence(ui, text, lines, controls, enabled ? palette.text : palette.text_disabled);
}

}  // namespace harvel::ui::sentence::winui
