/*
 * Shows at most one hover tip per pass, in two stages. While widgets run, hover_tip leaves a
 * request in the window's memory; paint_tip later lays it out and draws it. tip_box wraps the text
 * through wrap_tip_lines and add_word and sizes the box, and place_tip finds its spot in the
 * window. Wrapping, sizing and painting must share one font, or lines would run past the frame.
 */
#include "ui/memory/labels/hover_tip.h"

#include <algorithm>
#include <cmath>

#include "i18n/tr.h"
#include "i18n/ui_locale.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/labels/elide.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/paint/painted_text.h"

namespace harvel::ui::memory {
namespace {

// How far below the pointer a tip starts: clear of the arrow.
constexpr float below_pointer = 20;
// The least line pitch of a tip, in font sizes.
constexpr float tip_line_pitch = 1.45f;

// Appends the word to the lines, breaking it between characters where even
// a line of its own is too narrow for it.
void add_word(const text::MeasureText& measure, std::string_view word, float width, std::vector<std::string>& lines) {
    // The list must already hold a line. This reference is not used after emplace_back below,
    // which may move the strings.
    std::string& line = lines.back();
    const std::string joined = line.empty() ? std::string(word) : line + " " + std::string(word);
    if (measure(joined) <= width) {
        line = joined;
        return;
    }
    if (!line.empty()) lines.emplace_back();
    const std::vector<std::size_t> starts = winui::character_starts(word);
    for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
        const std::string_view character = word.substr(starts[i], starts[i + 1] - starts[i]);
        std::string& current = lines.back();
        // An empty line takes its character whatever the width, so even a width of 1 point makes
        // progress and no empty lines pile up.
        if (!current.empty() && measure(current + std::string(character)) > width) lines.emplace_back();
        lines.back() += character;
    }
}

}  // namespace

// Must be called in each pass while the area is hovered. A later call in the same pass replaces an
// earlier request.
void hover_tip(WidgetUi& ui, const Response& response, std::string_view text) {
    if (!response.hovered || text.empty()) return;
    const double rest = ui.now() - ui.memory().pointer.last_move;
    if (rest >= tip_rest) {
        ui.memory().tip = TipRequest{.text = std::string(text), .area = response.rect};
    } else {
        // A resting pointer sends no events, so the frame that shows the tip has to be asked for:
        // after 0.2 s of rest, one is requested 0.3 s ahead.
        ui.request_frame_after(tip_rest - rest);
    }
}

// Returns the very response passed in, so that calls can be chained; the reference lives no longer
// than the caller's object.
const Response& tr_hover(WidgetUi& ui, const Response& response, bool show, std::string_view text) {
    if (show) hover_tip(ui, response, i18n::tr(text));
    return response;
}

void full_text_tip(WidgetUi& ui, const Rect& rect, std::string_view owner, std::string_view kind,
                   std::string_view text) {
    // The id is built from owner and kind, so two cut labels of one owner need different kind
    // words to be told apart. As a Sense::hover area it is passed over when area_at looks for a
    // press target.
    const UiId id = with_part(with_part(root_id("full-text"), owner), kind);
    hover_tip(ui, interact(ui, id, rect, Sense::hover), text);
}

std::vector<std::string> wrap_tip_lines(const text::MeasureText& measure, std::string_view text, float width) {
    std::vector<std::string> lines;
    for (std::string_view rest = text;;) {
        const std::size_t end = rest.find('\n');
        const std::string_view paragraph = rest.substr(0, end);
        // Each paragraph opens its own line, so a blank line in the text stays blank and an empty
        // text still gives one line.
        lines.emplace_back();
        // Running up to and including size() lets the last word end at the paragraph's end. Runs
        // of spaces yield no word and shrink to the single space add_word puts in.
        for (std::size_t at = 0; at <= paragraph.size();) {
            const std::size_t space = std::min(paragraph.find(' ', at), paragraph.size());
            if (space > at) add_word(measure, paragraph.substr(at, space - at), width, lines);
            at = space + 1;
        }
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return lines;
}

Rect place_tip(float width, float height, Point pointer, float window_width, float window_height) {
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires; a tip wider than the window then starts at the left margin.
    float x = std::clamp(pointer.x, tip_margin, std::max(tip_margin, window_width - tip_margin - width));
    float y = pointer.y + below_pointer;
    // In a window 300 high, a tip 30 high with the pointer at 270 would end at 320, past 298, so
    // it moves up to start at 236.
    if (y + height > window_height - tip_margin) y = pointer.y - 4 - height;
    y = std::clamp(y, tip_margin, std::max(tip_margin, window_height - tip_margin - height));
    return Rect{x, y, x + width, y + height};
}

TipBox tip_box(WidgetUi& ui, std::string_view text, float window_width) {
    const text::Font font = winui::body_font();
    const auto measure = [&](std::string_view line) { return ui.text_width(font, line); };
    // The last 2 points are the frame's, one on each side. A window 300 wide leaves 286 for text,
    // while one 500 wide is held to the 400 limit.
    const float room = window_width - 2 * (tip_margin + tip_padding) - 2;
    const float wrap = std::max(1.0f, std::min(tip_wrap_width, room));
    TipBox box;
    box.lines = wrap_tip_lines(measure, text, wrap);
    // Every line as tall as the tallest laid out (scripts differ in height).
    const bool rtl = i18n::ui_is_rtl();
    float widest = 0;
    for (const std::string& line : box.lines) {
        if (const auto laid = ui.engine()->layout(font, line.empty() ? std::string_view("A") : line, rtl)) {
            box.line_height = std::max(box.line_height, std::ceil(laid->height()));
            box.ascent = std::max(box.ascent, laid->first_baseline());
        }
        widest = std::max(widest, std::ceil(measure(line)));
    }
    // A fallback font's script (Persian through a face other than the UI
    // font's) can stand taller than the line's own metrics say.
    box.line_height = std::max(box.line_height, std::ceil(font.size * tip_line_pitch));
    // The ascent grows along with the line height, which keeps the baseline low enough for tall
    // glyphs. A font size of 10 gives at least 15 for the line and 12 for the ascent.
    box.ascent = std::max(box.ascent, std::ceil(font.size * tip_line_pitch * 0.8f));
    box.width = widest + 2 * tip_padding + 2;
    box.height = box.line_height * static_cast<float>(box.lines.size()) + 2 * tip_padding;
    return box;
}

void paint_tip(WidgetUi& ui, const TipRequest& tip) {
    const text::Font font = winui::body_font();
    const auto measure = [&](std::string_view line) { return ui.text_width(font, line); };
    const bool rtl = i18n::ui_is_rtl();
    const TipBox laid = tip_box(ui, tip.text, ui.window().width);
    const std::vector<std::string>& lines = laid.lines;
    const float line_height = laid.line_height;
    const float ascent = laid.ascent;
    const float width = laid.width;
    const float height = laid.height;
    // With the pointer gone, this point makes place_tip start the tip at the area's bottom edge,
    // since below_pointer is added back there.
    const Point pointer = ui.memory().pointer.position.value_or(Point{tip.area.x0, tip.area.y1 - below_pointer});
    const Rect box = place_tip(width, height, pointer, ui.window().width, ui.window().height);

    const theme::Palette& palette = theme::active_palette();
    widgets::fill_rect(ui.painter(), box, palette.field, 0);
    widgets::stroke_rect(ui.painter(), box, 1, palette.field_border, 0);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const float line_width = measure(lines[i]);
        // Right to left, each line is set from the right by its own width, so short lines end
        // flush with long ones.
        const float x = rtl ? box.x1 - 1 - tip_padding - line_width : box.x0 + 1 + tip_padding;
        // Labels are placed by their first baseline, one point below y.
        const float y = box.y0 + tip_padding + static_cast<float>(i) * line_height + ascent - 1;
        widgets::paint_label(ui.painter(), ui.canvas(), font, x, y, lines[i], palette.text);
    }
}

}  // namespace harvel::ui::memory
