/*
 * Paints one-line captions in the body font and ties them to the controls they name. label does
 * the painting for the other label functions and leaves its text in a store slot of the window,
 * where last_caption_for finds it for a nearby control; a label must therefore be painted before
 * its control, in the same pass. Positions are compared unmirrored, so one set of rules serves
 * both directions. caption_label adds the key underline, and widget_access_info hands a caption's
 * name and key to the screen-reader tree.
 */
#include "ui/memory/labels/label.h"

#include <algorithm>
#include <cmath>

#include "engine/naming/unicode_text.h"
#include "i18n/tr.h"
#include "i18n/ui_locale.h"
#include "ui/memory/access/access_bridge.h"
#include "ui/memory/labels/access_keys.h"
#include "ui/memory/labels/elide.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/state/ui_id.h"
#include "ui/memory/widget_ui.h"
#include "ui/text/caption_widths.h"
#include "ui/theme/publication.h"
#include "ui/theme/text_size.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/lines.h"
#include "ui/widgets/paint/painted_text.h"

namespace harvel::ui::memory::winui {
namespace {

UiId caption_slot(const WidgetUi& ui) { return pair_id("last-caption", ui.window_key()); }

// The returned function holds a reference to ui and must not outlive it.
MeasureText body_measure(WidgetUi& ui) {
    return [&ui](std::string_view text) { return ui.text_width(body_font(), text); };
}

// A rectangle in unmirrored coordinates (the same inside an inactive frame).
Rect unmirrored(const Rect& rect) {
    // Mirroring swaps the edges: with a sum of 500, a rectangle from 400 to 460 becomes 40 to 100,
    // so x0 stays the smaller one.
    const auto sum = widgets::mirror_span();
    if (!sum) return rect;
    return Rect{*sum - rect.x1, rect.y0, *sum - rect.x0, rect.y1};
}

Rect to_rect(const text::TextRect& r) { return Rect{r.x0, r.y0, r.x1, r.y1}; }

}  // namespace

// Built afresh on each call, so the size follows the current theme and language.
text::Font body_font() {
    return text::Font{.family = "tahoma", .size = theme::text_size_for_language(theme::current().sizes.font_dialog)};
}

float body_text_width(WidgetUi& ui, std::string_view text) { return ui.text_width(body_font(), text); }

Rect label(WidgetUi& ui, float x, float y, std::string_view text, Colour colour) {
    // Without a text engine nothing is painted and the rectangle stays an empty one at x, y, but
    // the caption is still recorded.
    Rect rect{x, y, x, y};
    if (ui.engine()) rect = to_rect(widgets::paint_label(ui.painter(), ui.canvas(), body_font(), x, y, text, colour));
    const std::string_view trimmed = engine::trim_white_space(text);
    // Blank or overlong texts leave the previous caption in the slot.
    if (!trimmed.empty() && character_count(trimmed) <= longest_caption) {
        ui.store().put(caption_slot(ui), CaptionRecord{.text = std::string(trimmed),
                                                       .rect = {rect.x0, rect.y0, rect.x1, rect.y1},
                                                       .pass = ui.pass()});
    }
    return rect;
}

std::optional<std::string> last_caption_for(WidgetUi& ui, const Rect& control) {
    const auto record = ui.store().get<CaptionRecord>(caption_slot(ui));
    // A caption from an earlier pass may belong to a label that is no longer there.
    if (!record || record->pass != ui.pass()) return std::nullopt;
    const Rect l = unmirrored(Rect{record->rect.left, record->rect.top, record->rect.right, record->rect.bottom});
    const Rect c = unmirrored(control);
    // Beside means ending at most 4 points past the control's left edge and sharing some height
    // with it. Above means that, for a control whose top is at 100, the label's bottom lies
    // between 76 and 103.
    const bool beside = l.x1 <= c.x0 + 4 && c.y0 < l.y1 && c.y1 > l.y0;
    const bool above = c.y0 - 24 <= l.y1 && l.y1 <= c.y0 + 3 && c.x1 > l.x0;
    if (!beside && !above) return std::nullopt;
    // Taken out once matched, so a second control can't get the same name. A control that doesn't
    // match leaves it for the next.
    ui.store().remove<CaptionRecord>(caption_slot(ui));
    std::string_view text = record->text;
    while (!text.empty() && text.back() == ':') text.remove_suffix(1);
    // Trimmed again because dropping the colon can bare a space: "Name :" gives "Name".
    std::string name(engine::trim_white_space(text));
    std::erase(name, '&');
    return name;
}

LabelResult single_line_label(WidgetUi& ui, float x, float y, std::string_view text, Colour colour,
                              float right_edge) {
    const bool has_break = text.find_first_of("\r\n") != std::string_view::npos;
    const std::string flat = has_break ? one_line(text) : std::string(text);
    const std::string shown = elide(body_measure(ui), flat, std::max(right_edge - x, 0.0f));
    // Compared with the text as given, so line breaks turned into spaces count as a change too,
    // even when nothing was cut.
    return LabelResult{.rect = label(ui, x, y, shown, colour), .changed = shown != text};
}

// Shifts a label left when it would pass 5 points short of the edge. With x 10, width 100 and
// right_edge 90 it starts at 85 - 100 = -15, or at left_limit if that is greater; NaN means no
// limit.
float fitted_label_x(WidgetUi& ui, float x, std::string_view text, float right_edge, float left_limit) {
    const float r = right_edge - 5;
    const float width = body_text_width(ui, text);
    if (x + width <= r) return x;
    return std::isnan(left_limit) ? r - width : std::max(r - width, left_limit);
}

LabelResult right_label(WidgetUi& ui, float right_edge, float y, std::string_view text, Colour colour,
                        float left_limit) {
    const float end = right_edge + 1;
    const float room = end - left_limit;
    const bool fits = body_text_width(ui, text) <= room;
    const std::string shown = fits ? std::string(text) : elide(body_measure(ui), text, std::max(room, 0.0f));
    // Measured again after the cut, so that a shortened text still ends at the right edge.
    const float width = body_text_width(ui, shown);
    return LabelResult{.rect = label(ui, end - width, y, shown, colour), .changed = !fits};
}

// Reads the clip rectangle in force at the call, so it has to be called inside the pane whose
// edges are meant. The span keeps 6 points free on either side.
std::pair<float, float> clip_text_span(WidgetUi& ui) {
    const ImVec2 min = ui.painter().list->GetClipRectMin();
    const ImVec2 max = ui.painter().list->GetClipRectMax();
    const Rect clip = unmirrored(Rect{min.x, min.y, max.x, max.y});
    return {clip.x0 + 6, clip.x1 - 6};
}

Rect clipped_label(WidgetUi& ui, float x, float y, std::string_view text, Colour colour) {
    const LabelResult shown = single_line_label(ui, x, y, text, colour, clip_text_span(ui).second);
    // The id comes from the text and not from its place, so it stays the same when the label
    // moves.
    if (shown.changed) full_text_tip(ui, shown.rect, "in-window", text, text);
    return shown.rect;
}

// Gives the first and last point of the key's underline, the last one included, hence the -1 in
// the results. key_index counts characters of the caption without its marks. An index past the end
// gives {x, x - 1}, which caption_label turns into a box of no width.
std::pair<float, float> access_key_span(WidgetUi& ui, const text::Font& font, std::string_view caption,
                                        std::size_t key_index, float x) {
    const std::vector<std::size_t> starts = character_starts(caption);
    if (key_index + 1 >= starts.size()) return {x, x - 1};
    const std::string_view prefix = caption.substr(0, starts[key_index]);
    const std::string_view key = caption.substr(starts[key_index], starts[key_index + 1] - starts[key_index]);
    const float key_width = ui.text_width(font, key);
    if (!i18n::ui_is_rtl() || !ui.engine()) {
        const float first = x + ui.text_width(font, prefix);
        return {first, first + key_width - 1};
    }
    // Right to left: the glyph of the key character among the caption's
    // glyphs, after as many of its kind as the prefix holds.
    const auto line = ui.engine()->layout(font, caption, true);
    // The key is laid out alone to learn its glyph number, which is then looked for in the whole
    // line.
    const auto alone = ui.engine()->layout(font, key, true);
    if (line && alone && !alone->glyphs.empty()) {
        const std::uint32_t glyph = alone->glyphs.front().glyph;
        std::size_t skip = 0;
        // Counts how often the key's character comes before the key itself. If the prefix holds it
        // twice, two matching glyphs are passed over and the third is underlined.
        for (std::size_t at = 0; at < prefix.size(); at += key.size()) {
            at = prefix.find(key, at);
            if (at == std::string_view::npos) break;
            ++skip;
        }
        // Glyphs are kept left to right as drawn: a right-to-left run reads
        // them from the right, so the skipped ones are the prefix's.
        for (auto it = line->glyphs.rbegin(); it != line->glyphs.rend(); ++it) {
            const text::PlacedGlyph& placed = *it;
            if (placed.glyph != glyph) continue;
            if (skip > 0) {
                --skip;
                continue;
            }
            // Glyph positions are in pixels and are brought to points here.
            const float first = x + placed.x / line->pixels_per_point;
            // At least one point wide, so a very thin letter still gets a visible line.
            const float end = first + std::max(std::round(key_width), 1.0f);
            return {first, end - 1};
        }
    }
    if (line) {
        // A joining script (Persian) draws the key in another form than
        // alone, so no glyph matches: in the right-to-left run the key lies
        // as far from the line's right end as the text before it is wide.
        const float right = x + line->width();
        const float before = ui.text_width(font, prefix);
        const float through = ui.text_width(font, caption.substr(0, starts[key_index + 1]));
        return {right - through, right - before - 1};
    }
    // Reached when the line could not be laid out: the span then falls back to the caption's
    // start.
    return {x, x + key_width - 1};
}

Rect caption_label(WidgetUi& ui, float x, float y, std::string_view caption, Colour colour) {
    const MarkedCaption marked = strip_marks(caption);
    // Painted before the underline, which needs the rectangle it returns. The text goes in without
    // marks, so the recorded caption has none either.
    const Rect rect = label(ui, x, y, marked.text, colour);
    if (marked.key_index && access_keys_shown(ui) && ui.engine()) {
        // The label's own left edge: mirrored labels end where x would be.
        const auto [first, last] = access_key_span(ui, body_font(), marked.text, *marked.key_index, rect.x0);
        // The text's first baseline lies one point below y; the line one below it.
        const float row = std::round(y) + 2;
        widgets::paint_box(ui.painter(), Rect{first, row, last + 1, row + 1}, colour);
    }
    return rect;
}

// Expects the caption with its marks still in, since both name and key are read from them. Without
// a node from describe there is nothing to fill in. The node's actions are replaced by click
// alone.
void widget_access_info(WidgetUi& ui, const Response& response, AccessRole role, std::string_view caption,
                        bool enabled, Selected selected) {
    AccessNode* node = ui_access::describe(ui, response.id, role, response.rect);
    if (!node) return;
    node->name = access_name(caption);
    node->access_key = access_key_of(caption);
    node->enabled = enabled;
    node->selected = selected;
    node->actions = {AccessAction::click};
}

}  // namespace harvel::ui::memory::winui
