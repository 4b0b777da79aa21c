/*
 * Turns text into label lines by measuring, wrapping and drawing in that order, and reports line
 * counts or clicks to the caller. The counting and the drawing of a paragraph share one wrapping
 * helper, so a count taken beforehand matches the drawing for the same text, x and right edge. A
 * note measures itself and its caption first, picks a layout from the widths, and ends in the same
 * link code that stands alone elsewhere.
 */
#include "ui/paragraphs/prose/paragraph.h"

#include <algorithm>
#include <string>
#include <vector>

#include "i18n/tr.h"
#include "i18n/ui_locale.h"
#include "ui/buttons/focus/focus_rules.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/paragraphs/breaking/wrap_lines.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/paint/lines.h"

namespace harvel::ui::paragraphs::winui {
namespace {

using memory::Rect;

Rect united(const Rect& a, const Rect& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

std::vector<std::string> paragraph_rows(memory::WidgetUi& ui, float x, std::string_view text, float right) {
    // English text keeps its own line feeds; the other languages lose the catalogue's line ends
    // before wrapping.
    const std::string shown = i18n::ui_language() == "en" ? std::string(text) : unwrap_paragraphs(text);
    // The floor of 1 point keeps the wrapping width positive when right is at or left of x.
    return wrap_lines(ui, shown, std::max(right - x, 1.0f));
}

}  // namespace

std::size_t paragraph_lines(memory::WidgetUi& ui, float x, std::string_view text, float right) {
    return paragraph_rows(ui, x, text, right).size();
}

std::size_t paragraph(memory::WidgetUi& ui, float x, float y, std::string_view text, Colour colour, float right,
                      float pitch) {
    const std::vector<std::string> lines = paragraph_rows(ui, x, text, right);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        memory::winui::label(ui, x, y + static_cast<float>(i) * pitch, lines[i], colour);
    }
    return lines.size();
}

bool note(memory::WidgetUi& ui, float x, float y, float pitch, std::string_view text, Colour colour, float right,
          std::string_view link_caption, std::string_view link_key) {
    const std::string caption = i18n::tr(link_caption);
    // Only the translated caption gives the right width; link gets the untranslated one below and
    // translates it itself.
    const float caption_width = memory::winui::body_text_width(ui, caption);
    const float text_width = memory::winui::body_text_width(ui, text);
    if (right - x >= text_width + note_link_gap + caption_width) {
        memory::winui::label(ui, x, y, text, colour);
        return link(ui, x + text_width + note_link_gap, y, link_caption, link_key);
    }
    const std::vector<std::string> lines = wrap_lines(ui, text, std::max(right - x, 1.0f));
    const Rect first = memory::winui::label(ui, x, y, lines.empty() ? std::string() : lines.front(), colour);
    // The lines after the first become one string again, so that a single cut decides how much of
    // them the second line shows.
    std::string rest;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (!rest.empty()) rest += ' ';
        rest += lines[i];
    }
    // Room for the gap and the caption is set aside before the cut: with right 130 and a caption
    // 40 wide, the rest must end by 82.
    const float rest_right = right - note_link_gap - caption_width;
    const memory::winui::LabelResult second =
        memory::winui::single_line_label(ui, x, y + pitch, rest, colour, rest_right);
    if (second.changed) memory::full_text_tip(ui, united(first, second.rect), link_key, "note", text);
    const float rest_width = memory::winui::body_text_width(ui, rest);
    // A short rest has the link right after it, a cut one has it at the right edge. With x 10,
    // rest_right 82 and a rest 200 wide, the link starts at 10 + 72 + 8 = 90 and its 40 points end
    // at 130.
    return link(ui, x + std::min(rest_width, rest_right - x) + note_link_gap, y + pitch, link_caption, link_key);
}

bool link(memory::WidgetUi& ui, float x, float y, std::string_view caption, std::string_view link_key) {
    const std::string text = i18n::tr(caption);
    const theme::Palette& palette = theme::active_palette();
    const Rect r = memory::winui::label(ui, x, y, text, palette.link);
    // The id comes from the key and the window, not from the caption, so it stays the same when
    // the language changes; links in one window need different keys.
    const memory::UiId id = memory::with_part(memory::pair_id("link", link_key), ui.window_key());
    const memory::Response response = memory::interact(ui, id, r, memory::Sense::click_focus);
    memory::pointer_shape_over(ui, response, host::PointerShape::hand);
    memory::winui::widget_access_info(ui, response, memory::AccessRole::link, text, true, memory::Selected::none);
    buttons::winui::focus_frame(ui, response, Rect{r.x0 - 2, r.y0 - 2, r.x1 + 2, r.y1 + 2});
    if (response.hovered) widgets::paint_box(ui.painter(), Rect{r.x0, r.y1, r.x1, r.y1 + 1}, palette.link);
    return response.clicked;
}

}  // namespace harvel::ui::paragraphs::winui
